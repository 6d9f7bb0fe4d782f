// Value semantics of the runtime's variable classes: deep copies, equality that respects
// the dynamic type, map keys replaced in place, identifier validity.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/hmi_interfaces.h"
#include "host/hmi_variables.h"

namespace {

// The index must lie inside the list, as getAt gives null past the end. An item of another type
// makes the reference cast throw std::bad_cast, which fails the test.
const TextVar& TextAt(const DynVar& list, std::uint32_t index) {
  return dynamic_cast<const TextVar&>(*list.getAt(index));
}

// Gives the list {1, {"inner"}}. Each call builds it anew, so it serves both as the value to copy
// and as the expected content later. Appending by reference copies, so the local inner list may go
// out of scope.
DynVar NestedList() {
  DynVar inner;
  inner.append(TextVar("inner"));
  DynVar outer;
  outer.append(UIntegerVar(1));
  outer.append(inner);
  return outer;
}

TEST(DynVarTest, CopiesAreDeepAtEveryLevel) {
  DynVar original = NestedList();
  DynVar copy(original);
  DynVar assigned;
  assigned = original;
  DynVar cloned_holder;  // holds a clone of the whole list
  cloned_holder.append(original.clone());  // takes ownership of the clone

  auto* inner = dynamic_cast<DynVar*>(original.getAt(1));
  ASSERT_NE(inner, nullptr);
  // Changes only the nested list of the original, which now has two items. A copy that shared the
  // nested list would show two as well instead of one.
  inner->append(TextVar("added later"));

  // The same value reached in three ways: copy constructor, assignment and clone.
  const std::vector<const DynVar*> others = {&copy, &assigned, dynamic_cast<const DynVar*>(cloned_holder.getAt(0))};
  for (const DynVar* other : others) {
    ASSERT_NE(other, nullptr);
    const auto* other_inner = dynamic_cast<const DynVar*>(other->getAt(1));
    ASSERT_NE(other_inner, nullptr);
    EXPECT_NE(other_inner, inner);
    EXPECT_EQ(other_inner->size(), 1u);
    EXPECT_TRUE(*other == NestedList());
    EXPECT_FALSE(*other == original);
  }
}

TEST(DynVarTest, AppendGetAtAndMove) {
  DynVar list;
  // The cast selects the overload that takes a pointer. The null adds no item, so the size below
  // is 2 and not 3.
  list.append(static_cast<Variable*>(nullptr));  // ignored
  // The pointer overload takes ownership of the object, while the reference overload used next
  // stores a copy, as the address comparison below confirms.
  list.append(new TextVar("owned"));
  const TextVar text("copied");
  list.append(text);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(TextAt(list, 0).utf8(), "owned");
  EXPECT_EQ(TextAt(list, 1).utf8(), "copied");
  EXPECT_NE(list.getAt(1), &text);
  // Index 2 is the first past the end and 0xFFFFFFFF the largest possible; both give null instead
  // of an error.
  EXPECT_EQ(list.getAt(2), nullptr);
  EXPECT_EQ(std::as_const(list).getAt(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(std::distance(list.cbegin(), list.cend()), 2);

  const Variable* first = list.getAt(0);
  DynVar moved(std::move(list));
  // The same address means that the list handed over its items instead of cloning them, so
  // pointers to items stay valid across a move.
  EXPECT_EQ(moved.getAt(0), first);  // moving keeps the items themselves
  moved.clear();
  EXPECT_EQ(moved.size(), 0u);
  EXPECT_TRUE(moved == DynVar());
}

TEST(MappingVarTest, SetAtReplacesThePresentKeyAndKeepsItsPlace) {
  MappingVar map;
  map.setAt(TextVar("address"), TextVar("10.0.0.1"));
  map.setAt(TextVar("port"), UIntegerVar(102));
  map.setAt(UIntegerVar(7), TextVar("a number key is another key"));
  // The key is already present, so its value is replaced in the first entry and the size stays 3.
  // Adding it at the end would give 4 entries or move the address behind the port.
  map.setAt(TextVar("address"), TextVar("10.0.0.2"));

  ASSERT_EQ(map.size(), 3u);
  EXPECT_TRUE(*map.entries()[0].first == TextVar("address"));
  EXPECT_TRUE(*map.entries()[0].second == TextVar("10.0.0.2"));
  EXPECT_TRUE(*map.entries()[1].second == UIntegerVar(102));
  EXPECT_TRUE(*map.entries()[2].first == UIntegerVar(7));
}

TEST(MappingVarTest, CopiesAreDeepAndCompareByContent) {
  MappingVar map;
  map.setAt(TextVar("k"), TextVar("v"));
  MappingVar copy(map);
  // clone returns a raw pointer that the caller owns.
  std::unique_ptr<MappingVar> cloned(map.clone());
  EXPECT_TRUE(copy == map);
  EXPECT_TRUE(*cloned == map);
  EXPECT_NE(copy.entries()[0].second.get(), map.entries()[0].second.get());

  // Changes the value under an existing key; the copy must keep the old text until it is assigned
  // again.
  map.setAt(TextVar("k"), TextVar("changed"));
  EXPECT_FALSE(copy == map);
  EXPECT_TRUE(*copy.entries()[0].second == TextVar("v"));
  copy = map;
  EXPECT_TRUE(copy == map);
}

TEST(AnyTypeVarTest, ClonesItsValue) {
  AnyTypeVar empty;
  EXPECT_EQ(empty.value(), nullptr);
  // The holder takes ownership of the object passed in, so the test does not delete it.
  AnyTypeVar holder(new TextVar("held"));
  AnyTypeVar copy(holder);
  ASSERT_NE(copy.value(), nullptr);
  EXPECT_NE(copy.value(), holder.value());
  EXPECT_TRUE(copy == holder);
  EXPECT_FALSE(copy == empty);
  EXPECT_TRUE(AnyTypeVar() == empty);

  // Assigning an empty holder has to drop the value held before, not merely leave it in place.
  copy = empty;
  EXPECT_EQ(copy.value(), nullptr);
  std::unique_ptr<AnyTypeVar> cloned(holder.clone());
  ASSERT_NE(cloned->value(), nullptr);
  EXPECT_NE(cloned->value(), holder.value());
  EXPECT_TRUE(*cloned->value() == TextVar("held"));
}

// Every value against every other: equal only to itself and to a value of the same type
// with the same content, never to a different type that holds "the same" number or text.
TEST(VariableEqualityTest, SameTypeAndContentOnly) {
  struct Row {
    std::string name;
    std::unique_ptr<Variable> value;
  };
  std::vector<Row> rows;
  // Takes ownership of the raw pointer, so every row is freed together with the vector.
  auto add = [&rows](std::string name, Variable* value) { rows.push_back({std::move(name), std::unique_ptr<Variable>(value)}); };
  add("uint 5", new UIntegerVar(5));
  add("uint 6", new UIntegerVar(6));
  add("short 5", new ShortVar(5));
  add("short -5", new ShortVar(-5));
  add("text 5", new TextVar("5"));
  add("text empty", new TextVar());
  // Both identifiers contain a single 5, one in the first part and one in the last, so comparison
  // has to respect the position.
  add("identifier 5", new PerixIdentifierVar({5, 0, 0, 0, 0, 0}));
  add("identifier element 5", new PerixIdentifierVar({0, 0, 0, 0, 0, 5}));
  add("uuid zero", new UuidVar());
  add("uuid connection", new UuidVar(Hmi::IID_IHmiConnection));
  add("any empty", new AnyTypeVar());
  // A wrapped number must equal neither the bare number nor a wrapper around a short of the same
  // value.
  add("any uint 5", new AnyTypeVar(new UIntegerVar(5)));
  add("any short 5", new AnyTypeVar(new ShortVar(5)));
  add("list empty", new DynVar());
  DynVar one_uint;
  one_uint.append(UIntegerVar(5));
  // Rows own their values, so a clone is handed over and not the address of the local list.
  add("list uint 5", one_uint.clone());
  DynVar one_short;
  one_short.append(ShortVar(5));
  add("list short 5", one_short.clone());
  add("map empty", new MappingVar());
  MappingVar map;
  map.setAt(TextVar("5"), UIntegerVar(5));
  add("map 5", map.clone());

  for (std::size_t a = 0; a < rows.size(); ++a) {
    // The clone is a separate object, so equality with it cannot come from comparing addresses.
    std::unique_ptr<Variable> twin(rows[a].value->clone());
    SCOPED_TRACE(rows[a].name);
    EXPECT_TRUE(*rows[a].value == *twin);
    EXPECT_FALSE(*rows[a].value != *twin);
    // Goes through both orders of each pair, 18 * 17 = 306 comparisons, so an equality that holds
    // in one direction only would be caught.
    for (std::size_t b = 0; b < rows.size(); ++b) {
      if (a == b) continue;
      SCOPED_TRACE("against " + rows[b].name);
      EXPECT_FALSE(*rows[a].value == *rows[b].value);
    }
  }
}

TEST(PerixIdentifierVarTest, ValidWhenAnyPartIsNonZero) {
  for (int index = 0; index < PerixIdentifierVar::kParts; ++index) {
    SCOPED_TRACE(index);
    // A fresh identifier in each round has all parts zero, so the one part set next is solely
    // responsible for the change.
    PerixIdentifierVar identifier;
    EXPECT_FALSE(identifier.isTrue());
    identifier.setPart(index, 1);
    EXPECT_TRUE(identifier.isTrue());
  }
  PerixIdentifierVar identifier({3, 20, 7, 0, 0, 0});
  // 0x80115 does not fit into 16 bits, so a truncated element id would be noticed. It is stored in
  // the part at kElementPart and must leave the neighbouring parts alone.
  identifier.setElementID(0x80115);
  EXPECT_EQ(identifier.elementID(), 0x80115u);
  EXPECT_EQ(identifier.part(PerixIdentifierVar::kElementPart), 0x80115u);
  EXPECT_EQ(identifier.part(2), 7u);
}

TEST(InterfaceIdsTest, AllDistinct) {
  const std::vector<const UuidVar*> ids = {
      &Hmi::IID_IHmiUnknown,           &Hmi::IID_IHmiConnection,         &Hmi::IID_IName,
      &Hmi::IID_ITagValue,             &Hmi::IID_IHmiConnectionReadReply, &Hmi::IID_IHmiConnectionCommandReply,
      &Hmi::IID_IHmiConnectionWriteReply, &Hmi::IID_INameReadReply,      &Hmi::IID_ITagValueNotification,
      &Hmi::IID_ITagSubscription};
  // Starting at a + 1 compares each pair once, 45 pairs for the ten ids. Each id must also differ
  // from the default UuidVar, or an unset id would match it.
  for (std::size_t a = 0; a < ids.size(); ++a) {
    EXPECT_FALSE(*ids[a] == UuidVar()) << a;
    for (std::size_t b = a + 1; b < ids.size(); ++b) EXPECT_FALSE(*ids[a] == *ids[b]) << a << " " << b;
  }
}

}  // namespace
