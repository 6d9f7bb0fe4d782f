/*
 * Ties a capture's message list to the shared sinks for as long as the capture lives.
 */
#include "platform/trace/trace_sinks.h"

namespace trace_standin {

Capture::Capture() { TraceSinks::Instance().Attach(&messages_); }

// Detaches before messages_ is destroyed, so the sinks are not left with a dangling pointer.
Capture::~Capture() { TraceSinks::Instance().Detach(&messages_); }

std::vector<CapturedMessage> Capture::Messages() const { return TraceSinks::Instance().Copy(&messages_); }

std::vector<std::string> Capture::Texts() const {
  std::vector<std::string> texts;
  // Messages() returns a copy, so moving texts out leaves the capture intact.
  for (auto& message : Messages()) texts.push_back(std::move(message.text));
  return texts;
}

void Capture::Clear() { TraceSinks::Instance().Clear(&messages_); }

}  // namespace trace_standin
