// Everything the host prints, in text for people or as one JSON object per line (--json).
// Completions, call results, notes and the plant go to stdout; errors go to stderr. Any
// thread may print (notifications come on the runtime's threads): a mutex keeps lines whole.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/vcs_host/completion.h"

namespace vcs_host {

class HostOutput {
 public:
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

 private:
  void WriteLine(const std::string& line);

  const bool json_;
  std::mutex mutex_;
};

}  // namespace vcs_host
