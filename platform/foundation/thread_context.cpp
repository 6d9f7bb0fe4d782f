/*
 * Gives each thread one reference-counted context object, made on first use and remembered in a
 * thread-end slot. The slot's callback releases the thread's own reference when the thread ends,
 * while callers of NorvGetThreadContext hold further ones. The object deletes itself when the last
 * of these goes, on whichever thread that happens.
 */
#include "platform/foundation/thread_context.h"

#include "host/cf_core.h"
#include "platform/foundation/foundation_control.h"
#include "platform/os/thread_end_slot.h"

namespace norv_standin {

namespace {

constexpr std::uint32_t kLanguageEnglishUs = 1033;

std::atomic<std::uint32_t> g_live_contexts{0};

// Holds each thread's own reference and gives it back when the thread ends.
vcs_os::ThreadEndSlot& ContextSlot() {
  // The slot is never deleted, so it stays usable while static objects are being destroyed.
  static auto* slot =
      new vcs_os::ThreadEndSlot([](void* context) { static_cast<CThreadContext*>(context)->Release(); });
  return *slot;
}

CFRESULT CopyText(const wchar_t* text, CFSTR* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  return CfCreateString(text, out);
}

}  // namespace

CThreadContext::CThreadContext() { g_live_contexts.fetch_add(1, std::memory_order_relaxed); }

// Counted here and not at thread end, so a context that outlives its thread still shows as live.
CThreadContext::~CThreadContext() { g_live_contexts.fetch_sub(1, std::memory_order_relaxed); }

CThreadContext& CThreadContext::OfThisThread() {
  auto* context = static_cast<CThreadContext*>(ContextSlot().Get());
  if (context == nullptr) {
    context = new CThreadContext;
    // A new context starts at a count of 0. This reference belongs to the slot and is the one its
    // callback gives back.
    context->AddRef();
    ContextSlot().Set(context);
  }
  return *context;
}

std::uint32_t CThreadContext::Live() { return g_live_contexts.load(std::memory_order_relaxed); }

// fetch_add returns the old count, hence the + 1.
std::uint32_t CThreadContext::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t CThreadContext::Release() {
  // The last release may happen on another thread than the owner's: acquire-release makes
  // every earlier use visible to the thread that deletes.
  const std::uint32_t remaining = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (remaining == 0) delete this;
  // A local copy, still readable after the object has deleted itself.
  return remaining;
}

CFRESULT CThreadContext::QueryInterface(const CFUUID& interfaceId, void** out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  // Both ids are answered with the same ISessionInfo pointer, and the caller owns the reference
  // added for it.
  for (const CFUUID* offered : {&IID_ICfUnknown, &IID_ISessionInfo}) {
    if (*offered == interfaceId) {
      AddRef();
      *out = static_cast<ISessionInfo*>(this);
      return CF_S_OK;
    }
  }
  *out = nullptr;
  return CF_R_NO_INTERFACE;
}

CFRESULT CThreadContext::GetUserName(CFSTR* name) { return CopyText(L"operator", name); }

CFRESULT CThreadContext::GetStationName(CFSTR* name) { return CopyText(L"station", name); }

CFRESULT CThreadContext::GetLanguage(std::uint32_t* languageId) {
  if (languageId == nullptr) return CF_R_INVALID_POINTER;
  *languageId = kLanguageEnglishUs;
  return CF_S_OK;
}

CFRESULT CThreadContext::GetSessionId(std::uint64_t* sessionId) {
  if (sessionId == nullptr) return CF_R_INVALID_POINTER;
  *sessionId = session_.load(std::memory_order_relaxed);
  return CF_S_OK;
}

// Makes the context if the thread has none yet. References handed out earlier see the new number,
// since they point to the same object.
void SetThreadSession(std::uint64_t session) { CThreadContext::OfThisThread().SetSession(session); }

std::uint32_t LiveThreadContexts() { return CThreadContext::Live(); }

}  // namespace norv_standin

extern "C" CFRESULT NorvGetThreadContext(ICfUnknown** context) {
  if (context == nullptr) return CF_R_INVALID_POINTER;
  auto& own = norv_standin::CThreadContext::OfThisThread();
  own.AddRef();
  *context = static_cast<ISessionInfo*>(&own);
  return CF_S_OK;
}
