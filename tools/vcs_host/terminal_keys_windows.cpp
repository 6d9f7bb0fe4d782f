// The console gives keys through the C runtime's console functions; there is no descriptor
// to wait on, so the wait looks for a key now and then.
#include <conio.h>
#include <windows.h>

#include <thread>

#include "tools/vcs_host/terminal_keys.h"

namespace vcs_host {

struct TerminalKeys::Saved {};

TerminalKeys::TerminalKeys() = default;
TerminalKeys::~TerminalKeys() = default;

char TerminalKeys::Next(std::chrono::milliseconds wait) {
  constexpr std::chrono::milliseconds kLook{20};
  const auto end = std::chrono::steady_clock::now() + wait;
  do {
    if (_kbhit() != 0) return static_cast<char>(_getch());
    std::this_thread::sleep_for(kLook);
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

std::size_t TerminalRows() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return 0;
  return static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1);
}

}  // namespace vcs_host
