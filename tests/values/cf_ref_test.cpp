/*
 * Checks CCfREF, the wrapper that owns a framework REF handle. An empty wrapper has no handle,
 * whereas one made from a null handle owns a real REF with all parts zero; both count as null.
 * Copies create handles of their own and moves pass the handle on, which the fixture's count of
 * new REFs makes visible.
 */
#include <map>

#include <gtest/gtest.h>

#include "host/cf_core.h"
#include "tests/values/live_values_test.h"
#include "values/cf_ref.h"

namespace HmiGfx {
namespace {

using RefTest = Testing::LiveValuesTest;

// The middle parts are fixed, so MakeRef(1, 6) holds 1 to 6 in order, and two keys with the same
// first part differ only in the last.
CCfREF MakeRef(std::uint32_t first, std::uint32_t last) {
  CCfREF ref;
  ref.SetParts(first, 2, 3, 4, 5, last);
  return ref;
}

TEST_F(RefTest, EmptyWrapperIsNullWithoutAHandle) {
  CCfREF empty;
  EXPECT_EQ(empty.Get(), nullptr);
  EXPECT_TRUE(empty.IsNull());
  EXPECT_EQ(empty.Part(0), 0u);
  CCfREF copy(empty);
  EXPECT_EQ(copy.Get(), nullptr) << "copying nothing gives nothing";
  EXPECT_EQ(NewRefs(), 0u);
}

TEST_F(RefTest, NullSourceGivesARealNullRef) {
  // The cast selects the constructor that takes a handle. Unlike copying an empty wrapper, it
  // creates a REF.
  CCfREF ref(static_cast<CFREF>(nullptr));
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_TRUE(ref.IsNull());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ref.Part(i), 0u);
  EXPECT_EQ(NewRefs(), 1u);

  CCfREF assigned = MakeRef(1, 6);
  assigned = static_cast<CFREF>(nullptr);
  ASSERT_NE(assigned.Get(), nullptr);
  EXPECT_TRUE(assigned.IsNull());
}

TEST_F(RefTest, SetPartsWritesInOrderAndCopiesAreOwnHandles) {
  CCfREF ref = MakeRef(1, 6);
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_FALSE(ref.IsNull());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ref.Part(i), static_cast<std::uint32_t>(i + 1));
  // An index outside 0 to 5 reads as 0 on either side.
  EXPECT_EQ(ref.Part(6), 0u);
  EXPECT_EQ(ref.Part(-1), 0u);

  CCfREF copy(ref);
  CCfREF fromHandle(ref.Get());
  CCfREF assigned;
  assigned = ref;
  for (const CCfREF* other : {&copy, &fromHandle, &assigned}) {
    EXPECT_NE(other->Get(), ref.Get());
    EXPECT_EQ(other->Part(5), 6u);
  }
  // One handle each for ref, copy, fromHandle and assigned.
  EXPECT_EQ(NewRefs(), 4u);

  // The source is the handle about to be replaced, so it must not be freed before it has been
  // copied. The parts and the number of handles must stay the same.
  ref = ref.Get();  // its own handle
  const CCfREF& itself = ref;  // self-assignment through an alias
  ref = itself;
  EXPECT_EQ(ref.Part(5), 6u);
  EXPECT_EQ(NewRefs(), 4u);

  CCfREF moved(std::move(copy));
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_EQ(moved.Part(0), 1u);
}

TEST_F(RefTest, OrdersMapKeysByTheFramework) {
  std::map<CCfREF, int> refs;
  refs[MakeRef(1, 9)] = 1;
  refs[MakeRef(1, 7)] = 2;
  // Compared by their parts and not by handle, so this replaces the value 1 and the map keeps
  // three keys.
  refs[MakeRef(1, 9)] = 3;  // equal parts: the same key
  refs[CCfREF()] = 0;
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs.begin()->first.Get(), nullptr) << "a missing handle sorts first";
  EXPECT_EQ(refs.at(MakeRef(1, 9)), 3);
  const CCfREF low = MakeRef(1, 7);
  const CCfREF high = MakeRef(1, 9);
  // Exactly one direction must hold; which of the two sorts first is left to the framework.
  EXPECT_NE(low < high, high < low);
}

// The toolkit fills a REF in place through the slot.
TEST_F(RefTest, SlotReceivesAHandleThatTheWrapperThenOwns) {
  // The wrapper is empty here, so filling the slot overwrites no handle that would then be lost.
  CCfREF ref;
  ASSERT_EQ(CfCreateREF(&ref.Slot()), CF_S_OK);
  EXPECT_NE(ref.Get(), nullptr);
  EXPECT_EQ(NewRefs(), 1u);
}

}  // namespace
}  // namespace HmiGfx
