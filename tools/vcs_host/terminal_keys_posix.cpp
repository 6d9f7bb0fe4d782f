/*
 * Reads keys by polling stdin beside the interrupt descriptor, between a constructor that saves
 * the terminal's mode and a destructor that puts it back.
 */
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "tools/vcs_host/interrupt_signal.h"
#include "tools/vcs_host/terminal_keys.h"

namespace vcs_host {

struct TerminalKeys::Saved {
  termios mode;
};

TerminalKeys::TerminalKeys() {
  termios mode{};
  if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &mode) != 0) return;
  saved_ = std::make_unique<Saved>(Saved{mode});
  // ISIG stays on: Ctrl-C still comes as the interrupt the host catches.
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With both at zero a read returns at once, even without a byte; the waiting is left to poll.
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

TerminalKeys::~TerminalKeys() {
  if (saved_ != nullptr) tcsetattr(STDIN_FILENO, TCSANOW, &saved_->mode);
}

char TerminalKeys::Next(std::chrono::milliseconds wait) {
  // poll skips a negative descriptor, so without a terminal the call still lasts its time or until
  // an interrupt.
  pollfd fds[2] = {{saved_ != nullptr ? STDIN_FILENO : -1, POLLIN, 0}, {InterruptDescriptor(), POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(wait.count())) <= 0 || (fds[0].revents & POLLIN) == 0) return 0;
  char key = 0;
  return read(STDIN_FILENO, &key, 1) == 1 ? key : 0;
}

std::size_t TerminalRows() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

}  // namespace vcs_host
