/*
 * Owns SREF handles and builds them from REFs. Copies go through the framework, while moves and
 * Detach pass the handle on and leave null behind. A new SREF is made in two steps, first the SREF
 * and then the REF inside it, and a failure in the second step destroys the first. IsNull looks at
 * the REF first and falls back to the name.
 */
#include "values/cf_sref.h"

#include <utility>

#include "host/cf_core.h"
#include "values/cf_ref.h"

namespace HmiGfx {
namespace {

constexpr const wchar_t* kNullRefText = L"0.0.0.0.0.0";

SREF CopyIfAny(SREF source) {
  if (source == nullptr) return nullptr;
  SREF copy = nullptr;
  if (CF_FAILED(CfCopySREF(source, &copy))) {
    if (copy != nullptr) CfDestroySREF(copy);
    return nullptr;
  }
  return copy;
}

// A new SREF whose REF is a copy of ref (the null REF for a null ref); null when that fails.
SREF MakeWithRef(CFREF ref) {
  SREF made = nullptr;
  if (CF_FAILED(CfCreateSREF(&made)) || made == nullptr) return nullptr;
  made->ref = RefParts::CopyOrNull(ref);
  // Without its REF the new SREF would be judged by its name, so it is destroyed rather than
  // returned half made.
  if (made->ref == nullptr) {
    CfDestroySREF(made);
    return nullptr;
  }
  return made;
}

bool NameIsNull(CFSTR name) {
  if (name == nullptr || CfStringLen(name) == 0) return true;
  std::int32_t compared = 1;
  if (CfCompareStringW(name, kNullRefText, &compared) != CF_S_OK) return true;
  return compared == 0;
}

}  // namespace

CCfSREF::CCfSREF(SREF source) : sref_(source == nullptr ? MakeWithRef(nullptr) : CopyIfAny(source)) {}

CCfSREF::CCfSREF(CFREF source) : sref_(MakeWithRef(source)) {}

CCfSREF CCfSREF::AdoptRef(CCfREF& ref) {
  CCfSREF adopted;
  if (CF_FAILED(CfCreateSREF(&adopted.sref_)) || adopted.sref_ == nullptr) {
    adopted.sref_ = nullptr;
    return adopted;
  }
  // The handle is detached only once there is an SREF to hold it; had creating the SREF failed,
  // ref would still own its REF. From here the SREF owns it.
  adopted.sref_->ref = ref.Get() != nullptr ? ref.Detach() : RefParts::CopyOrNull(nullptr);
  if (adopted.sref_->ref == nullptr) adopted.Destroy();
  return adopted;
}

CCfSREF::CCfSREF(const CCfSREF& other) : sref_(CopyIfAny(other.sref_)) {}

CCfSREF::CCfSREF(CCfSREF&& other) noexcept : sref_(std::exchange(other.sref_, nullptr)) {}

CCfSREF& CCfSREF::operator=(const CCfSREF& other) {
  if (this == &other) return *this;
  Destroy();
  sref_ = CopyIfAny(other.sref_);
  return *this;
}

CCfSREF& CCfSREF::operator=(CCfSREF&& other) noexcept {
  if (this == &other) return *this;
  Destroy();
  sref_ = std::exchange(other.sref_, nullptr);
  return *this;
}

CCfSREF::~CCfSREF() { Destroy(); }

void CCfSREF::Destroy() {
  if (sref_ != nullptr) CfDestroySREF(std::exchange(sref_, nullptr));
}

SREF CCfSREF::CopyOut() const { return CopyIfAny(sref_); }

bool CCfSREF::IsNull() const {
  if (sref_ == nullptr) return true;
  if (sref_->ref != nullptr) return RefParts::AllZero(sref_->ref);
  return NameIsNull(sref_->name);
}

void CCfSREF::SetParts(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                       std::uint32_t p5) {
  // An SREF is created only when there is none. If that fails, the wrapper stays empty and the
  // parts are not written.
  if (sref_ == nullptr && (CF_FAILED(CfCreateSREF(&sref_)) || sref_ == nullptr)) {
    sref_ = nullptr;
    return;
  }
  // An SREF that held only a name gains a REF here; the name is left alone, but IsNull now goes by
  // the REF. If no REF can be made, Write ignores the null handle.
  if (sref_->ref == nullptr) sref_->ref = RefParts::CopyOrNull(nullptr);
  RefParts::Write(sref_->ref, p0, p1, p2, p3, p4, p5);
}

}  // namespace HmiGfx
