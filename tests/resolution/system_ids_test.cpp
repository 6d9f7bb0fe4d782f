// System designations into host system ids.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/resolution/vant_helper_fixture.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;

// Stands in the host list before each call, which tells appending to the list apart from replacing
// its content.
constexpr std::uint32_t kAlreadyThere = 99;

std::vector<std::uint32_t> Numbers(const DynVar& list) {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const auto* number = dynamic_cast<const UIntegerVar*>(list.getAt(i));
    // An entry that is not a UIntegerVar shows up as 0xDEAD in the comparison instead of ending
    // the test on a null pointer.
    numbers.push_back(number != nullptr ? number->value() : 0xDEADu);
  }
  return numbers;
}

TEST_F(VantHelperTest, SystemIdsToHostList) {
  struct Case {
    const char* name;
    // A function rather than a ready variant, so each case builds its input only when it runs.
    std::function<CCfVariant()> systems;
    CFRESULT result;
    std::vector<std::uint32_t> appended;
    std::uint32_t unknown = 0;            // designations that named no system
    std::vector<std::string> unresolved;  // their names
  };
  const std::vector<Case> cases = {
      {"no designation", [] { return CCfVariant(); }, 0, {}, 0, {}},
      {"a number designates nothing", [] { return CCfVariant(7u); }, 0, {}, 0, {}},
      {"reference", [] { return Single(RefItem({7, 0, 0, 0, 0, 0})); }, 0, {7}, 0, {}},
      {"system name gets its colons", [] { return Single(NameItem(kPlant2)); }, 0, {kPlant2Id}, 0, {}},
      // An id 0 in its place would select every system.
      {"unknown system adds no id", [] { return Single(NameItem("NOPE")); }, 0, {}, 1, {"NOPE::"}},
      {"designations of no system are left out",
       [] {
         // Of these four, the null REF and the one whose first word is 0 name no system and raise
         // the count to 2. The others add 7 and kPlant1Id, in the order given. Having no names,
         // the rejected ones leave nothing in the unresolved map.
         return ArrayOf({RefItem(kNullWords), RefItem({7, 0, 0, 0, 0, 0}), RefItem({0, 5, 0, 0, 0, 0}),
                         RefItem(SystemRef(kPlant1Id))});
       },
       0,
       {7, kPlant1Id},
       2,
       {}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    DynVar hostList;
    hostList.append(UIntegerVar(kAlreadyThere));
    UnresolvedNamesMap unresolved;
    std::uint32_t unknown = 0;
    // The temporary variant lives until the end of this whole expression, so what Get() returns
    // stays valid during the call.
    EXPECT_EQ(Helper().GfxSystemIds2HmiSystemIdArray(testCase.systems().Get(), hostList, unresolved, unknown),
              testCase.result);
    std::vector<std::uint32_t> expected{kAlreadyThere};
    expected.insert(expected.end(), testCase.appended.begin(), testCase.appended.end());
    EXPECT_EQ(Numbers(hostList), expected);
    EXPECT_EQ(unknown, testCase.unknown);
    std::vector<std::string> names;
    for (const auto& [name, ref] : unresolved) names.push_back(name.ToUtf8());
    EXPECT_EQ(names, testCase.unresolved);
  }
  // Unknown designations are ordinary input: they are counted, the call still returns 0, and no
  // precondition report may appear in any of the cases above.
  for (const std::string& text : Texts()) EXPECT_EQ(text.find("Precondition"), std::string::npos) << text;
}

// An item with neither name nor REF makes the resolver itself fail, unlike an unknown name. The
// code must come back unchanged, the host list must stay empty, and exactly one report must be
// traced.
TEST_F(VantHelperTest, SystemIdsPassAResolverFailureOn) {
  DynVar hostList;
  UnresolvedNamesMap unresolved;
  std::uint32_t unknown = 0;
  EXPECT_EQ(Helper().GfxSystemIds2HmiSystemIdArray(Single(EmptyItem()).Get(), hostList, unresolved, unknown),
            CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(hostList.size(), 0u);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Precondition unsatisfied. Function: "
                                              "HmiGfx::CVantHelper::GfxSystemIds2HmiSystemIdArray, Condition: "
                                              "CF_SUCCEEDED(result). Will return result"});
}

}  // namespace
}  // namespace HmiGfx::Testing
