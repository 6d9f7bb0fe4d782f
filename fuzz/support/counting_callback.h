// CountingCallback: a client callback object for one request (or one subscription), for all
// five callback interfaces. It counts the calls it receives, remembers when the first came,
// and copies every variant it is given (so that a malformed one shows under the sanitizers). Any thread may call it. Made with one reference, its owner's.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "host/cf_connection_source.h"
#include "tests/e2e/every_callback.h"

namespace fuzz_support {

using CallbackKind = client::Callback;

class CountingCallback final : public client::EveryCallback {
 public:
  static CountingCallback* Create() { return new CountingCallback(); }
  static std::int64_t Live();

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  // What every callback returns to the module.
  void SetAnswer(CFRESULT answer) { answer_ = answer; }
  // Called just before the request is made: latencies count from here.
  void Start() { start_ = std::chrono::steady_clock::now(); }

  std::uint32_t Calls() const { return calls_.load(); }
  // Calls of another kind than the request's, or with a result variant of the wrong type.
  std::uint32_t Strays(CallbackKind expected) const;
  std::uint32_t BadResults() const { return badResults_.load(); }
  std::chrono::microseconds Latency() const;
  std::uint32_t References() const { return references_.load(); }
  // True once the count is back at references (the module has let go), within the limit.
  bool WaitForReferences(std::uint32_t references, std::chrono::milliseconds limit) const;
  bool WaitForCalls(std::uint32_t calls, std::chrono::milliseconds limit) const;

 private:
  CountingCallback();
  ~CountingCallback();

  CFRESULT Receive(CallbackKind kind, std::initializer_list<CFVARIANT> variants) override;

  std::atomic<std::uint32_t> references_{1};
  std::atomic<std::uint32_t> calls_{0};
  std::atomic<std::uint32_t> kinds_[5]{};
  std::atomic<std::uint32_t> badResults_{0};
  std::atomic<CFRESULT> answer_{CF_S_OK};
  std::chrono::steady_clock::time_point start_{};
  std::atomic<std::int64_t> firstCallUs_{-1};  // microseconds after Start
};

}  // namespace fuzz_support
