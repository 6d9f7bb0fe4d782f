// How many framework values of each kind are alive, so that a test can check that every
// value made during it was freed again.
#pragma once

#include <cstdint>
#include <ostream>

namespace client {

struct FrameworkValues {
  std::uint32_t strings = 0;
  std::uint32_t refs = 0;
  std::uint32_t srefs = 0;
  std::uint32_t arrays = 0;

  static FrameworkValues Now();
  bool operator==(const FrameworkValues&) const = default;
};

void PrintTo(const FrameworkValues& values, std::ostream* out);

}  // namespace client
