// Reply sinks kept between requests, so that a request does not make and destroy a sink, its
// event and its list vector each time. A sink goes back into the pool only when the runtime
// has released it (its count says so); one the runtime still holds, such as that of a request
// whose wait timed out, is simply let go, so a late answer can never reach a sink that serves
// another request. An idle sink counts as held by nobody (replies/live_sinks.h): it is the
// runtime's hold on a sink that the module's exit waits for, and an idle sink has none.
// Threads: one thread uses a pool (a broker's worker); its owner destroys it after that thread
// has ended, which ends its idle sinks with it.
#pragma once

#include <cstddef>
#include <vector>

#include "module/allocation.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

template <class TSink>
class CReplySinkPool {
 public:
  // Two: the runtime may still be letting go of the previous request's sink when the next
  // request asks for one.
  static constexpr std::size_t kCapacity = 2;

  CReplySinkPool() { idle_.reserve(kCapacity); }
  CReplySinkPool(const CReplySinkPool&) = delete;
  CReplySinkPool& operator=(const CReplySinkPool&) = delete;

  ~CReplySinkPool() {
    for (CCfPtr<TSink>& sink : idle_) sink.Release();
  }

  // An idle sink, or a new one (null when it could not be made).
  CCfPtr<TSink> Take() {
    if (idle_.empty()) return CCfPtr<TSink>(NewObject<TSink>());
    CCfPtr<TSink> sink = std::move(idle_.back());
    idle_.pop_back();
    sink->BecomeUsed();
    return sink;
  }

  // Keeps the sink for a later request when the runtime has released it and there is room;
  // otherwise drops the caller's reference.
  void GiveBack(CCfPtr<TSink> sink) {
    if (!sink || idle_.size() >= kCapacity || !sink->OnlyHolder()) return;
    sink->BecomeIdle();
    idle_.push_back(std::move(sink));
  }

  std::size_t IdleCount() const { return idle_.size(); }

 private:
  std::vector<CCfPtr<TSink>> idle_;
};

}  // namespace HmiGfx
