#include "threading/thread_command_lambda.h"

#include <utility>

#include "host/cf_core.h"

namespace HmiShd {

CThreadCommandLambda::CThreadCommandLambda(std::function<void()> callable)
    : callable_(std::move(callable)), name_(RunTimeClassName()) {}

CThreadCommandLambda::CThreadCommandLambda(std::function<void()> callable, HmiGfx::CCfString name)
    : callable_(std::move(callable)), name_(std::move(name)) {}

CThreadCommandLambda::CThreadCommandLambda(std::function<void()> callable, const wchar_t* fixedName,
                                           HmiGfx::CCfPtr<ICfUnknown> kept)
    : callable_(std::move(callable)), fixedName_(fixedName), kept_(std::move(kept)) {}

// A disarmed command was counted gone when it was disarmed; its member count goes now.
CThreadCommandLambda::~CThreadCommandLambda() {
  if (disarmed_) HmiGfx::ObjectMade(HmiGfx::LiveKind::kCommand);
}

void CThreadCommandLambda::Rearm(std::function<void()> callable, const wchar_t* fixedName,
                                 HmiGfx::CCfPtr<ICfUnknown> kept) {
  callable_ = std::move(callable);
  fixedName_ = fixedName;  // not null: it stands before any name SetName gave
  kept_ = std::move(kept);
  if (disarmed_) HmiGfx::ObjectMade(HmiGfx::LiveKind::kCommand);
  disarmed_ = false;
}

void CThreadCommandLambda::Disarm() {
  if (disarmed_) return;
  callable_ = nullptr;
  kept_.Release();
  disarmed_ = true;
  HmiGfx::ObjectGone(HmiGfx::LiveKind::kCommand);
}

void CThreadCommandLambda::SetName(const HmiGfx::CCfString& name) {
  name_ = name;
  // Cleared because GetName prefers the fixed text and would otherwise go on returning the old
  // name.
  fixedName_ = nullptr;
}

void CThreadCommandLambda::Execute() { callable_(); }

CFRESULT CThreadCommandLambda::GetName(CFSTR* out) {
  if (out == nullptr) return CF_R_INVALID_ARGUMENTS;
  if (fixedName_ != nullptr) {
    *out = nullptr;
    CfCreateString(fixedName_, out);  // as a copy of the name would: null when memory is short
    return CF_S_OK;
  }
  *out = name_.CopyOut();
  return CF_S_OK;
}

}  // namespace HmiShd
