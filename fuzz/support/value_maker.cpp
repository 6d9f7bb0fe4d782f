/*
 * Builds framework values from fuzz data by recursion: VariantAt picks a kind, ArrayVariant and
 * Array make the container, and FillElement goes back to VariantAt one level deeper when the
 * elements are variants. Ref, SrefOf and MakeString hand back values nobody owns yet, so their
 * caller must put them in a variant, an array or one of the maker's lists. What a client receives
 * shares its contents with those lists, which the destructor walks, so the client must not free
 * it. Each choice draws from the one provider, so changing the order of draws changes what an
 * existing input means.
 */
#include "fuzz/support/value_maker.h"

#include <iterator>

#include "host/cf_core.h"

namespace fuzz_support {

namespace {

constexpr int kMaxDepth = 3;

// Names the standard plant knows, parts of names, and names it does not know.
constexpr const wchar_t* kNames[] = {
    L"PLANT1::PLC1",    L"PLANT1::PLC2",   L"PLANT1::Drive7", L"PLANT2::PLC1", L"PLANT2::Scanner",
    L"PLANT2::Gateway", L"PLANT1::",       L"PLANT2::",       L"PLANT1",       L"PLC1",
    L"PLANT1::Nowhere", L"",               L"::",             L"PLANT1::*",    L"PLANT?::PLC1",
    L"NOPLANT::PLC1",   L"PLANT1::PLC1 ",  L"plant1::plc1"};

// The REFs of the plant's systems and connections ({system, 20, number, 0, 0, element}).
constexpr std::uint32_t kRefs[][6] = {
    {1, 20, 1, 0, 0, 0}, {1, 20, 2, 0, 0, 0}, {1, 20, 3, 0, 0, 0}, {2, 20, 1, 0, 0, 0}, {2, 20, 2, 0, 0, 0},
    {2, 20, 3, 0, 0, 0}, {1, 0, 0, 0, 0, 0},  {2, 0, 0, 0, 0, 0},  {1, 20, 1, 0, 0, 7}, {0, 0, 0, 0, 0, 0},
    {1, 20, 99, 0, 0, 0}, {3, 20, 1, 0, 0, 0}, {1, 21, 1, 0, 0, 0}};

constexpr CFVARTYPE kElementTypes[] = {CF_VT_SREF, CF_VT_SREF,  CF_VT_SREF,  CF_VT_STRING, CF_VT_VARIANT,
                                       CF_VT_UINT32, CF_VT_INT32, CF_VT_REF};

// Must match the element sizes of the library's arrays, as Array steps through the raw data with
// it. Strings, REFs and SREFs are pointers and take the default; a new entry in kElementTypes of
// another size needs a case here and in FillElement.
std::size_t ElementSize(CFVARTYPE elementType) {
  switch (elementType) {
    case CF_VT_INT32:
    case CF_VT_UINT32:
      return sizeof(std::uint32_t);
    case CF_VT_VARIANT:
      return sizeof(CFVARIANT);
    default:
      return sizeof(void*);
  }
}

CFVARIANT Empty() {
  CFVARIANT value;
  CfVariantInit(&value);
  return value;
}

}  // namespace

ValueMaker::~ValueMaker() {
  for (CFVARIANT* value : variants_) {
    CfVariantClear(value);
    delete value;
  }
  for (CFSAFEARRAY** slot : arrays_) {
    if (*slot != nullptr) CfSafeArrayDestroy(*slot);
    delete slot;
  }
  for (CFSTR* slot : strings_) {
    CfDestroyString(*slot);
    delete slot;
  }
  for (std::uint32_t* number : numbers_) delete number;
  for (SREF sref : srefs_) CfDestroySREF(sref);
  for (CFSTR text : texts_) CfDestroyString(text);
}

CFVARIANT ValueMaker::Variant() {
  // Just the struct is copied on return: the caller's variant points at the same contents as the
  // kept one, which the destructor clears.
  CFVARIANT* kept = new CFVARIANT(VariantAt(0));
  variants_.push_back(kept);
  return *kept;
}

CFVARIANT ValueMaker::Items() {
  const CFSAFEARRAYBOUND bound{data_.ConsumeIntegralInRange<std::uint32_t>(0, 6), 0};
  CFSAFEARRAY* array = CfSafeArrayCreate(CF_VT_SREF, 1, &bound);
  void* elements = nullptr;
  if (array != nullptr && CF_SUCCEEDED(CfSafeArrayAccessData(array, &elements))) {
    for (std::uint32_t i = 0; i < bound.cElements; ++i) {
      // The two flags are opposites, so each SREF is made to carry either a REF or a name, not
      // both.
      const bool byRef = data_.ConsumeBool();
      static_cast<SREF*>(elements)[i] = SrefOf(byRef, !byRef);
    }
    CfSafeArrayUnaccessData(array);
  }
  CFVARIANT* kept = new CFVARIANT(Empty());
  kept->vt = static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | CF_VT_SREF);
  kept->parray = array;
  variants_.push_back(kept);
  return *kept;
}

SREF ValueMaker::Sref() {
  if (data_.ConsumeIntegralInRange(0, 15) == 0) return nullptr;
  SREF made = SrefOf(data_.ConsumeBool(), data_.ConsumeBool());
  srefs_.push_back(made);
  return made;
}

CFSTR ValueMaker::String() {
  if (data_.ConsumeIntegralInRange(0, 15) == 0) return nullptr;
  CFSTR made = MakeString(Name());
  texts_.push_back(made);
  return made;
}

CFVARIANT ValueMaker::VariantAt(int depth) {
  CFVARIANT value = Empty();
  // Values 8 to 15 fall to the default, which gives arrays half the range. Exhausted data yields
  // 0, the empty variant, which also ends the nesting early.
  switch (data_.ConsumeIntegralInRange(0, 15)) {
    case 0:
      return value;
    case 1:
      value.vt = data_.PickValueInArray({CF_VT_UINT32, CF_VT_INT32});
      value.ulVal = data_.ConsumeIntegral<std::uint32_t>();
      return value;
    case 2:
      value.vt = CF_VT_STRING;
      value.bstrVal = data_.ConsumeBool() ? MakeString(Name()) : nullptr;
      return value;
    case 3:
      value.vt = CF_VT_REF;
      value.refVal = Ref();
      return value;
    case 4:
      value.vt = CF_VT_SREF;
      value.srefVal = data_.ConsumeIntegralInRange(0, 7) == 0 ? nullptr : SrefOf(data_.ConsumeBool(), data_.ConsumeBool());
      return value;
    case 5: {
      // Any type word at all, with a value whose bits are 0 (so no pointer is followed).
      value.vt = data_.ConsumeIntegral<CFVARTYPE>();
      return value;
    }
    case 6:
    case 7: {
      // By reference: an array slot, a variant, a string or a number the maker keeps.
      if (depth >= kMaxDepth) return value;
      switch (data_.ConsumeIntegralInRange(0, 3)) {
        case 0: {
          const CFVARIANT target = ArrayVariant(depth + 1);
          // The array passes from the local variant to the slot, and the slot is listed even when
          // the client is given null, so the array is still destroyed.
          auto** slot = new CFSAFEARRAY*(target.parray);
          arrays_.push_back(slot);
          value.vt = static_cast<CFVARTYPE>(target.vt | CF_VT_BYREF);
          value.pparray = data_.ConsumeIntegralInRange(0, 7) == 0 ? nullptr : slot;
          return value;
        }
        case 1: {
          // Allocated on its own so that its address holds while nested calls and later values
          // make the vector grow.
          auto* target = new CFVARIANT(VariantAt(depth + 1));
          variants_.push_back(target);
          value.vt = static_cast<CFVARTYPE>(CF_VT_VARIANT | CF_VT_BYREF);
          value.pvarVal = target;
          return value;
        }
        case 2: {
          auto* slot = new CFSTR(data_.ConsumeBool() ? MakeString(Name()) : nullptr);
          strings_.push_back(slot);
          value.vt = static_cast<CFVARTYPE>(CF_VT_STRING | CF_VT_BYREF);
          value.pbstrVal = slot;
          return value;
        }
        default: {
          auto* number = new std::uint32_t(data_.ConsumeIntegral<std::uint32_t>());
          numbers_.push_back(number);
          value.vt = static_cast<CFVARTYPE>(CF_VT_UINT32 | CF_VT_BYREF);
          value.pulVal = number;
          return value;
        }
      }
    }
    default:
      return depth >= kMaxDepth ? value : ArrayVariant(depth);
  }
}

// An array variant; now and then a null array, or one whose variant type claims another
// element type than the array holds.
CFVARIANT ValueMaker::ArrayVariant(int depth) {
  CFVARIANT value = Empty();
  const CFVARTYPE elementType = data_.PickValueInArray(kElementTypes);
  CFVARTYPE claimed = elementType;
  if (data_.ConsumeIntegralInRange(0, 7) == 0) claimed = data_.PickValueInArray(kElementTypes);
  // This draw comes last and overrides the one before it. The mask drops the flag bits, so the
  // variant is still an array by value. The real element type goes to Array, so a claimed UINT32
  // may cover an array of SREFs that is itself well formed.
  if (data_.ConsumeIntegralInRange(0, 15) == 0) claimed = data_.ConsumeIntegral<CFVARTYPE>() & CF_VT_TYPEMASK;
  value.vt = static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | claimed);
  value.parray = data_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : Array(elementType, depth);
  return value;
}

CFSAFEARRAY* ValueMaker::Array(CFVARTYPE elementType, int depth) {
  // Mostly one dimension; up to three, each with its own lower bound.
  const std::uint32_t dimensions = data_.ConsumeIntegralInRange(0, 7) == 0 ? data_.ConsumeIntegralInRange(2, 3) : 1;
  std::vector<CFSAFEARRAYBOUND> bounds(dimensions);
  std::uint32_t count = 1;
  for (CFSAFEARRAYBOUND& bound : bounds) {
    // Several dimensions get at most 3 elements each, so three of them hold at most 27.
    bound.cElements = data_.ConsumeIntegralInRange<std::uint32_t>(0, dimensions == 1 ? 8 : 3);
    bound.lLbound = data_.ConsumeIntegralInRange(0, 7) == 0 ? data_.ConsumeIntegralInRange(-3, 3) : 0;
    // Extents 3, 2 and 2 give 12; one extent of 0 makes the whole array empty, and nothing is
    // filled.
    count *= bound.cElements;
  }
  CFSAFEARRAY* array = CfSafeArrayCreate(elementType, dimensions, bounds.data());
  void* elements = nullptr;
  // An array that cannot be accessed is returned unfilled, so that its owner can still free it.
  if (array == nullptr || CF_FAILED(CfSafeArrayAccessData(array, &elements))) return array;
  for (std::uint32_t i = 0; i < count; ++i) {
    FillElement(elementType, static_cast<char*>(elements) + i * ElementSize(elementType), depth);
  }
  CfSafeArrayUnaccessData(array);
  return array;
}

// Writes a new element in place; the array owns it from then on.
void ValueMaker::FillElement(CFVARTYPE elementType, void* element, int depth) {
  switch (elementType) {
    case CF_VT_SREF:
      *static_cast<SREF*>(element) =
          data_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : SrefOf(data_.ConsumeBool(), data_.ConsumeBool());
      break;
    case CF_VT_STRING:
      *static_cast<CFSTR*>(element) = data_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : MakeString(Name());
      break;
    // Depth grows just here and for by-reference targets, which is what bounds the recursion.
    case CF_VT_VARIANT:
      *static_cast<CFVARIANT*>(element) = VariantAt(depth + 1);
      break;
    case CF_VT_REF:
      *static_cast<CFREF*>(element) = Ref();
      break;
    default:
      *static_cast<std::uint32_t*>(element) = data_.ConsumeIntegral<std::uint32_t>();
      break;
  }
}

CFREF ValueMaker::Ref() {
  if (data_.ConsumeIntegralInRange(0, 15) == 0) return nullptr;
  CFREF ref = nullptr;
  CfCreateREF(&ref);
  if (ref == nullptr) return nullptr;
  // A quarter of the range gives six random parts; the rest copies a row of the table.
  if (data_.ConsumeIntegralInRange(0, 3) == 0) {
    for (std::uint32_t& part : ref->part) part = data_.ConsumeIntegral<std::uint32_t>();
  } else {
    const auto& parts = kRefs[data_.ConsumeIntegralInRange<std::size_t>(0, std::size(kRefs) - 1)];
    for (int i = 0; i < 6; ++i) ref->part[i] = parts[i];
  }
  return ref;
}

SREF ValueMaker::SrefOf(bool byRef, bool byName) {
  SREF sref = nullptr;
  CfCreateSREF(&sref);
  if (sref == nullptr) return nullptr;
  if (byRef) sref->ref = Ref();
  if (byName) sref->name = MakeString(Name());
  return sref;
}

// A name of the plant or near it, one with NULs inside, a long one, or any text.
std::wstring ValueMaker::Name() {
  switch (data_.ConsumeIntegralInRange(0, 15)) {
    case 0: {
      std::wstring text = data_.PickValueInArray(kNames);
      // The NUL lands in the middle: PLC1 becomes PL, NUL, C1, and the empty name becomes a lone
      // NUL.
      text.insert(text.size() / 2, 1, L'\0');
      return text;
    }
    case 1:
      return std::wstring(data_.ConsumeBool() ? 100000 : 300, data_.ConsumeBool() ? L'A' : L'%');
    case 2:
    case 3: {
      const std::string bytes = data_.ConsumeRandomLengthString(40);
      std::wstring text;
      // Bytes from 0x80 up become surrogates without a partner: 0x80 gives 0xD880 and 0xFF gives
      // 0xD8FF, both high ones.
      for (unsigned char byte : bytes) text.push_back(static_cast<wchar_t>(byte < 0x80 ? byte : 0xD800 + byte));
      return text;
    }
    default:
      return data_.PickValueInArray(kNames);
  }
}

CFSTR ValueMaker::MakeString(const std::wstring& text) {
  CFSTR made = nullptr;
  // The length is passed along so that a text with a NUL inside is not cut there.
  CfCreateStringLen(text.data(), static_cast<std::uint32_t>(text.size()), &made);
  return made;
}

}  // namespace fuzz_support
