// Ctrl-C in the interactive shell: it must cancel the line being typed or stop the wait for a
// request, never end the program. The handler only records the interrupt; the shell takes it
// where it is safe. POSIX signals here; other platforms give their own file.
#pragma once

namespace vcs_host {

// Installs the handler of the interrupt signal (once; the shell's lifetime).
void CatchInterrupts();
// True once for each interrupt since the last call.
bool TakeInterrupt();
// A descriptor that becomes readable when an interrupt arrives (for a wait on input); -1 when
// the platform has none. Reading it is left to TakeInterrupt.
int InterruptDescriptor();

}  // namespace vcs_host
