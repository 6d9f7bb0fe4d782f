#include "threading/thread_command_lambda.h"

#include <utility>

namespace HmiShd {

CThreadCommandLambda::CThreadCommandLambda(std::function<void()> callable)
    : callable_(std::move(callable)), name_(RunTimeClassName()) {}

CThreadCommandLambda::CThreadCommandLambda(std::function<void()> callable, HmiGfx::CCfString name)
    : callable_(std::move(callable)), name_(std::move(name)) {}

void CThreadCommandLambda::SetName(const HmiGfx::CCfString& name) { name_ = name; }

void CThreadCommandLambda::Execute() { callable_(); }

CFRESULT CThreadCommandLambda::GetName(CFSTR* out) {
  if (out == nullptr) return CF_R_INVALID_ARGUMENTS;
  *out = name_.CopyOut();
  return CF_S_OK;
}

}  // namespace HmiShd
