/*
 * Records what the runtime hands to its callbacks, so that tests can check it afterwards. Each
 * callback opens a record with Begin, copies the arguments and list entries into it, and hands it
 * to Finish, which stores it under mutex_ and wakes WaitForCalls. Begin and Finish also keep the
 * count of calls in progress, from which overlapping callbacks are detected. Value lists and a
 * subscription can outlive their callback because the fakes take a reference of their own and
 * release it later.
 */
#include "tests/platform_sim_runtime/fake_replies.h"

#include <gtest/gtest.h>

#include "platform/sim_runtime/sim_runtime.h"

namespace sim_test {
namespace {

constexpr std::uint32_t kNoInterface = 0x80000009u;
// Recorded for an entry whose value is missing or not a UIntegerVar; a real value of 0xFFFFFFFF
// would look the same.
constexpr std::uint32_t kNoValue = 0xFFFFFFFFu;

// Reads every entry of a runtime list: identifier, code, and what extra() takes from it.
template <class TEntry, class TExtra>
void ReadList(Hmi::IHmiCollection<TEntry>* list, ReceivedCall& call, TExtra extra) {
  if (list == nullptr) {
    call.nullList = true;
    return;
  }
  // Kept apart from the entries actually walked, so a test can compare the two.
  call.announced = list->Count();
  Hmi::IHmiIterator<TEntry>* it = list->Begin();
  Hmi::IHmiIterator<TEntry>* end = list->End();
  for (; !it->IsEqual(*end); it->Advance()) {
    TEntry* entry = it->Current();
    // A null entry before the end iterator stops the walk; the entries read so far stay in the
    // record, and both iterators are still destroyed.
    if (entry == nullptr) {
      call.endReached = false;
      break;
    }
    PerixIdentifierVar identifier;
    std::uint32_t code = 0;
    entry->GetIdentifier(&identifier);
    entry->GetResult(&code);
    call.identifiers.push_back(identifier.parts());
    call.codes.push_back(code);
    extra(entry);
  }
  it->Destroy();
  end->Destroy();
}

void NoExtra(void*) {}

}  // namespace

CallRecorder::~CallRecorder() {
  // The runtime may still be about to drop its references on its own threads, so the check comes
  // only after it is idle.
  if (references_.load() != 0) sim::SimRuntime::Instance().WaitIdle();
  EXPECT_EQ(references_.load(), 0u) << "a fake was destroyed while the runtime still referenced it";
}

std::vector<ReceivedCall> CallRecorder::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

bool CallRecorder::WaitForCalls(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return recorded_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

// A call that enters while another runs sees a previous count of 1 and is marked at once. The
// earlier call saw 0 and can learn of the overlap only by dwelling: it waits up to dwell_ and is
// marked if it finds running_ at 2.
ReceivedCall CallRecorder::Begin(const char* operation) {
  ReceivedCall call;
  call.operation = operation;
  call.thread = std::this_thread::get_id();
  call.onRuntimeThread = sim::SimRuntime::IsRuntimeThread();
  call.overlapped = running_.fetch_add(1) != 0;
  { std::lock_guard lock(mutex_); }  // a dwelling call sees the count or the notification
  started_.notify_all();
  if (dwell_.count() > 0) {
    std::unique_lock lock(mutex_);
    if (started_.wait_for(lock, dwell_, [this] { return running_.load() > 1; })) call.overlapped = true;
  }
  // The exchange lets one call run the action even when several enter together. It runs without
  // mutex_ held and before this call is recorded, so it may use Calls(), which does not yet
  // include this call.
  if (duringFirstCall_ && !firstCallSeen_.exchange(true)) duringFirstCall_();
  return call;
}

void CallRecorder::Finish(ReceivedCall call) {
  // Lowered before the record is stored, so whoever sees the call in calls_ also finds it no
  // longer counted as running.
  running_.fetch_sub(1);
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  recorded_.notify_all();
}

std::uint32_t FakeReply::QueryInterface(const UuidVar&, void** out) {
  if (out != nullptr) *out = nullptr;
  return kNoInterface;
}

FakeReply::~FakeReply() {
  for (Hmi::IConnectionValueList* list : kept_) list->Release();
}

// The pointers come without a further reference; they are covered by the fake's own, which lasts
// until its destructor.
std::vector<Hmi::IConnectionValueList*> FakeReply::KeptValueLists() const {
  std::lock_guard lock(keptMutex_);
  return kept_;
}

void FakeReply::OnRead(std::uint32_t result, std::uint32_t, Hmi::IConnectionValueList* values, std::uint32_t more) {
  // Taken before Begin, so an action run during the first call already finds the list among the
  // kept ones.
  if (keepValueLists_ && values != nullptr) {
    values->AddRef();
    std::lock_guard lock(keptMutex_);
    kept_.push_back(values);
  }
  ReceivedCall call = Begin("OnRead");
  call.result = result;
  call.moreFollows = more;
  ReadList(values, call, NoExtra);
  Finish(std::move(call));
}

void FakeReply::RecordErrors(const char* operation, std::uint32_t result, Hmi::IConnectionErrorList* errors,
                             std::uint32_t more) {
  ReceivedCall call = Begin(operation);
  call.result = result;
  call.moreFollows = more;
  ReadList(errors, call, NoExtra);
  Finish(std::move(call));
}

void FakeReply::OnDisable(std::uint32_t result, std::uint32_t, Hmi::IConnectionErrorList* errors, std::uint32_t more) {
  RecordErrors("OnDisable", result, errors, more);
}

void FakeReply::OnEnable(std::uint32_t result, std::uint32_t, Hmi::IConnectionErrorList* errors, std::uint32_t more) {
  RecordErrors("OnEnable", result, errors, more);
}

void FakeReply::OnWrite(std::uint32_t result, std::uint32_t, Hmi::IConnectionErrorList* errors, std::uint32_t more) {
  RecordErrors("OnWrite", result, errors, more);
}

void FakeReply::OnNameIds(std::uint32_t result, std::uint32_t, const DynVar* names, const DynVar* identifiers,
                          const Variable*, std::uint32_t more) {
  ReceivedCall call = Begin("OnNameIds");
  call.result = result;
  call.moreFollows = more;
  // One missing array marks the record, but the other is still read, each to its own size.
  call.nullList = names == nullptr || identifiers == nullptr;
  for (std::uint32_t i = 0; names != nullptr && i < names->size(); ++i) {
    // The cast to a reference throws std::bad_cast if an element has another type.
    call.names.push_back(dynamic_cast<const TextVar&>(*names->getAt(i)).utf8());
  }
  for (std::uint32_t i = 0; identifiers != nullptr && i < identifiers->size(); ++i) {
    call.identifiers.push_back(dynamic_cast<const PerixIdentifierVar&>(*identifiers->getAt(i)).parts());
  }
  Finish(std::move(call));
}

void FakeReply::OnRead(std::uint32_t result, std::uint32_t, Hmi::INameObjectList* objects, std::uint32_t more) {
  // Recorded under a name of its own, to tell it from the OnRead overload that takes values.
  ReceivedCall call = Begin("OnObjects");
  call.result = result;
  call.moreFollows = more;
  if (objects == nullptr) {
    call.nullList = true;
  } else {
    call.announced = objects->Count();
    Hmi::IHmiIterator<Hmi::INameObject>* it = objects->Begin();
    Hmi::IHmiIterator<Hmi::INameObject>* end = objects->End();
    for (; !it->IsEqual(*end); it->Advance()) {
      Hmi::INameObject* object = it->Current();
      if (object == nullptr) {
        call.endReached = false;
        break;
      }
      PerixIdentifierVar identifier;
      // Starts at 1, so a GetIdentifier that leaves it unwritten shows up as code 1 rather than 0.
      std::uint32_t value = 1;
      TextVar name;
      TextVar second;
      object->GetIdentifier(&identifier, &value);
      object->GetName(&name, &second, 1033);
      call.identifiers.push_back(identifier.parts());
      call.codes.push_back(value);
      call.names.push_back(name.utf8());
    }
    it->Destroy();
    end->Destroy();
  }
  Finish(std::move(call));
}

// Runs before the base destructor, so the subscription is gone when the remaining references are
// checked.
FakeSink::~FakeSink() { DropSubscription(); }

std::uint32_t FakeSink::QueryInterface(const UuidVar&, void** out) {
  if (out != nullptr) *out = nullptr;
  return kNoInterface;
}

void FakeSink::OnValues(std::uint32_t result, std::uint32_t, Hmi::ITagValueCollection* values) {
  ReceivedCall call = Begin("OnValues");
  call.result = result;
  ReadList(values, call, [&](Hmi::ITagValueEntry* entry) {
    Variable* value = nullptr;
    entry->GetValue(&value, nullptr, nullptr);
    const auto* number = dynamic_cast<const UIntegerVar*>(value);
    // Pushes an entry in either case, which keeps values in step with identifiers and codes.
    call.values.push_back(number != nullptr ? number->value() : kNoValue);
  });
  Finish(std::move(call));
}

void FakeSink::OnSubscribed(std::uint32_t result, Hmi::ITagSubscription* subscription) {
  ReceivedCall call = Begin("OnSubscribed");
  call.result = result;
  call.nullList = subscription == nullptr;
  if (subscription != nullptr) {
    subscription->AddRef();
    std::lock_guard lock(mutex_);
    subscription_ = subscription;
  }
  Finish(std::move(call));
}

// Adds no reference: the pointer is covered by the sink's own only until DropSubscription.
Hmi::ITagSubscription* FakeSink::Subscription() const {
  std::lock_guard lock(mutex_);
  return subscription_;
}

void FakeSink::DropSubscription() {
  Hmi::ITagSubscription* subscription = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock leaves null behind, so a repeated call does nothing, and Release
    // then runs without mutex_ held, where a callback into this sink could still take it.
    std::swap(subscription, subscription_);
  }
  if (subscription != nullptr) subscription->Release();
}

}  // namespace sim_test
