// CKeptHandOver: the lambda command that a worker's hand-overs run in, kept by the broker from
// one request to the next, so that a request does not make and destroy one. It is made on the
// first hand-over through the allocation gate (a hand-over without it still ends its request
// with CF_R_OUT_OF_MEMORY) and goes with the broker, after the worker has ended. Between
// hand-overs it holds neither a callable nor the client's callback, and counts as held by
// nobody. Used on the worker only.
#pragma once

#include <functional>

#include "host/cf_unknown.h"
#include "threading/thread_command_lambda.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

class CKeptHandOver {
 public:
  CKeptHandOver() = default;
  CKeptHandOver(const CKeptHandOver&) = delete;
  CKeptHandOver& operator=(const CKeptHandOver&) = delete;

  // The command armed for one run, or null when it could not be made. Disarm after the run.
  HmiShd::CThreadCommandLambda* Arm(std::function<void()> callable, const wchar_t* fixedName, CCfPtr<ICfUnknown> kept);
  void Disarm();

 private:
  CCfPtr<HmiShd::CThreadCommandLambda> command_;
};

}  // namespace HmiGfx
