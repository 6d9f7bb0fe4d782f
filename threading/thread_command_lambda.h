// CThreadCommandLambda: a command that runs a stored callable once, on the thread that calls
// Execute. Used on one thread only; its name starts as its class name and is replaced with
// SetName (the callback that the callable invokes, for example).
#pragma once

#include <functional>

#include "host/cf_unknown.h"
#include "threading/thread_command.h"
#include "values/cf_ptr.h"
#include "values/cf_string.h"

namespace HmiShd {

class CThreadCommandLambda : public CThreadCommand {
 public:
  // callable must not be empty: executing an empty one throws std::bad_function_call.
  explicit CThreadCommandLambda(std::function<void()> callable);
  // Named at once: no run-time class name is worked out only to be replaced.
  CThreadCommandLambda(std::function<void()> callable, HmiGfx::CCfString name);
  // Named with a text of static storage, made a framework string only when GetName asks for
  // it; holds a reference on kept (may be null) for the callable until the command goes, so
  // that a callable of plain pointers is stored without an allocation of its own.
  CThreadCommandLambda(std::function<void()> callable, const wchar_t* fixedName, HmiGfx::CCfPtr<ICfUnknown> kept);

  void SetName(const HmiGfx::CCfString& name);

  // For a holder that keeps the command from one run to the next (commands/kept_hand_over.h),
  // on the one thread that runs it: Rearm gives it the next callable, fixed name and kept
  // reference; Disarm lets the callable and the reference go, and the command then counts as
  // held by nobody (module/live_objects.h) until it is rearmed.
  void Rearm(std::function<void()> callable, const wchar_t* fixedName, HmiGfx::CCfPtr<ICfUnknown> kept);
  void Disarm();

  void Execute() override;
  // A copy of the current name (an empty string when the name is empty).
  CFRESULT GetName(CFSTR* out) override;

 protected:
  ~CThreadCommandLambda() override;

 private:
  std::function<void()> callable_;
  HmiGfx::CCfString name_;
  const wchar_t* fixedName_ = nullptr;  // the name while set: name_ is then empty
  HmiGfx::CCfPtr<ICfUnknown> kept_;
  bool disarmed_ = false;  // idle in its holder's keeping: already counted gone
};

}  // namespace HmiShd
