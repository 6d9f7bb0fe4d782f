// RecordingClient: a client callback object for all five callback interfaces of the
// connection source that records every call it receives, from whichever thread. Tests
// wait (bounded) for a number of calls and for the module to give back its references.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/cf_connection_source.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/every_callback.h"

namespace client {

const char* CallbackName(Callback callback);

// One call: which callback, its variants in order (deep copies), the thread it came on.
struct Completion {
  Callback callback{};
  std::vector<Variant> variants;
  std::thread::id thread;
  std::string threadName;

  std::uint32_t Result() const { return U32(variants.at(0).Get()); }
  const CFVARIANT& At(std::size_t index) const { return variants.at(index).Get(); }
};

class RecordingClient final : public EveryCallback {
 public:
  // Made with one reference, the test's; Release it at the end.
  static RecordingClient* Create();
  // Clients alive in the process.
  static std::int64_t Live();

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  // What every callback returns to the module.
  void SetAnswer(CFRESULT answer) { answer_ = answer; }

  // True once at least count calls have arrived (false after the bounded wait).
  bool WaitForCalls(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // True once the count is back at references (the module has let go of its own).
  bool WaitForReferences(std::uint32_t references, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  std::vector<Completion> Calls() const;
  // Forgets the calls received so far.
  void Clear();
  std::uint32_t References() const { return references_.load(); }

 private:
  RecordingClient();
  ~RecordingClient() = default;

  CFRESULT Receive(Callback callback, std::initializer_list<CFVARIANT> variants) override;

  std::atomic<std::uint32_t> references_{1};
  std::atomic<CFRESULT> answer_{CF_S_OK};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Completion> calls_;  // guarded by mutex_
};

}  // namespace client
