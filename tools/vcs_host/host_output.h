// Everything the host prints, in text for people or as one JSON object per line (--json).
// Completions, call results, notes and the plant go to stdout; errors go to stderr (as JSON
// objects in JSON mode). Text that came from outside is printed with its control characters
// escaped, so nothing a plant or a script holds can act on the terminal. Any thread may print
// (notifications come on the runtime's threads): a mutex keeps lines whole.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/vcs_host/completion.h"

namespace vcs_host {

class HostOutput {
 public:
  // Takes a finished stdout text (one or more whole lines) instead of the terminal, e.g. a line
  // editor that prints it above the line being typed.
  using Diversion = std::function<void(const std::string& text)>;

  explicit HostOutput(bool json) : json_(json) {}

  bool Json() const { return json_; }
  void Completion(const vcs_host::Completion& completion);
  // What a client operation returned at once (0, or the code of a refused call).
  void CallResult(const std::string& operation, std::uint32_t code, const std::string& remark = "");
  void Note(const std::string& text);
  void Step(int number, const std::string& explanation);  // the demo's explanation of a step
  void Command(const std::string& line);                  // a verb line being carried out
  void Event(const nlohmann::ordered_json& event);        // already in JSON; text mode prints its "text"
  void Text(const std::string& text);                     // text mode only, as it is
  void Error(const std::string& text);

  // Set or (with {}) clear the diversion of stdout; errors are not diverted.
  void Divert(Diversion diversion);

  // What the JSON events printed from now on carry beside their "time": the script line being
  // carried out ("line"; SetLine also ends the request) and the host's number of the request
  // under way ("request"); 0: none. Completions carry their own (Completion::line, request).
  void SetLine(int line);
  void SetRequest(std::uint64_t request);
  int Line() const;

 private:
  void WriteLine(const std::string& line);
  // The event with its time, line and request where it has none of its own.
  nlohmann::ordered_json Stamped(nlohmann::ordered_json event) const;

  const bool json_;
  mutable std::mutex mutex_;
  Diversion diversion_;          // guarded by mutex_
  int line_ = 0;                 // guarded by mutex_
  std::uint64_t request_ = 0;    // guarded by mutex_
};

// JSON text of one event; bytes that are no UTF-8 are replaced rather than thrown on.
std::string JsonLine(const nlohmann::ordered_json& event);

}  // namespace vcs_host
