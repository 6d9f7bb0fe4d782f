// The context object of one thread: the session number the host set for that thread, and
// simple answers for the other session questions. Reference-counted; the thread keeps one
// reference until it ends, NorvGetThreadContext gives each caller another. Any thread may
// call it; the session number is atomic because the owner thread may change it meanwhile.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/norv_foundation.h"

namespace norv_standin {

class CThreadContext final : public ISessionInfo {
 public:
  // The calling thread's context, made on first use; the thread's own reference, not the caller's.
  static CThreadContext& OfThisThread();
  static std::uint32_t Live();  // contexts made and not yet deleted

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;

  CFRESULT GetUserName(CFSTR* name) override;
  CFRESULT GetStationName(CFSTR* name) override;
  CFRESULT GetLanguage(std::uint32_t* languageId) override;
  CFRESULT GetSessionId(std::uint64_t* sessionId) override;

  void SetSession(std::uint64_t session) { session_.store(session, std::memory_order_relaxed); }

 private:
  CThreadContext();
  ~CThreadContext();

  std::atomic<std::uint32_t> references_{0};
  std::atomic<std::uint64_t> session_{0};
};

}  // namespace norv_standin
