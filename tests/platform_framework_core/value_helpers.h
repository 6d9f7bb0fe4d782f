// Small helpers for the framework core tests: values made and read in one line, and a
// fixture that fails when a test leaves framework values or objects alive.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "host/cf_core.h"
#include "platform/framework_core/framework_core_control.h"

namespace cf_core_test {

using Parts = std::array<std::uint32_t, 6>;

// The caller must destroy the result. Null text gives an empty string, so a test that needs a null
// handle must use nullptr itself.
inline CFSTR MakeString(const wchar_t* text) {
  CFSTR out = nullptr;
  EXPECT_EQ(CfCreateString(text, &out), CF_S_OK);
  return out;
}

// Uses the stored length and not the terminator, so zeros inside the text are kept. Null gets its
// own text to tell it from an empty string.
inline std::wstring Text(CFSTR text) {
  return text == nullptr ? L"<null>" : std::wstring(text, CfStringLen(text));
}

inline CFREF MakeRef(const Parts& parts) {
  CFREF ref = nullptr;
  EXPECT_EQ(CfCreateREF(&ref), CF_S_OK);
  for (int i = 0; i < 6; ++i) ref->part[i] = parts[i];
  return ref;
}

// Needs a REF that is not null; RefText is the one that accepts null.
inline Parts PartsOf(CFREF ref) {
  Parts parts{};
  for (int i = 0; i < 6; ++i) parts[i] = ref->part[i];
  return parts;
}

// An SREF with a REF of these parts, or without REF when parts is null, and a name or none.
inline SREF MakeSref(const Parts* parts, const wchar_t* name) {
  SREF sref = nullptr;
  EXPECT_EQ(CfCreateSREF(&sref), CF_S_OK);
  // The SREF takes over the REF and the name made here, and CfDestroySREF frees them with it.
  if (parts != nullptr) sref->ref = MakeRef(*parts);
  if (name != nullptr) sref->name = MakeString(name);
  return sref;
}

// The value members share storage with raw. The typed helpers below pass 0 first so that no stale
// bytes remain beside a narrower member.
inline CFVARIANT Variant(CFVARTYPE type, std::uint64_t raw) {
  CFVARIANT v;
  CfVariantInit(&v);
  v.vt = type;
  v.raw = raw;
  return v;
}
inline CFVARIANT NumberVariant(CFVARTYPE type, std::uint32_t value) {
  CFVARIANT v = Variant(type, 0);
  v.ulVal = value;
  return v;
}
// The variant owns the new string, so the caller clears the variant and does not destroy the
// string separately.
inline CFVARIANT StringVariant(const wchar_t* text) {
  CFVARIANT v = Variant(CF_VT_STRING, 0);
  v.bstrVal = MakeString(text);
  return v;
}
inline CFVARIANT RefVariant(const Parts& parts) {
  CFVARIANT v = Variant(CF_VT_REF, 0);
  v.refVal = MakeRef(parts);
  return v;
}
inline CFVARIANT SrefVariant(const Parts* parts, const wchar_t* name) {
  CFVARIANT v = Variant(CF_VT_SREF, 0);
  v.srefVal = MakeSref(parts, name);
  return v;
}

inline std::wstring RefText(CFREF ref) {
  if (ref == nullptr) return L"<null>";
  std::wstring text;
  for (int i = 0; i < 6; ++i) text += (i ? L"." : L"") + std::to_wstring(ref->part[i]);
  return text;
}

// A readable picture of a variant and everything it holds, for comparing copies.
inline std::wstring Describe(const CFVARIANT& v);

// Calls Describe for each element, which calls back here for an array inside a variant, so nested
// arrays are printed in full. Three numbers give a text like [8:1,8:2,8:3].
inline std::wstring DescribeArray(const CFSAFEARRAY* array) {
  if (array == nullptr) return L"<null array>";
  CFVARTYPE type = 0;
  std::uint32_t count = 0;
  CfSafeArrayGetVartype(array, &type);
  CfSafeArrayGetElementCount(array, &count);
  void* data = nullptr;
  // Locking changes the array's state, hence the cast. The matching release below is needed, or
  // the array could not be destroyed afterwards.
  CfSafeArrayAccessData(const_cast<CFSAFEARRAY*>(array), &data);
  std::wstring text = L"[";
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += L",";
    // A borrowed view of the element: it shares the array's handle and must not be cleared.
    CFVARIANT element = Variant(type, 0);
    if (type == CF_VT_VARIANT) {
      element = static_cast<CFVARIANT*>(data)[i];
    } else if (type == CF_VT_UINT32) {
      element.ulVal = static_cast<std::uint32_t*>(data)[i];
    } else {
      element.raw = reinterpret_cast<std::uintptr_t>(static_cast<void**>(data)[i]);
    }
    text += Describe(element);
  }
  CfSafeArrayUnaccessData(const_cast<CFSAFEARRAY*>(array));
  return text + L"]";
}

inline std::wstring Describe(const CFVARIANT& v) {
  const std::wstring type = std::to_wstring(v.vt) + L":";
  // The flags are tested before the switch because a type with a flag set equals none of the plain
  // types. A reference is not followed, just named.
  if (v.vt & CF_VT_BYREF) return type + L"byref";
  if (v.vt & CF_VT_SAFEARRAY) return type + DescribeArray(v.parray);
  switch (v.vt) {
    case CF_VT_EMPTY:
      return type;
    case CF_VT_INT32:
    case CF_VT_UINT32:
      // Signed numbers are printed through the unsigned member too, so -1 appears as 4294967295.
      return type + std::to_wstring(v.ulVal);
    case CF_VT_STRING:
      return type + Text(v.bstrVal);
    case CF_VT_REF:
      return type + RefText(v.refVal);
    case CF_VT_SREF:
      if (v.srefVal == nullptr) return type + L"<null sref>";
      // Gives for example 52:1.2.3.4.5.6/Motor, with <null> in place of a missing REF or name.
      return type + RefText(v.srefVal->ref) + L"/" + Text(v.srefVal->name);
    default:
      return type + L"?";
  }
}

// A one-dimensional array with lower bound 0 of these string elements.
inline CFSAFEARRAY* StringArray(std::initializer_list<const wchar_t*> texts) {
  const CFSAFEARRAYBOUND bound{static_cast<std::uint32_t>(texts.size()), 0};
  CFSAFEARRAY* array = CfSafeArrayCreate(CF_VT_STRING, 1, &bound);
  std::int32_t index = 0;
  for (const wchar_t* text : texts) {
    CFSTR s = MakeString(text);
    EXPECT_EQ(CfSafeArrayPutElement(array, &index, &s), CF_S_OK);
    // The array stored its own copy, so the temporary string must be freed on each pass.
    CfDestroyString(s);
    ++index;
  }
  return array;
}

inline CFVARIANT ArrayVariant(CFSAFEARRAY* array) {
  CFVARTYPE type = 0;
  CfSafeArrayGetVartype(array, &type);
  // Combines the array flag with the element type, which is how Describe recognises an array.
  CFVARIANT v = Variant(static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | type), 0);
  // Holds the given array itself and not a copy, so variant and array must not both be freed.
  v.parray = array;
  return v;
}

struct LiveCounts {
  std::uint32_t strings, refs, srefs, arrays, threadObjects;
  static LiveCounts Now() {
    using namespace cf_core_standin;
    // Filled by position, so the calls must keep the order of the fields above.
    return {LiveStrings(), LiveRefs(), LiveSrefs(), LiveArrays(), LiveThreadObjects()};
  }
};

// Every test must give back all strings, REFs, SREFs, arrays and thread objects it made.
class LeakCheckedTest : public ::testing::Test {
 protected:
  // Takes a baseline instead of expecting zero, so values left by an earlier test are not charged
  // to this one. A derived fixture with its own SetUp or TearDown must call these as well, or the
  // check is lost.
  void SetUp() override { before_ = LiveCounts::Now(); }
  // Runs after the test body has ended, when its local objects are already destroyed. Each kind is
  // compared separately, so the message names what was left.
  void TearDown() override {
    const LiveCounts after = LiveCounts::Now();
    EXPECT_EQ(after.strings, before_.strings) << "strings left alive";
    EXPECT_EQ(after.refs, before_.refs) << "REFs left alive";
    EXPECT_EQ(after.srefs, before_.srefs) << "SREFs left alive";
    EXPECT_EQ(after.arrays, before_.arrays) << "arrays left alive";
    EXPECT_EQ(after.threadObjects, before_.threadObjects) << "thread objects left alive";
  }

 private:
  LiveCounts before_{};
};

}  // namespace cf_core_test
