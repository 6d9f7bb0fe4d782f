// CCfSREF: owns one framework SREF handle (a REF, or a name when there is no REF), null when
// empty. Constructing from a null handle gives a real SREF holding the null REF, so that a
// client's "no object" travels as a value. A plain value: one owner, no locking.
#pragma once

#include <utility>

#include <cstdint>

#include "host/cf_types.h"

namespace HmiGfx {

class CCfREF;

class CCfSREF {
 public:
  CCfSREF() = default;
  // A null source gives a new SREF whose REF is the null REF; otherwise a copy.
  explicit CCfSREF(SREF source);
  // A null source gives the same null SREF; otherwise a new SREF with a copy of the REF.
  explicit CCfSREF(CFREF source);
  CCfSREF(const CCfSREF& other);  // an empty other gives an empty wrapper
  CCfSREF(CCfSREF&& other) noexcept;
  CCfSREF& operator=(const CCfSREF& other);
  CCfSREF& operator=(CCfSREF&& other) noexcept;
  ~CCfSREF();

  SREF CopyOut() const;  // a new copy that the caller owns; null when empty
  // Empty; a REF of six 0 parts (whatever the name); or no REF and no name, an empty name
  // or the name "0.0.0.0.0.0".
  bool IsNull() const;
  // Creates the SREF and its REF when missing, then writes the six parts in order.
  void SetParts(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                std::uint32_t p5);
  SREF Get() const { return sref_; }
  // An SREF that takes over ref's handle instead of copying it (ref becomes empty); the null
  // REF when ref is empty. Empty when the SREF cannot be made.
  static CCfSREF AdoptRef(CCfREF& ref);
  // Hands the SREF to the caller, who then owns it; this becomes empty.
  SREF Detach() { return std::exchange(sref_, nullptr); }

 private:
  void Destroy();

  SREF sref_ = nullptr;
};

}  // namespace HmiGfx
