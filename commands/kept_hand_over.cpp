#include "commands/kept_hand_over.h"

#include <utility>

#include "module/allocation.h"

namespace HmiGfx {

// A command somebody else still holds is left to them and a new one made.
HmiShd::CThreadCommandLambda* CKeptHandOver::Arm(std::function<void()> callable, const wchar_t* fixedName,
                                                 CCfPtr<ICfUnknown> kept) {
  if (command_ && command_->OnlyHolder()) {
    command_->Rearm(std::move(callable), fixedName, std::move(kept));
  } else {
    command_ = CCfPtr<HmiShd::CThreadCommandLambda>(
        NewObject<HmiShd::CThreadCommandLambda>(std::move(callable), fixedName, std::move(kept)));
  }
  return command_.get();
}

void CKeptHandOver::Disarm() {
  if (command_) command_->Disarm();
}

}  // namespace HmiGfx
