/*
 * Brackets each command test with two counts of the live framework values and events. SetUp takes
 * the first once the base fixture, the trace settings and the capture are in place. TearDown takes
 * the second after the callbacks have dropped their recorded copies and the base fixture is down,
 * and expects both to be equal. The static functions build the items and expected texts for the
 * tests.
 */
#include "tests/commands/command_fixture.h"

#include <ostream>
#include <string>

#include "host/cf_core.h"
#include "platform/foundation/foundation_control.h"
#include "platform/framework_core/framework_core_control.h"
#include "values/cf_safe_array.h"

namespace HmiGfx::Testing {

LiveValues LiveValues::Now() {
  return {cf_core_standin::LiveStrings(), cf_core_standin::LiveRefs(), cf_core_standin::LiveSrefs(),
          cf_core_standin::LiveArrays(), norv_standin::LiveEvents()};
}

void PrintTo(const LiveValues& values, std::ostream* out) {
  *out << "{strings " << values.strings << ", refs " << values.refs << ", srefs " << values.srefs << ", arrays "
       << values.arrays << ", events " << values.events << "}";
}

void CommandFixture::SetUp() {
  SimRuntimeFixture::SetUp();
  trace_standin::SetStderrOutput(false);
  std::string error;
  // A refused configuration ends SetUp here with capture_ still empty; googletest then skips the
  // test body but still runs TearDown.
  ASSERT_TRUE(trace_standin::Configure("3,CALLCHECKS", &error)) << error;
  capture_.emplace();
  // Taken last, so that whatever the steps above create belongs to the baseline.
  before_ = LiveValues::Now();
}

void CommandFixture::TearDown() {
  EXPECT_EQ(readCallback_.References(), 0u);
  EXPECT_EQ(statusCallback_.References(), 0u);
  EXPECT_EQ(modeCallback_.References(), 0u);
  EXPECT_EQ(changeCallback_.References(), 0u);
  // What the callbacks recorded is the test's; everything else made since SetUp must be gone.
  readCallback_.Clear();
  statusCallback_.Clear();
  modeCallback_.Clear();
  changeCallback_.Clear();
  SimRuntimeFixture::TearDown();
  EXPECT_EQ(LiveValues::Now(), before_) << "framework values or events left behind";
  capture_.reset();
  trace_standin::SetStderrOutput(true);
}

CCfSREF CommandFixture::SrefOfName(const std::string& name) {
  // Widens char by char, which suits ASCII names only.
  const std::wstring wide(name.begin(), name.end());
  SREF raw = nullptr;
  CfCreateSREF(&raw);
  CfCreateString(wide.c_str(), &raw->name);
  CCfSREF sref(raw);
  CfDestroySREF(raw);
  return sref;
}

CCfSREF CommandFixture::EmptySref() {
  SREF raw = nullptr;
  CfCreateSREF(&raw);
  CCfSREF sref(raw);
  CfDestroySREF(raw);
  return sref;
}

CCfSREF CommandFixture::SrefOfRef(const std::array<std::uint32_t, 6>& parts) {
  CCfSREF sref;
  sref.SetParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  return sref;
}

CCfVariant CommandFixture::Items(const std::vector<CCfSREF>& srefs) {
  CCfSafeArray array(CF_VT_SREF, 1, static_cast<std::uint32_t>(srefs.size()), 0);
  // The element index starts at 0, the array's lower bound; an empty vector puts no element.
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(srefs.size()); ++i) {
    const SREF element = srefs[static_cast<std::size_t>(i)].Get();
    array.PutElement(&i, &element);
  }
  CCfVariant items;
  items.AttachArray(array);
  return items;
}

std::string CommandFixture::ConnectionsText(const std::vector<std::string>& fullNames) {
  std::string text = "SREF[";
  // The separator precedes all but the first entry, so an empty list gives "SREF[]".
  for (std::size_t i = 0; i < fullNames.size(); ++i) text += (i > 0 ? ", " : "") + RefText(IdParts(fullNames[i]));
  return text + "]";
}

}  // namespace HmiGfx::Testing
