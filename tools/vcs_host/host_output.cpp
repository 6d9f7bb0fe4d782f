/*
 * Formats each kind of message for the mode chosen at construction, JSON or text, and writes it
 * out. Stdout messages all end in WriteLine, which escapes text, adds a missing line end and sends
 * the result to the terminal or the diversion; Error goes its own way to stderr under the same
 * mutex.
 */
#include "tools/vcs_host/host_output.h"

#include <iostream>

#include "tools/vcs_host/completion_json.h"
#include "tools/vcs_host/completion_text.h"
#include "tools/vcs_host/printable_text.h"
#include "tools/vcs_host/result_names.h"

namespace vcs_host {

// Indent -1 keeps the object on one line, which the one-object-per-line form depends on.
std::string JsonLine(const nlohmann::ordered_json& event) {
  return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void HostOutput::Divert(Diversion diversion) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Taking the mutex waits for a write in progress, so the old diversion is no longer running once
  // this returns.
  diversion_ = std::move(diversion);
}

void HostOutput::WriteLine(const std::string& line) {
  // JSON is passed on as it is, since escaping it again would change its content.
  std::string text = json_ ? line : PrintableText(line, true);
  if (text.empty() || text.back() != '\n') text += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  if (diversion_) {
    // Called with the mutex held, so the diversion must not print through this object: the mutex
    // is not recursive.
    diversion_(text);
    return;
  }
  std::cout << text << std::flush;
}

void HostOutput::Completion(const vcs_host::Completion& completion) {
  WriteLine(json_ ? JsonLine(CompletionJson(completion)) : CompletionText(completion));
}

void HostOutput::CallResult(const std::string& operation, std::uint32_t code, const std::string& remark) {
  if (json_) {
    nlohmann::ordered_json event = {{"event", "call"}, {"operation", operation}, {"result", HexCode(code)},
                                    {"result_name", ResultName(code)}};
    if (!remark.empty()) event["remark"] = remark;
    WriteLine(JsonLine(event));
    return;
  }
  const std::string name = ResultName(code);
  WriteLine(operation + ": the call returned " + HexCode(code) + (name.empty() ? "" : " " + name) +
            (remark.empty() ? "" : " (" + remark + ")"));
}

void HostOutput::Note(const std::string& text) {
  WriteLine(json_ ? JsonLine({{"event", "note"}, {"text", text}}) : text);
}

void HostOutput::Step(int number, const std::string& explanation) {
  if (json_) {
    WriteLine(JsonLine({{"event", "step"}, {"number", number}, {"text", explanation}}));
    return;
  }
  WriteLine("\n== " + std::to_string(number) + ". " + explanation);
}

void HostOutput::Command(const std::string& line) {
  if (!json_) WriteLine("> " + line);
}

void HostOutput::Event(const nlohmann::ordered_json& event) {
  if (json_) {
    WriteLine(JsonLine(event));
  } else if (event.contains("text")) {
    // Events without a "text" print nothing in text mode.
    WriteLine(event["text"].get<std::string>());
  }
}

void HostOutput::Text(const std::string& text) {
  if (!json_) WriteLine(text);
}

void HostOutput::Error(const std::string& text) {
  const std::string line = json_ ? JsonLine({{"event", "error"}, {"text", text}}) : PrintableText(text, true);
  std::lock_guard<std::mutex> lock(mutex_);
  // Flushing stdout first keeps the error behind earlier output when both go to one terminal.
  std::cout << std::flush;
  std::cerr << line << "\n" << std::flush;
}

}  // namespace vcs_host
