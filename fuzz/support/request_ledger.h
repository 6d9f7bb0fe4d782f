// RequestLedger: what a client asked of the module and what it must get back. Every request
// has its own callback object; an accepted request must complete exactly once on the callback
// of its kind, a refused one never; an accepted subscription may notify any number of times,
// a refused one never. Settle waits (bounded) for the missing completions, then checks every
// request, lets go of the callbacks and says what was wrong. One ledger per client thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/counting_callback.h"

namespace fuzz_support {

struct LedgerTotals {
  std::uint64_t requests = 0;
  std::uint64_t accepted = 0;
  std::uint64_t completions = 0;  // of requests (notifications not counted)
  std::uint64_t lost = 0;
  std::uint64_t duplicate = 0;
  std::chrono::microseconds maxLatency{0};

  LedgerTotals& operator+=(const LedgerTotals& other);
};

class RequestLedger {
 public:
  RequestLedger() = default;
  ~RequestLedger();  // lets go of callbacks still held (without checking them)
  RequestLedger(const RequestLedger&) = delete;
  RequestLedger& operator=(const RequestLedger&) = delete;

  // A callback for the next request, started; the ledger holds it until Settle.
  CountingCallback* NewCallback();
  // What the call returned. callbackGiven: false when the request was made without its
  // callback (a null pointer); such a request can only be refused.
  void Record(const char* operation, CountingCallback* callback, CallbackKind kind, CFRESULT returned,
              bool callbackGiven = true);

  // Waits up to limit for the completions still missing, expects each callback to be given
  // back by the module within limit, and releases it. Appends one text per fault to problems.
  void Settle(std::chrono::milliseconds limit, std::vector<std::string>& problems);

  const LedgerTotals& Totals() const { return totals_; }

 private:
  struct Request {
    const char* operation;
    CountingCallback* callback;
    CallbackKind kind;
    CFRESULT returned;
    bool accepted;
  };

  std::vector<CountingCallback*> spare_;  // made by NewCallback, not recorded yet
  std::vector<Request> requests_;
  LedgerTotals totals_;
};

}  // namespace fuzz_support
