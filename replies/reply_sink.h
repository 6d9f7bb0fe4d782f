// What every runtime reply sink of the module shares: the reference count, the event that
// completes an answer, the runtime lists kept from the successful calls, and the latest
// result. Each sink adds only its receiving operations and the reader of its lists.
#pragma once

#include <cstdint>
#include <vector>

#include "host/hmi_interfaces.h"
#include "host/norv_foundation.h"
#include "module/atomic_ref_count.h"
#include "module/interface_table.h"
#include "replies/live_sinks.h"
#include "replies/runtime_result.h"
#include "tracing/trace.h"
#include "tracing/trace_unit.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

// Ownership: the command that creates a sink holds the first reference; the runtime takes
// its own while its answer is pending and may drop it last, on one of its threads.
// Signalling: a runtime thread calls the receiving operations one part after another; each
// part writes the lists and the result, and the last part (moreFollows 0) then sets the
// event. The waiting thread blocks on Event() and reads Result() and the lists only after
// its wait has returned; the event orders those reads after the writes, so no lock is
// taken. Nobody writes once the last part has arrived.
template <class TInterface, class TList>
class CReplySink : public TInterface {
 public:
  CReplySink(const CReplySink&) = delete;
  CReplySink& operator=(const CReplySink&) = delete;

  std::uint32_t AddRef() override { return count_.Increment(); }

  std::uint32_t Release() override {
    const std::uint32_t count = count_.Decrement();
    if (count == 0) delete this;
    return count;
  }

  std::uint32_t QueryInterface(const UuidVar& interfaceId, void** out) override {
    Hmi::IHmiUnknown* self = this;
    return QueryInterfaceFromTable<UuidVar, Hmi::IHmiUnknown>(
        interfaceId, out, {{Hmi::IID_IHmiUnknown, self}, {ownInterfaceId_, self}});
  }

  // Whether the holder's is the only reference: the runtime has let the sink go and will not
  // call it again. The runtime's writes before its release are seen after this returns true.
  bool OnlyHolder() const { return count_.Value() == 1; }

  // For a pool (replies/reply_sink_pool.h), on the thread that holds the only reference:
  // BecomeIdle forgets the answer (lists, result, a set event, such as a late answer's) and
  // counts the sink as held by nobody; BecomeUsed counts it as held again, for a new request.
  void BecomeIdle() {
    ReleaseLists();
    result_ = CF_R_FAIL;
    listMissing_ = false;
    NorvResetEvent(event_);
    idle_ = true;
    SinkGone();
  }
  void BecomeUsed() {
    idle_ = false;
    SinkMade();
  }

  // Set once the runtime's last call of the request has arrived.
  NORVEVENT Event() const { return event_; }
  // The result of the latest call; CF_R_FAIL until the first, and for an answer that is due
  // its lists when a part of it came with success but without its list.
  std::uint32_t Result() const { return listMissing_ && !RuntimeFailed(result_) ? CF_R_FAIL : result_; }

 protected:
  // What a part with a success result but no list means: nothing to add (the write and mode
  // answers, whose lists only carry errors), or an answer without the rows it is due (the
  // read answers), which has failed.
  enum class MissingList { kCountsAsEmpty, kFailsTheAnswer };

  CReplySink(const UuidVar& ownInterfaceId, TraceUnit unit, MissingList missingList = MissingList::kCountsAsEmpty)
      : event_(NorvCreateEvent(0, 0, nullptr)), ownInterfaceId_(ownInterfaceId), unit_(unit),
        missingList_(missingList) {
    SinkMade();
  }

  // Lists first, in list order, then the event; a sink may do both earlier in its own order.
  // An idle sink was already counted gone when it became idle.
  ~CReplySink() override {
    ReleaseLists();
    DestroyEvent();
    if (!idle_) SinkGone();
  }

  // One part of an answer that brings a list. A failure result keeps no list.
  void ReceivePart(const char* function, const char* condition, std::uint32_t result, TList* list,
                   std::uint32_t moreFollows) {
    if (list == nullptr) {
      // The runtime should always pass a list. A part without one is reported and then
      // counts as an empty part (or fails the answer, missingList_), so that the last one
      // still releases the waiting thread.
      Tracing::ReportPrecondition(unit_, function, condition, nullptr);
      if (missingList_ == MissingList::kFailsTheAnswer && !RuntimeFailed(result)) listMissing_ = true;
    } else if (!RuntimeFailed(result)) {
      lists_.push_back(CCfPtr<TList>(list));
    }
    result_ = result;
    SignalIfLast(moreFollows);
  }

  void SignalIfLast(std::uint32_t moreFollows) {
    if (moreFollows == 0) NorvSetEvent(event_);
  }

  const std::vector<CCfPtr<TList>>& Lists() const { return lists_; }

  void ReleaseLists() {
    for (CCfPtr<TList>& list : lists_) list.Release();
    lists_.clear();
  }

  void DestroyEvent() {
    if (event_ == nullptr) return;
    NorvDestroyEvent(event_);
    event_ = nullptr;
  }

 private:
  CCfAtomicRefCount count_;
  NORVEVENT event_;
  std::vector<CCfPtr<TList>> lists_;  // one per successful part, in call order
  std::uint32_t result_ = CF_R_FAIL;
  bool listMissing_ = false;  // a success part came without its list (kFailsTheAnswer)
  bool idle_ = false;         // kept by a pool between requests, held by nobody
  const UuidVar& ownInterfaceId_;
  const TraceUnit unit_;
  const MissingList missingList_;
};

}  // namespace HmiGfx
