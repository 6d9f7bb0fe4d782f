// ValueMaker: framework values as a careless or hostile client passes them, drawn from fuzz
// data: any variant type, arrays of any element type, nested, mistyped (the variant claims
// another element type than its array holds), by reference, of several dimensions, null
// arrays, SREFs with a REF, a name, both or neither, names of the plant and unknown ones,
// strings with NULs or of 100 000 characters, null pointers. Every value stays valid for the
// maker's life (so that by-reference values can be passed) and is freed at its end; the
// client's values belong to the client, so a module that keeps one beyond its call reads freed
// memory. Not thread-safe: one maker per thread.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/cf_types.h"

namespace fuzz_support {

class ValueMaker {
 public:
  explicit ValueMaker(FuzzedDataProvider& data) : data_(data) {}
  ~ValueMaker();
  ValueMaker(const ValueMaker&) = delete;
  ValueMaker& operator=(const ValueMaker&) = delete;

  // A variant of any kind; mostly arrays of items, since that is what most operations take.
  CFVARIANT Variant();
  // An item list that the module should take: SREFs by REF or name of the plant, some unknown.
  CFVARIANT Items();
  // An SREF, null now and then.
  SREF Sref();
  // A framework string, null now and then.
  CFSTR String();

 private:
  CFVARIANT VariantAt(int depth);
  CFVARIANT ArrayVariant(int depth);
  CFSAFEARRAY* Array(CFVARTYPE elementType, int depth);
  void FillElement(CFVARTYPE elementType, void* element, int depth);
  CFREF Ref();
  SREF SrefOf(bool byRef, bool byName);
  std::wstring Name();
  CFSTR MakeString(const std::wstring& text);

  FuzzedDataProvider& data_;
  std::vector<CFVARIANT*> variants_;  // owned: the top-level values and by-reference targets
  std::vector<CFSAFEARRAY**> arrays_;  // owned: by-reference array slots
  std::vector<CFSTR*> strings_;       // owned: by-reference string slots
  std::vector<std::uint32_t*> numbers_;
  std::vector<SREF> srefs_;           // owned: SREF arguments
  std::vector<CFSTR> texts_;          // owned: string arguments
};

}  // namespace fuzz_support
