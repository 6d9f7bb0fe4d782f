// Runtime values to framework variants and arrays. Each result is rendered as text
// ("u:7", "s:text", "r:1.2.3.4.5.6", "a50[s:a,s:b]") so that the cases read as a table;
// the renderer also checks the shape every array must have (one dimension, lower bound 0).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"
#include "tests/platform_toolkit/live_values_fixture.h"

namespace {

constexpr std::uint32_t kLanguage = 1033;

// Owns a variant for the length of a test.
struct ScopedVariant {
  // Starts the variant as empty, which the converters demand of their output. The destructor frees
  // the result at the end of the scope, before the fixture compares the live counts in TearDown.
  ScopedVariant() { CfVariantInit(&value); }
  ~ScopedVariant() { CfVariantClear(&value); }
  CFVARIANT value;
};

// Declared ahead because rendering is recursive: a variant may hold an array whose elements are
// variants again.
std::wstring RenderVariant(const CFVARIANT& variant);

// Takes the length from the framework string instead of searching for a terminator, so the whole
// string is rendered.
std::wstring RenderText(CFSTR text) { return L"s:" + std::wstring(text, CfStringLen(text)); }

// Writes the parts in decimal, so the element id 0x80115 appears as 524565 in the expected texts.
std::wstring RenderRef(CFREF ref) {
  std::wstring text = L"r:";
  for (int index = 0; index < 6; ++index) text += (index ? L"." : L"") + std::to_wstring(ref->part[index]);
  return text;
}

// Reads element index as a deep copy, renders it and frees the copy.
std::wstring RenderElement(const CFSAFEARRAY* array, CFVARTYPE elementType, std::int32_t index) {
  // The element type decides what CfSafeArrayGetElement writes through the pointer: a number, a
  // string pointer or a whole variant. The buffer passed has to match it.
  if (elementType == CF_VT_UINT32) {
    std::uint32_t number = 0;
    EXPECT_EQ(CfSafeArrayGetElement(array, &index, &number), CF_S_OK);
    return L"u:" + std::to_wstring(number);
  }
  if (elementType == CF_VT_STRING) {
    CFSTR text = nullptr;
    EXPECT_EQ(CfSafeArrayGetElement(array, &index, &text), CF_S_OK);
    std::wstring rendered = RenderText(text);
    // The element was handed out as a copy of its own, so it is freed here; the array keeps its
    // string.
    CfDestroyString(text);
    return rendered;
  }
  // Remaining types are read as variants. ScopedVariant frees the copy after the return value has
  // been built.
  ScopedVariant element;
  EXPECT_EQ(CfSafeArrayGetElement(array, &index, &element.value), CF_S_OK);
  return RenderVariant(element.value);
}

// Renders the type number and then the elements. In the expected texts a8 holds numbers, a50
// strings and a48 variants.
std::wstring RenderArray(const CFSAFEARRAY* array, CFVARTYPE elementType) {
  CFVARTYPE stored = 0;
  EXPECT_EQ(CfSafeArrayGetVartype(array, &stored), CF_S_OK);
  // The type is kept in two places, in the array and in the type bits of the variant around it,
  // and the two must agree.
  EXPECT_EQ(stored, elementType);
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  EXPECT_EQ(CfSafeArrayGetBounds(array, &dimensions, &bounds), CF_S_OK);
  // Returns before bounds[0] is read, since the code below handles exactly one dimension.
  if (dimensions != 1 || bounds == nullptr) return L"not one-dimensional";
  EXPECT_EQ(bounds[0].lLbound, 0);
  std::wstring text = L"a" + std::to_wstring(elementType) + L"[";
  for (std::uint32_t index = 0; index < bounds[0].cElements; ++index) {
    text += (index ? L"," : L"") + RenderElement(array, elementType, static_cast<std::int32_t>(index));
  }
  return text + L"]";
}

std::wstring RenderVariant(const CFVARIANT& variant) {
  // Tested before the switch, because an array's vt combines this flag with the element type and
  // would match none of the cases.
  if (variant.vt & CF_VT_SAFEARRAY) {
    return RenderArray(variant.parray, static_cast<CFVARTYPE>(variant.vt & CF_VT_TYPEMASK));
  }
  switch (variant.vt) {
    case CF_VT_EMPTY: return L"empty";
    case CF_VT_UINT32: return L"u:" + std::to_wstring(variant.ulVal);
    case CF_VT_STRING: return RenderText(variant.bstrVal);
    case CF_VT_REF: return RenderRef(variant.refVal);
    // Turns an unexpected type into text, so the failed comparison shows its number.
    default: return L"type " + std::to_wstring(variant.vt);
  }
}

using Build = std::function<Variable*()>;

DynVar ListOf(std::vector<Variable*> items) {
  DynVar list;
  for (Variable* item : items) list.append(item);
  return list;
}

// Gives a heap copy of a local list, so that a list can serve as a row's value or as an item of
// another list.
Variable* NewList(std::vector<Variable*> items) { return ListOf(std::move(items)).clone(); }

// Supplies a value that the toolkit refuses, for the rows about unsupported values.
Variable* NewMapping() {
  auto* map = new MappingVar;
  map->setAt(TextVar("key"), TextVar("value"));
  return map;
}

struct Case {
  const char* name;
  // A function instead of a finished value, so each row makes its object only when its turn comes
  // and the loop's unique_ptr frees it.
  Build build;
  std::wstring expected;
};

using ValueConversionTest = LiveValuesTest;

TEST_F(ValueConversionTest, ValuesBecomeVariants) {
  // The short -2 is widened with its sign to 0xFFFFFFFE, which reads as 4294967294 unsigned.
  // AnyTypeVar leaves no trace in the result: even two layers around a number give plain "u:1".
  const std::vector<Case> cases = {
      {"uint", [] { return new UIntegerVar(7); }, L"u:7"},
      {"uint max", [] { return new UIntegerVar(0xFFFFFFFFu); }, L"u:4294967295"},
      {"short", [] { return new ShortVar(300); }, L"u:300"},
      {"negative short, sign-extended", [] { return new ShortVar(-2); }, L"u:4294967294"},
      {"text", [] { return new TextVar("Stra\xC3\x9F" "e \xF0\x9F\x98\x80"); }, L"s:Stra\u00DFe \U0001F600"},
      {"empty text", [] { return new TextVar(); }, L"s:"},
      {"identifier", [] { return new PerixIdentifierVar({3, 20, 7, 0, 0, 0x80115}); }, L"r:3.20.7.0.0.524565"},
      {"empty any", [] { return new AnyTypeVar(); }, L"empty"},
      {"any holding text", [] { return new AnyTypeVar(new TextVar("x")); }, L"s:x"},
      {"any holding any", [] { return new AnyTypeVar(new AnyTypeVar(new UIntegerVar(1))); }, L"u:1"},
      {"list", [] { return NewList({new UIntegerVar(1), new UIntegerVar(2)}); }, L"a8[u:1,u:2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Variable> value(c.build());
    ScopedVariant out;
    ASSERT_EQ(CVantToolkit::HmiVariant2CfVariant(*value, &out.value, kLanguage), CF_S_OK);
    EXPECT_EQ(RenderVariant(out.value), c.expected);
  }
}

TEST_F(ValueConversionTest, ListsBecomeArraysOfTheirElementType) {
  // Only lists made up entirely of UIntegerVar or entirely of TextVar get a typed array. Mixed
  // lists, empty lists, shorts and AnyTypeVar items give an array of variants, even where the item
  // itself renders as "u:5". A nested list is typed on its own, so a50 can sit inside a48.
  const std::vector<Case> cases = {
      {"empty list", [] { return NewList({}); }, L"a48[]"},
      {"numbers", [] { return NewList({new UIntegerVar(1), new UIntegerVar(0), new UIntegerVar(3)}); }, L"a8[u:1,u:0,u:3]"},
      {"texts", [] { return NewList({new TextVar("a"), new TextVar("\xC3\xA9")}); }, L"a50[s:a,s:\u00E9]"},
      {"number and text", [] { return NewList({new UIntegerVar(1), new TextVar("a")}); }, L"a48[u:1,s:a]"},
      {"shorts", [] { return NewList({new ShortVar(5)}); }, L"a48[u:5]"},
      {"any holding a number", [] { return NewList({new AnyTypeVar(new UIntegerVar(5))}); }, L"a48[u:5]"},
      {"empty any", [] { return NewList({new AnyTypeVar()}); }, L"a48[empty]"},
      {"identifiers", [] { return NewList({new PerixIdentifierVar({1, 2, 3, 4, 5, 6})}); }, L"a48[r:1.2.3.4.5.6]"},
      {"nested list",
       [] { return NewList({new TextVar("a"), NewList({new TextVar("b"), new TextVar("c")})}); },
       L"a48[s:a,a50[s:b,s:c]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Variable> value(c.build());
    ScopedVariant out;
    // The cast to a reference throws std::bad_cast for a value that is not a list, so the rows
    // here must all be built with NewList.
    ASSERT_EQ(CVantToolkit::HmiDynArray2CfSafeArray(dynamic_cast<const DynVar&>(*value), &out.value, kLanguage),
              CF_S_OK);
    EXPECT_EQ(RenderVariant(out.value), c.expected);
  }
}

// A value with no framework form is refused as a whole, even deep inside a list, and
// whatever was built on the way is freed (the fixture checks the live counts).
TEST_F(ValueConversionTest, UnsupportedValuesAreRefusedAndLeaveTheVariantEmpty) {
  // The unsupported item comes last in the list rows, so earlier items may already have been
  // converted when the refusal happens. The expected text stays empty because these rows check the
  // result code and the variant instead.
  const std::vector<Case> cases = {
      {"mapping", NewMapping, L""},
      {"uuid", [] { return new UuidVar(); }, L""},
      {"any holding a mapping", [] { return new AnyTypeVar(NewMapping()); }, L""},
      {"list with a mapping last", [] { return NewList({new TextVar("a"), new TextVar("b"), NewMapping()}); }, L""},
      {"uuid in a nested list", [] { return NewList({new UIntegerVar(1), NewList({new TextVar("a"), new UuidVar()})}); }, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Variable> value(c.build());
    ScopedVariant out;
    EXPECT_EQ(CVantToolkit::HmiVariant2CfVariant(*value, &out.value, kLanguage), CF_R_INVALID_ARGUMENTS);
    EXPECT_EQ(out.value.vt, CF_VT_EMPTY);
    // The payload must be zero as well as the type, so no pointer to something already freed is
    // left behind.
    EXPECT_EQ(out.value.raw, 0u);
    // List rows also go through the list entry point. The same output can be used again because
    // the first refusal left it empty.
    if (const auto* list = dynamic_cast<const DynVar*>(value.get())) {
      EXPECT_EQ(CVantToolkit::HmiDynArray2CfSafeArray(*list, &out.value, kLanguage), CF_R_INVALID_ARGUMENTS);
      EXPECT_EQ(out.value.vt, CF_VT_EMPTY);
    }
  }
}

TEST_F(ValueConversionTest, TheOutputMustBeThereAndEmpty) {
  const UIntegerVar number(1);
  const DynVar list = ListOf({new TextVar("a")});
  // A missing output and an occupied one have different codes: CF_R_INVALID_POINTER for null,
  // CF_R_INVALID_ARGUMENTS for a variant that already holds something.
  EXPECT_EQ(CVantToolkit::HmiVariant2CfVariant(number, nullptr, kLanguage), CF_R_INVALID_POINTER);
  EXPECT_EQ(CVantToolkit::HmiDynArray2CfSafeArray(list, nullptr, kLanguage), CF_R_INVALID_POINTER);

  ScopedVariant occupied;
  occupied.value.vt = CF_VT_UINT32;
  occupied.value.ulVal = 5;
  EXPECT_EQ(CVantToolkit::HmiVariant2CfVariant(number, &occupied.value, kLanguage), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(CVantToolkit::HmiDynArray2CfSafeArray(list, &occupied.value, kLanguage), CF_R_INVALID_ARGUMENTS);
  // A refused call leaves the occupied variant as it was, so its owner can still use and clear it.
  EXPECT_EQ(RenderVariant(occupied.value), L"u:5");
}

}  // namespace
