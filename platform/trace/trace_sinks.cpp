/*
 * Hands each message to stderr, if enabled, and to the attached capture vectors. The vectors are
 * held as bare pointers, so an owner must detach one before destroying it. While it is attached,
 * it is read through Copy and emptied through Clear, because a delivery on another thread may be
 * appending to it.
 */
#include "platform/trace/trace_sinks.h"

#include <algorithm>
#include <cstdio>

#include "platform/trace/trace_line.h"

namespace trace_standin {

TraceSinks& TraceSinks::Instance() {
  static TraceSinks& sinks = *new TraceSinks;  // never destroyed, see the header
  return sinks;
}

void TraceSinks::Deliver(const CapturedMessage& message) {
  // The line is made before the lock: only the write itself needs to be serialised.
  const bool to_stderr = stderr_enabled_.load(std::memory_order_relaxed);
  const std::string line = to_stderr ? TraceLine(message.mask, message.text) : std::string();
  std::lock_guard lock(mutex_);
  if (to_stderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  for (auto* capture : captures_) capture->push_back(message);
}

void TraceSinks::Attach(std::vector<CapturedMessage>* capture) {
  std::lock_guard lock(mutex_);
  captures_.push_back(capture);
}

void TraceSinks::Detach(std::vector<CapturedMessage>* capture) {
  std::lock_guard lock(mutex_);
  // Deliver appends under the same mutex, so once this returns no delivery still touches the
  // vector.
  captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
}

std::vector<CapturedMessage> TraceSinks::Copy(const std::vector<CapturedMessage>* capture) const {
  std::lock_guard lock(mutex_);
  return *capture;
}

void TraceSinks::Clear(std::vector<CapturedMessage>* capture) {
  std::lock_guard lock(mutex_);
  capture->clear();
}

}  // namespace trace_standin
