// Counts, per thread, the calls this test program makes into the trace and foundation
// libraries and its allocations with new. The library functions are interposed by
// definitions in this program that count and forward to the libraries' own.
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
class LibraryCallCounter {
 public:
  LibraryCallCounter();
  ~LibraryCallCounter();
  LibraryCallCounter(const LibraryCallCounter&) = delete;
  LibraryCallCounter& operator=(const LibraryCallCounter&) = delete;

  LibraryCalls Calls() const;
};

}  // namespace HmiGfx::Testing
