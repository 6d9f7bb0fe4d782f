// System designations into host system ids.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/resolution/vant_helper_fixture.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;

constexpr std::uint32_t kAlreadyThere = 99;

std::vector<std::uint32_t> Numbers(const DynVar& list) {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const auto* number = dynamic_cast<const UIntegerVar*>(list.getAt(i));
    numbers.push_back(number != nullptr ? number->value() : 0xDEADu);
  }
  return numbers;
}

TEST_F(VantHelperTest, SystemIdsToHostList) {
  struct Case {
    const char* name;
    std::function<CCfVariant()> systems;
    CFRESULT result;
    std::vector<std::uint32_t> appended;
  };
  const std::vector<Case> cases = {
      {"no designation", [] { return CCfVariant(); }, 0, {}},
      {"a number designates nothing", [] { return CCfVariant(7u); }, 0, {}},
      {"reference", [] { return Single(RefItem({7, 0, 0, 0, 0, 0})); }, 0, {7}},
      {"system name gets its colons", [] { return Single(NameItem(kPlant2)); }, 0, {kPlant2Id}},
      {"unknown system keeps its place", [] { return Single(NameItem("NOPE")); }, 0, {0}},
      {"null references are not skipped",
       [] { return ArrayOf({RefItem(kNullWords), RefItem({7, 0, 0, 0, 0, 0}), RefItem(SystemRef(kPlant1Id))}); },
       0,
       {0, 7, kPlant1Id}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    DynVar hostList;
    hostList.append(UIntegerVar(kAlreadyThere));
    EXPECT_EQ(Helper().GfxSystemIds2HmiSystemIdArray(testCase.systems().Get(), hostList), testCase.result);
    std::vector<std::uint32_t> expected{kAlreadyThere};
    expected.insert(expected.end(), testCase.appended.begin(), testCase.appended.end());
    EXPECT_EQ(Numbers(hostList), expected);
  }
  for (const std::string& text : Texts()) EXPECT_EQ(text.find("Precondition"), std::string::npos) << text;
}

TEST_F(VantHelperTest, SystemIdsPassAResolverFailureOn) {
  DynVar hostList;
  EXPECT_EQ(Helper().GfxSystemIds2HmiSystemIdArray(Single(EmptyItem()).Get(), hostList), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(hostList.size(), 0u);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Precondition unsatisfied. Function: "
                                              "HmiGfx::CVantHelper::GfxSystemIds2HmiSystemIdArray, Condition: "
                                              "CF_SUCCEEDED(result). Will return result"});
}

}  // namespace
}  // namespace HmiGfx::Testing
