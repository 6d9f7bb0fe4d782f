// Identifiers and REFs: all six parts both ways, REFs created only when the slot is empty,
// and an identifier with element id 0 naming the same REF as its connection.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"
#include "tests/platform_toolkit/live_values_fixture.h"

namespace {

using Parts = std::array<std::uint32_t, PerixIdentifierVar::kParts>;

// Copies the six parts out of the REF so that they can be compared and printed as one array, even
// after the REF has changed.
Parts PartsOf(CFREF ref) {
  Parts parts{};
  for (std::size_t index = 0; index < parts.size(); ++index) parts[index] = ref->part[index];
  return parts;
}

using IdentifierConversionTest = LiveValuesTest;

TEST_F(IdentifierConversionTest, AllSixPartsMakeTheRoundTrip) {
  // The row 1 to 6 would reveal two swapped parts, and the last row would reveal a part that is
  // narrowed or treated as signed on the way.
  const std::vector<Parts> cases = {
      {0, 0, 0, 0, 0, 0},
      {3, 20, 7, 0, 0, 0},
      {3, 20, 7, 0, 0, 0x80115},
      {1, 2, 3, 4, 5, 6},
      {0xFFFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 1, 0xFFFFFFFFu},
  };
  for (const Parts& parts : cases) {
    SCOPED_TRACE(testing::PrintToString(parts));
    // A null slot asks HmiRef2CfRef to create the REF, which the test then owns and must destroy.
    CFREF ref = nullptr;
    ASSERT_EQ(CVantToolkit::HmiRef2CfRef(PerixIdentifierVar(parts), ref), CF_S_OK);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(PartsOf(ref), parts);

    // Starts with nines, so a part that the conversion fails to write would show up in the
    // comparison.
    PerixIdentifierVar back({9, 9, 9, 9, 9, 9});
    EXPECT_EQ(CVantToolkit::CfRef2HmiRef(ref, back), CF_S_OK);
    EXPECT_TRUE(back == PerixIdentifierVar(parts));
    CfDestroyREF(ref);
  }
}

TEST_F(IdentifierConversionTest, AnExistingRefIsOverwrittenInPlace) {
  CFREF ref = nullptr;
  ASSERT_EQ(CVantToolkit::HmiRef2CfRef(PerixIdentifierVar({1, 2, 3, 4, 5, 6}), ref), CF_S_OK);
  const CFREF first = ref;
  // Taken after the first conversion, so the count already includes this REF and must not move
  // when the slot is reused.
  const std::uint32_t live = cf_core_standin::LiveRefs();
  ASSERT_EQ(CVantToolkit::HmiRef2CfRef(PerixIdentifierVar({7, 0, 0, 0, 0, 0}), ref), CF_S_OK);
  EXPECT_EQ(ref, first);
  EXPECT_EQ(cf_core_standin::LiveRefs(), live);
  // The zeros matter: 2 to 6 from the first identifier must be overwritten too, not just the first
  // part.
  EXPECT_EQ(PartsOf(ref), (Parts{7, 0, 0, 0, 0, 0}));
  CfDestroyREF(ref);
}

// A null REF is not an error. The call succeeds and clears the identifier, which starts out filled
// so that keeping its old parts would be noticed.
TEST_F(IdentifierConversionTest, ANullRefGivesTheInvalidIdentifier) {
  PerixIdentifierVar identifier({3, 20, 7, 1, 1, 0x80115});
  EXPECT_EQ(CVantToolkit::CfRef2HmiRef(nullptr, identifier), CF_S_OK);
  EXPECT_FALSE(identifier.isTrue());
}

TEST_F(IdentifierConversionTest, ElementIdZeroGivesTheConnectionsRef) {
  PerixIdentifierVar element({3, 20, 7, 0, 0, 0x80115});
  // Leaves 3.20.7.0.0.0, the same parts as the connection identifier below.
  element.setElementID(0);
  CFREF fromElement = nullptr;
  CFREF fromConnection = nullptr;
  CVantToolkit::HmiRef2CfRef(element, fromElement);
  CVantToolkit::HmiRef2CfRef(PerixIdentifierVar({3, 20, 7, 0, 0, 0}), fromConnection);
  // CFREFLess tells only whether one REF sorts before the other, so equality needs a 0 in both
  // directions.
  EXPECT_EQ(CFREFLess(fromElement, fromConnection), 0);
  EXPECT_EQ(CFREFLess(fromConnection, fromElement), 0);
  CfDestroyREF(fromElement);
  CfDestroyREF(fromConnection);
}

}  // namespace
