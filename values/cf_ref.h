// CCfREF: owns exactly one framework REF handle (six 32-bit parts), null when empty. The
// conversion toolkit fills the handle in place through Slot(), which is why the class is
// nothing but the handle. A plain value: one owner, no locking.
#pragma once

#include <utility>

#include <cstdint>

#include "host/cf_types.h"

namespace HmiGfx {

class CCfREF {
 public:
  CCfREF() = default;
  // A null source gives a new null REF (six parts 0); otherwise a copy.
  explicit CCfREF(CFREF source);
  CCfREF(const CCfREF& other);  // an empty other gives an empty wrapper
  CCfREF(CCfREF&& other) noexcept;
  CCfREF& operator=(CFREF source);  // as the constructor, after destroying the current REF
  CCfREF& operator=(const CCfREF& other);
  CCfREF& operator=(CCfREF&& other) noexcept;
  ~CCfREF();

  // Creates the REF when there is none, then writes the six parts in order.
  void SetParts(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                std::uint32_t p5);
  // The framework's order of REFs; the key order of maps keyed by REF.
  bool operator<(const CCfREF& other) const;
  CFREF Get() const { return ref_; }
  // The handle slot, for a callee that stores a new REF in place; empty the wrapper first.
  CFREF& Slot() { return ref_; }
  // Hands the handle to the caller, who then owns it; this becomes empty.
  CFREF Detach() { return std::exchange(ref_, nullptr); }
  bool IsNull() const;  // no handle, or all six parts 0
  std::uint32_t Part(int index) const;  // 0 when there is no handle or no such part

 private:
  void Destroy();

  CFREF ref_ = nullptr;
};

static_assert(sizeof(CCfREF) == sizeof(CFREF));

namespace RefParts {

inline constexpr int kCount = 6;
// Writes the six parts of a REF; nothing for a null handle.
void Write(CFREF ref, std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
           std::uint32_t p5);
bool AllZero(CFREF ref);  // REF must not be null
// A new REF: a null source gives the null REF, otherwise a copy; null when that fails.
CFREF CopyOrNull(CFREF source);

}  // namespace RefParts
}  // namespace HmiGfx
