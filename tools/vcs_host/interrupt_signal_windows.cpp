// Ctrl-C on a Windows console: the console calls the handler on a thread of its own; it only
// records the interrupt. There is no descriptor to wait on: the shell reads lines without an
// editor here and sees the interrupt when it next looks.
#include <windows.h>

#include <atomic>

#include "tools/vcs_host/interrupt_signal.h"

namespace vcs_host {

namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;  // others (close, log-off) end the program as usual
  g_interrupted.store(true);
  return TRUE;
}

}  // namespace

void CatchInterrupts() {
  static const bool installed = SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
  (void)installed;
}

bool TakeInterrupt() { return g_interrupted.exchange(false); }

int InterruptDescriptor() { return -1; }

}  // namespace vcs_host
