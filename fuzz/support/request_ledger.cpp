/*
 * Follows each callback from creation to release and compares the calls it got with what the
 * request's return value promised. NewCallback puts the object in the spare list, Record moves it
 * to the request list with its outcome, and Settle judges it and drops the ledger's reference.
 * Record must therefore follow each request before Settle runs, since spare callbacks are not
 * checked. Totals add up across rounds of Settle, while the request list starts empty again after
 * each.
 */
#include "fuzz/support/request_ledger.h"

#include <algorithm>
#include <cstdio>

#include "fuzz/support/verbose_log.h"

namespace fuzz_support {

namespace {

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", value);
  return text;
}

}  // namespace

LedgerTotals& LedgerTotals::operator+=(const LedgerTotals& other) {
  requests += other.requests;
  accepted += other.accepted;
  completions += other.completions;
  lost += other.lost;
  duplicate += other.duplicate;
  // The slowest latency is a maximum, so merging 300 and 500 gives 500, not 800.
  maxLatency = std::max(maxLatency, other.maxLatency);
  return *this;
}

RequestLedger::~RequestLedger() {
  for (CountingCallback* callback : spare_) callback->Release();
  for (const Request& request : requests_) request.callback->Release();
}

CountingCallback* RequestLedger::NewCallback() {
  CountingCallback* callback = CountingCallback::Create();
  spare_.push_back(callback);
  callback->Start();
  return callback;
}

void RequestLedger::Record(const char* operation, CountingCallback* callback, CallbackKind kind, CFRESULT returned,
                           bool callbackGiven) {
  // Taken off the spare list so that the destructor does not release the same reference twice.
  spare_.erase(std::remove(spare_.begin(), spare_.end(), callback), spare_.end());
  const bool accepted = CF_SUCCEEDED(returned) && callbackGiven;
  requests_.push_back({operation, callback, kind, returned, accepted});
  if (Verbose()) Log(std::string(operation) + (callbackGiven ? "" : " without callback") + " -> " + Hex(returned));
  ++totals_.requests;
  if (accepted) ++totals_.accepted;
}

void RequestLedger::Settle(std::chrono::milliseconds limit, std::vector<std::string>& problems) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The requests share one deadline; once it has passed, the rest get a limit of 0 rather than a
  // negative one.
  auto left = [&] {
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      deadline - std::chrono::steady_clock::now()));
  };
  for (const Request& request : requests_) {
    const bool subscription = request.kind == CallbackKind::kNotification;
    CountingCallback& callback = *request.callback;
    if (request.accepted && !subscription) callback.WaitForCalls(1, left());
    const bool released = callback.WaitForReferences(1, left());
    // Read after the wait for the references, so that calls made while the module was letting go
    // are counted.
    const std::uint32_t calls = callback.Calls();
    const std::string what = std::string(request.operation) + " (returned " + Hex(request.returned) + ")";
    if (!subscription) {
      totals_.completions += calls;
      totals_.maxLatency = std::max(totals_.maxLatency, callback.Latency());
      if (request.accepted && calls == 0) {
        ++totals_.lost;
        problems.push_back(what + ": accepted, but no completion came");
      }
      if (request.accepted && calls > 1) {
        // Three calls make one completion and two duplicates.
        totals_.duplicate += calls - 1;
        problems.push_back(what + ": " + std::to_string(calls) + " completions");
      }
    }
    if (!request.accepted && calls != 0) {
      totals_.duplicate += calls;
      problems.push_back(what + ": refused, yet " + std::to_string(calls) + " callback calls came");
    }
    if (callback.Strays(request.kind) != 0) problems.push_back(what + ": a callback of another kind was called");
    if (callback.BadResults() != 0) problems.push_back(what + ": a result variant of the wrong type");
    if (!released) {
      // One reference is the ledger's own, so a count of 3 is reported as 2.
      problems.push_back(what + ": the module still holds the callback (" + std::to_string(callback.References() - 1) +
                         " references)");
    } else {
      callback.Release();
    }
  }
  // A callback still held is left to the module rather than freed under it.
  requests_.clear();
}

}  // namespace fuzz_support
