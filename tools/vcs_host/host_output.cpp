/*
 * Formats what the host reports and writes it as whole lines. In JSON mode events pass through
 * Stamped and JsonLine, and in text mode through PrintableText; WriteLine then sends either form
 * to stdout or to the diversion. The mutex guards the diversion, the line and request numbers, and
 * the writing itself.
 */
#include "tools/vcs_host/host_output.h"

#include <iostream>

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/completion_json.h"
#include "tools/vcs_host/completion_text.h"
#include "tools/vcs_host/printable_text.h"
#include "tools/vcs_host/result_names.h"

namespace vcs_host {

std::string JsonLine(const nlohmann::ordered_json& event) {
  // An indent of -1 keeps the object on one line, which readers of line-based output depend on.
  return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void HostOutput::Divert(Diversion diversion) {
  std::lock_guard<std::mutex> lock(mutex_);
  diversion_ = std::move(diversion);
}

void HostOutput::SetLine(int line) {
  std::lock_guard<std::mutex> lock(mutex_);
  line_ = line;
  // A new script line has no request yet; without this its first events would carry the number of
  // the previous one.
  request_ = 0;
}

void HostOutput::SetRequest(std::uint64_t request) {
  std::lock_guard<std::mutex> lock(mutex_);
  request_ = request;
}

int HostOutput::Line() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return line_;
}

// Fields that the event already has are kept, and zero numbers are left out. It takes the mutex
// itself, so it must run before WriteLine locks and never under the lock.
nlohmann::ordered_json HostOutput::Stamped(nlohmann::ordered_json event) const {
  if (!event.contains("time")) event["time"] = IsoTimeText(std::chrono::system_clock::now());
  std::lock_guard<std::mutex> lock(mutex_);
  if (line_ != 0 && !event.contains("line")) event["line"] = line_;
  if (request_ != 0 && !event.contains("request")) event["request"] = request_;
  return event;
}

void HostOutput::WriteLine(const std::string& line) {
  std::string text = json_ ? line : PrintableText(line, true);
  if (text.empty() || text.back() != '\n') text += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  if (diversion_) {
    // The diversion runs with the mutex held, which keeps texts in order. It must not print
    // through this object, because the mutex is not recursive and the thread would block itself.
    diversion_(text);
    return;
  }
  std::cout << text << std::flush;
}

void HostOutput::Completion(const vcs_host::Completion& completion) {
  // Completions skip Stamped: a late one belongs to an earlier request than the one under way now.
  WriteLine(json_ ? JsonLine(CompletionJson(completion)) : CompletionText(completion));
}

void HostOutput::CallResult(const std::string& operation, std::uint32_t code, const std::string& remark) {
  if (json_) {
    nlohmann::ordered_json event = {{"event", "call"}, {"operation", operation}, {"result", HexCode(code)},
                                    {"result_name", ResultName(code)}};
    if (!remark.empty()) event["remark"] = remark;
    WriteLine(JsonLine(Stamped(event)));
    return;
  }
  WriteLine(operation + ": the call returned " + CodeWithName(code) +
            (remark.empty() ? "" : " (" + remark + ")"));
}

void HostOutput::Note(const std::string& text) {
  WriteLine(json_ ? JsonLine(Stamped({{"event", "note"}, {"text", text}})) : text);
}

void HostOutput::Step(int number, const std::string& explanation) {
  if (json_) {
    WriteLine(JsonLine(Stamped({{"event", "step"}, {"number", number}, {"text", explanation}})));
    return;
  }
  WriteLine("\n== " + std::to_string(number) + ". " + explanation);
}

void HostOutput::Command(const std::string& line) {
  if (!json_) WriteLine("> " + line);
}

// In text mode an event without a "text" field prints nothing.
void HostOutput::Event(const nlohmann::ordered_json& event) {
  if (json_) {
    WriteLine(JsonLine(Stamped(event)));
  } else if (event.contains("text")) {
    WriteLine(event["text"].get<std::string>());
  }
}

void HostOutput::Text(const std::string& text) {
  if (!json_) WriteLine(text);
}

void HostOutput::Error(const std::string& text) {
  const std::string line = json_ ? JsonLine(Stamped({{"event", "error"}, {"text", text}})) : PrintableText(text, true);
  std::lock_guard<std::mutex> lock(mutex_);
  // Flushing stdout first keeps an error behind the output that led to it when both streams go to
  // one terminal.
  std::cout << std::flush;
  std::cerr << line << "\n" << std::flush;
}

}  // namespace vcs_host
