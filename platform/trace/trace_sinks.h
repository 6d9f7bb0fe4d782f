// Where written messages go: stderr (switchable) and every live Capture. Any thread may
// deliver; one mutex keeps stderr lines whole and guards the list of captures and their
// messages. Never destroyed, so that late writes from static destructors stay safe.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/trace/trace_control.h"

namespace trace_standin {

class TraceSinks {
 public:
  static TraceSinks& Instance();

  void Deliver(const CapturedMessage& message);
  void SetStderr(bool enabled) { stderr_enabled_.store(enabled, std::memory_order_relaxed); }

  void Attach(std::vector<CapturedMessage>* capture);
  void Detach(std::vector<CapturedMessage>* capture);
  std::vector<CapturedMessage> Copy(const std::vector<CapturedMessage>* capture) const;
  void Clear(std::vector<CapturedMessage>* capture);

 private:
  TraceSinks() = default;

  std::atomic<bool> stderr_enabled_{true};
  mutable std::mutex mutex_;
  std::vector<std::vector<CapturedMessage>*> captures_;  // guarded by mutex_, as are their contents
};

}  // namespace trace_standin
