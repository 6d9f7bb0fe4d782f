// The name service: identifiers by name, and the connections found by system and pattern.
#include <gtest/gtest.h>

#include "platform/sim_runtime/name_pattern.h"
#include "tests/platform_sim_runtime/fake_replies.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

using sim::Operation;

// An empty vector gives an empty list, not a null one.
DynVar TextList(const std::vector<std::string>& texts) {
  DynVar list;
  for (const std::string& text : texts) list.append(TextVar(text));
  return list;
}

DynVar NumberList(const std::vector<std::uint32_t>& numbers) {
  DynVar list;
  for (std::uint32_t number : numbers) list.append(UIntegerVar(number));
  return list;
}

TEST(NamePatternTest, StarTakesAnyRunAndQuestionMarkOneCharacter) {
  struct Row {
    const char* text;  // UTF-8
    const char* pattern;
    bool matches;
  };
  // A pattern must cover the whole text, so "PLC?" rejects both "PLC" and "PLC12". Stars may match
  // nothing, but "*X*X*" still needs two X characters, which "aXb" lacks.
  const Row rows[] = {
      {"PLC1", "PLC1", true},    {"PLC1", "plc1", false},  {"PLC1", "*", true},
      {"", "*", true},           {"", "", true},           {"PLC1", "", false},
      {"PLC1", "PLC?", true},    {"PLC", "PLC?", false},   {"PLC12", "PLC?", false},
      {"PLC12", "P*2", true},    {"PLC12", "P*1", false},  {"A::B::C", "*::C", true},
      {"aXbXc", "*X*X*", true},  {"aXb", "*X*X*", false},  {"Drive7", "?rive*", true},
      {"\xC3\x84nderungX", "?nderung?", true},  // '?' takes one character, not one byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "'" << row.text << "' against '" << row.pattern << "'");
    // Both sides are converted to wide strings first; the two UTF-8 bytes of the first letter in
    // the last row thus become one character for '?'.
    EXPECT_EQ(sim::detail::MatchesPattern(TextVar(row.text).toStdWString(), TextVar(row.pattern).toStdWString()),
              row.matches);
  }
}

// Runs each search through the real interface with a fresh reply, so that one row cannot see the
// answers of another.
class NameServiceTest : public SimRuntimeFixture {
 protected:
  // The full names the objects of the one answer carry, in order; their values must be 0.
  std::vector<std::string> FoundNames(const std::vector<std::uint32_t>& systems, const std::vector<std::string>& patterns) {
    Service<Hmi::IName> names(Hmi::IID_IName);
    FakeReply reply;
    DynVar identifiers;
    identifiers.append(PerixIdentifierVar());
    EXPECT_EQ(names->ReadObjects(NumberList(systems), TextList(patterns), NumberList({34}), identifiers, TextVar(),
                                 1033, 2, 1, TextList({"%Name"}), reply.AsName()),
              0u);
    // The answer arrives on another path than the return value, so the reply is read only once the
    // runtime is idle.
    EXPECT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = reply.Calls();
    // A wrong number of answers is returned as text such as "<0 answers>", which matches no
    // expected row and shows the count in the failure.
    if (calls.size() != 1) return {"<" + std::to_string(calls.size()) + " answers>"};
    // The reply adds one identifier, one code and one name per object, so the same index is valid
    // in all three.
    for (std::size_t i = 0; i < calls[0].names.size(); ++i) {
      EXPECT_EQ(calls[0].identifiers[i], IdParts(calls[0].names[i]));
      EXPECT_EQ(calls[0].codes[i], 0u) << "value of " << calls[0].names[i];
    }
    return calls[0].names;
  }
};

TEST_F(NameServiceTest, ReadObjectsFindsConnectionsOfTheSelectedSystemsByShortOrFullName) {
  using namespace plant;
  struct Row {
    std::vector<std::uint32_t> systems;
    std::vector<std::string> patterns;
    std::vector<std::string> found;
  };
  // Results follow the order of the plant, not of the patterns: "Drive7" before "PLC2" still finds
  // PLC2 first. Several patterns are alternatives, and an empty system list means every system.
  const std::vector<Row> rows = {
      {{}, {"*"}, {kPlant1Plc1, kPlant1Plc2, kPlant1Drive7, kPlant2Plc1, kPlant2Scanner, kPlant2Gateway}},
      {{}, {"PLC1"}, {kPlant1Plc1, kPlant2Plc1}},
      {{1}, {"*"}, {kPlant1Plc1, kPlant1Plc2, kPlant1Drive7}},
      {{2}, {"PLANT2::S*"}, {kPlant2Scanner}},
      {{1, 2}, {"?LC?"}, {kPlant1Plc1, kPlant1Plc2, kPlant2Plc1}},
      {{1}, {"Drive7", "PLC2"}, {kPlant1Plc2, kPlant1Drive7}},
      {{2}, {"PLANT1::*"}, {}},
      {{3}, {"*"}, {}},
      {{}, {"nothing"}, {}},
      {{0}, {"PLC1"}, {}},  // a system nobody could resolve selects nothing, not every system
      {{0, 2}, {"PLC1"}, {kPlant2Plc1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "systems " << ::testing::PrintToString(row.systems) << " patterns "
                                      << ::testing::PrintToString(row.patterns));
    EXPECT_EQ(FoundNames(row.systems, row.patterns), row.found);
  }
  // Journal positions follow the rows above, so index 0 is the first row and index 4 the one with
  // systems 1 and 2. Reordering the rows means adjusting these indexes.
  const sim::JournalEntry first = Calls(Operation::ReadObjects)[0];
  EXPECT_EQ(first.names, std::vector<std::string>{"*"});
  EXPECT_EQ(first.kinds, std::vector<std::uint32_t>{34});
  EXPECT_TRUE(first.systems.empty());
  EXPECT_EQ(Calls(Operation::ReadObjects)[4].systems, (std::vector<std::uint32_t>{1, 2}));
}

// Adds exact lookup by name, where every asked name normally gets an identifier at the same
// position.
class LookupIdsByNameTest : public NameServiceTest {
 protected:
  // The one answer to a lookup of the asked names (its names and identifiers).
  ReceivedCall Lookup(const std::vector<std::string>& asked) {
    Service<Hmi::IName> names(Hmi::IID_IName);
    FakeReply reply;
    // Kinds run parallel to names, so 34 is repeated once per asked name, six times for asked_.
    EXPECT_EQ(names->LookupIdsByName(TextList(asked), NumberList(std::vector<std::uint32_t>(asked.size(), 34)),
                                     reply.AsName()),
              0u);
    EXPECT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = reply.Calls();
    EXPECT_EQ(calls.size(), 1u);
    // A function that returns a value cannot use ASSERT, so a missing answer yields an empty
    // record and the comparisons in the test fail.
    return calls.empty() ? ReceivedCall{} : calls[0];
  }

  // Mixes known connections, an unknown one, a known and an unknown system written with a trailing
  // "::", and a short name without its system.
  const std::vector<std::string> asked_ = {plant::kPlant1Plc1, plant::kUnknownConnection, "PLANT2::", "PLANT9::",
                                           plant::kPlant2Scanner, "PLC1"};
  const Parts6 null_{};
};

TEST_F(LookupIdsByNameTest, EveryNameIsAnsweredAtItsPlaceUnknownOnesWithTheNullIdentifier) {
  const ReceivedCall answer = Lookup(asked_);
  EXPECT_EQ(answer.names, asked_);
  // "PLANT2::" resolves to the system's id followed by five zeros. The bare "PLC1" stays
  // unresolved here, although the same text used as a pattern in ReadObjects finds two
  // connections.
  EXPECT_EQ(answer.identifiers, (std::vector<Parts6>{IdParts(plant::kPlant1Plc1), null_, {plant::kPlant2Id, 0, 0, 0, 0, 0},
                                                     null_, IdParts(plant::kPlant2Scanner), null_}));

  const sim::JournalEntry call = Calls(Operation::LookupIdsByName)[0];
  EXPECT_EQ(call.names, asked_);
  EXPECT_EQ(call.kinds, std::vector<std::uint32_t>(6, 34));
}

TEST_F(LookupIdsByNameTest, UnknownNamesLeftOutOnRequestUntilReset) {
  Sim().SetUnknownNamesLeftOut(true);
  const ReceivedCall leftOut = Lookup(asked_);
  // Six names go in and three come back, so a caller must match answers by name; "PLANT2::" moves
  // from index 2 to index 1.
  EXPECT_EQ(leftOut.names, (std::vector<std::string>{plant::kPlant1Plc1, "PLANT2::", plant::kPlant2Scanner}));
  EXPECT_EQ(leftOut.identifiers,
            (std::vector<Parts6>{IdParts(plant::kPlant1Plc1), {plant::kPlant2Id, 0, 0, 0, 0, 0}, IdParts(plant::kPlant2Scanner)}));

  Sim().Reset();
  // Reset also removed the plant, so without rebuilding it the known name would be unknown as
  // well.
  BuildStandardPlant(Sim());
  // The unknown name is asked first: if it were still left out, the known one would move to its
  // place and both comparisons would fail.
  const ReceivedCall afterReset = Lookup({plant::kUnknownConnection, plant::kPlant1Plc1});
  EXPECT_EQ(afterReset.names, (std::vector<std::string>{plant::kUnknownConnection, plant::kPlant1Plc1}));
  EXPECT_EQ(afterReset.identifiers, (std::vector<Parts6>{null_, IdParts(plant::kPlant1Plc1)}));
}

}  // namespace
}  // namespace sim_test
