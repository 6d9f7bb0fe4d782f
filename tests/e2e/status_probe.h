// StatusProbe: a status callback that lives in the test, counts its calls and runs the test's
// action inside each (on whichever thread the module calls it), for tests that act from
// inside a callback: releasing a component, making another one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "host/cf_connection_source.h"

namespace client {

class StatusProbe final : public HmiGfx::IConnectionStatusReadReply {
 public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }  // lives in the test
  CFRESULT QueryInterface(const CFUUID& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT OnConnectionStatusReadComplete(CFVARIANT /*result*/, CFVARIANT /*connections*/, CFVARIANT /*names*/,
                                          CFVARIANT /*statusValues*/, CFVARIANT /*codes*/) override {
    const std::uint32_t call = ++calls_;
    if (action_) action_(call);
    return CF_S_OK;
  }

  // Runs inside every call with the call's number (from 1); set before the first request.
  std::function<void(std::uint32_t)> action_;
  std::uint32_t Calls() const { return calls_.load(); }
  std::uint32_t References() const { return references_.load(); }

 private:
  std::atomic<std::uint32_t> references_{1};
  std::atomic<std::uint32_t> calls_{0};
};

}  // namespace client
