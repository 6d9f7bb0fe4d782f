// Counts, per thread, the calls this test program makes into the trace and foundation
// libraries and its allocations with new. Calls into the libraries reach counting functions
// that forward to the libraries' own: interposed definitions (library_calls_posix.cpp), or
// on Windows the program's import slots pointed at them (library_calls_windows.cpp).
#pragma once

#include <cstdint>

namespace HmiGfx::Testing {

struct LibraryCalls {
  std::uint32_t paramInit = 0;
  std::uint32_t paramFormat = 0;
  std::uint32_t engineWrite = 0;
  std::uint32_t wideToNarrow = 0;
  std::uint32_t threadContext = 0;
  std::uint32_t allocations = 0;

  std::uint32_t Total() const {
    return paramInit + paramFormat + engineWrite + wideToNarrow + threadContext + allocations;
  }
};

// Counts the calling thread's calls from construction until Calls() is read.
// Called by the interposed library functions.
void CountLibraryCall(std::uint32_t LibraryCalls::*counter);

class LibraryCallCounter {
 public:
  LibraryCallCounter();
  ~LibraryCallCounter();
  LibraryCallCounter(const LibraryCallCounter&) = delete;
  LibraryCallCounter& operator=(const LibraryCallCounter&) = delete;

  LibraryCalls Calls() const;
};

}  // namespace HmiGfx::Testing
