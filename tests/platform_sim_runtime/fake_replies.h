// Tiny fakes of the objects a caller hands to the simulated runtime: one reply that serves
// every request (it records each call it receives, with what its list held at that moment),
// and a notification sink for subscriptions. Both count the references the runtime takes and
// are owned by the test, never deleted through Release.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/hmi_interfaces.h"
#include "host/hmi_runtime.h"

namespace sim_test {

using Parts6 = std::array<std::uint32_t, 6>;

// One call of a reply or sink as the fake saw it.
struct ReceivedCall {
  std::string operation;  // "OnRead", "OnDisable", "OnEnable", "OnWrite", "OnNameIds", "OnObjects", ...
  std::uint32_t result = 0;
  std::uint32_t moreFollows = 0;
  bool nullList = false;
  std::uint32_t announced = 0;      // the entry count the list claimed
  bool endReached = true;           // false: the walk found no entry before the list's end
  std::vector<Parts6> identifiers;  // per entry, in list order
  std::vector<std::uint32_t> codes;  // per entry
  std::vector<std::string> names;    // OnNameIds names, object full names
  std::vector<std::uint32_t> values;  // tag values (status); 0xFFFFFFFF for an entry without value
  std::thread::id thread;
  bool onRuntimeThread = false;
  bool overlapped = false;  // another call of the same object was still running when it began
};

// Counting, call recording and waiting, shared by the two fakes.
class CallRecorder {
 public:
  // A fake must outlive the runtime's references on it: waits for the runtime to be idle and
  // fails the test when a reference is still held.
  ~CallRecorder();

  std::uint32_t References() const { return references_.load(); }
  std::vector<ReceivedCall> Calls() const;
  // Waits until count calls have been recorded (bounded).
  bool WaitForCalls(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // Each call then waits up to this long for another call to begin, so that a call made too
  // early shows up as an overlap.
  void DwellInCalls(std::chrono::milliseconds dwell) { dwell_ = dwell; }
  // Runs inside the first call, before it is recorded (for requests made from a runtime thread).
  void DuringFirstCall(std::function<void()> hook) { duringFirstCall_ = std::move(hook); }

 protected:
  std::uint32_t AddReference() { return ++references_; }
  std::uint32_t DropReference() { return --references_; }
  // Marks a call as running for the overlap check; Finish records it.
  ReceivedCall Begin(const char* operation);
  void Finish(ReceivedCall call);

 private:
  std::atomic<std::uint32_t> references_{0};
  std::atomic<int> running_{0};
  std::chrono::milliseconds dwell_{0};
  std::function<void()> duringFirstCall_;
  std::atomic<bool> firstCallSeen_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable recorded_;
  std::condition_variable started_;
  std::vector<ReceivedCall> calls_;  // guarded by mutex_
};

class FakeReply final : public Hmi::IHmiConnectionReadReply,
                        public Hmi::IHmiConnectionCommandReply,
                        public Hmi::IHmiConnectionWriteReply,
                        public Hmi::INameReadReply,
                        public CallRecorder {
 public:
  ~FakeReply() override;

  // Keeps a reference on every value list it receives, for reading after the call.
  void KeepValueLists() { keepValueLists_ = true; }
  std::vector<Hmi::IConnectionValueList*> KeptValueLists() const;

  std::uint32_t AddRef() override { return AddReference(); }
  std::uint32_t Release() override { return DropReference(); }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override;

  void OnRead(std::uint32_t result, std::uint32_t, Hmi::IConnectionValueList* values, std::uint32_t more) override;
  void OnDisable(std::uint32_t result, std::uint32_t, Hmi::IConnectionErrorList* errors, std::uint32_t more) override;
  void OnEnable(std::uint32_t result, std::uint32_t, Hmi::IConnectionErrorList* errors, std::uint32_t more) override;
  void OnWrite(std::uint32_t result, std::uint32_t, Hmi::IConnectionErrorList* errors, std::uint32_t more) override;
  void OnNameIds(std::uint32_t result, std::uint32_t, const DynVar* names, const DynVar* identifiers, const Variable*,
                 std::uint32_t more) override;
  void OnRead(std::uint32_t result, std::uint32_t, Hmi::INameObjectList* objects, std::uint32_t more) override;
  void OnProgress(std::uint32_t, std::uint32_t, std::uint32_t) override {}

  Hmi::IHmiConnectionReadReply* AsRead() { return this; }
  Hmi::IHmiConnectionCommandReply* AsCommand() { return this; }
  Hmi::IHmiConnectionWriteReply* AsWrite() { return this; }
  Hmi::INameReadReply* AsName() { return this; }

 private:
  std::atomic<bool> keepValueLists_{false};
  mutable std::mutex keptMutex_;
  std::vector<Hmi::IConnectionValueList*> kept_;  // guarded by keptMutex_, each with a reference
  void RecordErrors(const char* operation, std::uint32_t result, Hmi::IConnectionErrorList* errors, std::uint32_t more);
};

class FakeSink final : public Hmi::ITagValueNotification, public CallRecorder {
 public:
  ~FakeSink() override;

  std::uint32_t AddRef() override { return AddReference(); }
  std::uint32_t Release() override { return DropReference(); }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override;

  void OnValues(std::uint32_t result, std::uint32_t value, Hmi::ITagValueCollection* values) override;
  void OnValues(std::uint32_t result, std::uint32_t value, Hmi::ITagValueCollection* values,
                const Variable*) override {
    OnValues(result, value, values);
  }
  void OnQuality(std::uint32_t) override {}
  void OnState(std::uint32_t) override {}
  void OnSubscribed(std::uint32_t result, Hmi::ITagSubscription* subscription) override;

  // The subscription object of OnSubscribed, held with a reference of the sink's until
  // DropSubscription (or destruction).
  Hmi::ITagSubscription* Subscription() const;
  void DropSubscription();

 private:
  mutable std::mutex mutex_;
  Hmi::ITagSubscription* subscription_ = nullptr;  // guarded by mutex_
};

// A runtime interface obtained through CHmiRuntime::GetInterface, released at the end.
template <class T>
class Service {
 public:
  explicit Service(const UuidVar& interfaceId) {
    Hmi::IHmiUnknown* object = nullptr;
    result_ = CHmiRuntime::GetInterface(interfaceId, &object);
    object_ = static_cast<T*>(object);
  }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  ~Service() {
    if (object_ != nullptr) object_->Release();
  }
  T* operator->() const { return object_; }
  T* get() const { return object_; }
  std::uint32_t result() const { return result_; }

 private:
  T* object_ = nullptr;
  std::uint32_t result_ = 0;
};

}  // namespace sim_test
