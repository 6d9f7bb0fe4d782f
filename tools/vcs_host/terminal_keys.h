// Single keys from the terminal while a live screen (watch) shows, without the line editor:
// the terminal is put into key-at-a-time mode without echo for the object's life and given
// back as it was. Where stdin is no terminal, no key ever comes. One file per platform.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace vcs_host {

class TerminalKeys {
 public:
  TerminalKeys();
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // The next key typed within wait, or 0; an interrupt (Ctrl-C) ends the wait early.
  char Next(std::chrono::milliseconds wait);

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;  // the terminal's mode before; null when stdin is no terminal
};

// The terminal's height in lines; 0 when unknown.
std::size_t TerminalRows();

}  // namespace vcs_host
