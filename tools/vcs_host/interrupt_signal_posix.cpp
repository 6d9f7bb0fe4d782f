/*
 * The SIGINT handler sets an atomic flag and writes a byte to a pipe, which wakes code waiting on
 * the descriptor; TakeInterrupt resets both.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "tools/vcs_host/interrupt_signal.h"

namespace vcs_host {

namespace {

std::atomic<bool> g_interrupted{false};
int g_pipe[2] = {-1, -1};  // written by the handler, drained by TakeInterrupt

void OnInterrupt(int) {
  g_interrupted.store(true);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);  // full pipe: one wake is enough
}

}  // namespace

void CatchInterrupts() {
  if (g_pipe[0] >= 0 || pipe(g_pipe) != 0) return;
  // Neither a full pipe may block the handler, nor an empty one the draining loop.
  for (int fd : g_pipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

bool TakeInterrupt() {
  if (g_pipe[0] >= 0) {
    char bytes[64];
    while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
  }
  // Cleared after draining: an interrupt in between leaves a spare wake-up, not a flag nobody is
  // woken for.
  return g_interrupted.exchange(false);
}

int InterruptDescriptor() { return g_pipe[0]; }

}  // namespace vcs_host
