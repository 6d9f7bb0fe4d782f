#include "tools/vcs_host/host_output.h"

#include <iostream>

#include "tools/vcs_host/completion_json.h"
#include "tools/vcs_host/completion_text.h"
#include "tools/vcs_host/result_names.h"

namespace vcs_host {

void HostOutput::WriteLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::cout << line << (line.empty() || line.back() != '\n' ? "\n" : "") << std::flush;
}

void HostOutput::Completion(const vcs_host::Completion& completion) {
  WriteLine(json_ ? CompletionJson(completion).dump() : CompletionText(completion));
}

void HostOutput::CallResult(const std::string& operation, std::uint32_t code, const std::string& remark) {
  if (json_) {
    nlohmann::ordered_json event = {{"event", "call"}, {"operation", operation}, {"result", HexCode(code)},
                                    {"result_name", ResultName(code)}};
    if (!remark.empty()) event["remark"] = remark;
    WriteLine(event.dump());
    return;
  }
  const std::string name = ResultName(code);
  WriteLine(operation + ": the call returned " + HexCode(code) + (name.empty() ? "" : " " + name) +
            (remark.empty() ? "" : " (" + remark + ")"));
}

void HostOutput::Note(const std::string& text) {
  WriteLine(json_ ? nlohmann::ordered_json({{"event", "note"}, {"text", text}}).dump() : text);
}

void HostOutput::Step(int number, const std::string& explanation) {
  if (json_) {
    WriteLine(nlohmann::ordered_json({{"event", "step"}, {"number", number}, {"text", explanation}}).dump());
    return;
  }
  WriteLine("\n== " + std::to_string(number) + ". " + explanation);
}

void HostOutput::Command(const std::string& line) {
  if (!json_) WriteLine("> " + line);
}

void HostOutput::Event(const nlohmann::ordered_json& event) {
  if (json_) {
    WriteLine(event.dump());
  } else if (event.contains("text")) {
    WriteLine(event["text"].get<std::string>());
  }
}

void HostOutput::Text(const std::string& text) {
  if (!json_) WriteLine(text);
}

void HostOutput::Error(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::cout << std::flush;
  std::cerr << text << "\n" << std::flush;
}

}  // namespace vcs_host
