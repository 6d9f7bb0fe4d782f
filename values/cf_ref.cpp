/*
 * Turns raw REF handles into owned values. The RefParts functions create, test and fill a REF, and
 * the wrapper's copying constructors and assignments get their handles from them. Moves exchange
 * the handle for null instead, so the source wrapper no longer destroys it. Ordering is left to
 * the framework's CFREFLess.
 */
#include "values/cf_ref.h"

#include <utility>

#include "host/cf_core.h"

namespace HmiGfx {
namespace RefParts {

void Write(CFREF ref, std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
           std::uint32_t p5) {
  if (ref == nullptr) return;
  const std::uint32_t parts[kCount] = {p0, p1, p2, p3, p4, p5};
  for (int i = 0; i < kCount; ++i) ref->part[i] = parts[i];
}

bool AllZero(CFREF ref) {
  for (std::uint32_t part : ref->part) {
    if (part != 0) return false;
  }
  return true;
}

CFREF CopyOrNull(CFREF source) {
  CFREF made = nullptr;
  const CFRESULT result = source == nullptr ? CfCreateREF(&made) : CfCopyREF(source, &made);
  if (CF_FAILED(result)) {
    // A failing call may still have stored a handle; it is released here, so the caller sees only
    // null.
    if (made != nullptr) CfDestroyREF(made);
    return nullptr;
  }
  return made;
}

}  // namespace RefParts

namespace {

// A copy of a REF that may be empty; an empty source stays empty.
CFREF CopyIfAny(CFREF source) { return source == nullptr ? nullptr : RefParts::CopyOrNull(source); }

}  // namespace

CCfREF::CCfREF(CFREF source) : ref_(RefParts::CopyOrNull(source)) {}

CCfREF::CCfREF(const CCfREF& other) : ref_(CopyIfAny(other.ref_)) {}

CCfREF::CCfREF(CCfREF&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}

CCfREF& CCfREF::operator=(CFREF source) {
  // This test must come before Destroy(), which would free the REF about to be copied. A null
  // source goes on even when ref_ is null too, because assigning null has to produce a REF of six
  // zero parts.
  if (source == ref_ && source != nullptr) return *this;  // assigning its own handle
  Destroy();
  ref_ = RefParts::CopyOrNull(source);
  return *this;
}

CCfREF& CCfREF::operator=(const CCfREF& other) {
  if (this == &other) return *this;
  Destroy();
  ref_ = CopyIfAny(other.ref_);
  return *this;
}

CCfREF& CCfREF::operator=(CCfREF&& other) noexcept {
  if (this == &other) return *this;
  Destroy();
  ref_ = std::exchange(other.ref_, nullptr);
  return *this;
}

CCfREF::~CCfREF() { Destroy(); }

void CCfREF::Destroy() {
  // ref_ is already null when the framework gets the handle, so a repeated call does nothing.
  if (ref_ != nullptr) CfDestroyREF(std::exchange(ref_, nullptr));
}

void CCfREF::SetParts(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                      std::uint32_t p5) {
  if (ref_ == nullptr) ref_ = RefParts::CopyOrNull(nullptr);
  RefParts::Write(ref_, p0, p1, p2, p3, p4, p5);
}

bool CCfREF::operator<(const CCfREF& other) const { return CFREFLess(ref_, other.ref_) == 1; }

bool CCfREF::IsNull() const { return ref_ == nullptr || RefParts::AllZero(ref_); }

std::uint32_t CCfREF::Part(int index) const {
  if (ref_ == nullptr || index < 0 || index >= RefParts::kCount) return 0;
  return ref_->part[index];
}

}  // namespace HmiGfx
