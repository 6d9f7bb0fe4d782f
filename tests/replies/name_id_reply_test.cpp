// The name pairs that CNameIdReply collects from the name service's OnNameIds answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/norv_foundation.h"
#include "replies/name_id_reply.h"
#include "values/cf_ptr.h"

namespace HmiGfx::Testing {
namespace {

// Polls with a zero timeout, so an event that is not set gives false at once instead of blocking
// the test.
bool IsSignalled(NORVEVENT event) { return NorvWaitForSingleEvent(event, 0) != NORV_WAIT_TIMEOUT; }

// The number sits at index 2, where the tests read it back with part(2). The other words are the
// same for every identifier.
PerixIdentifierVar Identifier(std::uint32_t number) { return PerixIdentifierVar({1, 20, number, 0, 0, 0}); }

struct NameIdsCall {
  std::uint32_t result;
  std::optional<std::vector<std::string>> names;       // nullopt: a null list
  std::optional<std::vector<std::uint32_t>> numbers;   // identifiers by object number; nullopt: null
  std::uint32_t moreFollows;
  bool signalledAfter;
};

struct NameIdsCase {
  const char* name;
  std::vector<NameIdsCall> calls;
  std::map<std::string, std::uint32_t> expected;  // name -> object number
};

DynVar NameList(const std::vector<std::string>& names) {
  DynVar list;
  for (const std::string& name : names) list.append(TextVar(name));
  return list;
}

DynVar IdentifierList(const std::vector<std::uint32_t>& numbers) {
  DynVar list;
  for (std::uint32_t number : numbers) list.append(Identifier(number));
  return list;
}

TEST(NameIdReplyTest, OnNameIdsCollectsPairs) {
  const std::vector<NameIdsCase> cases = {
      {"pairs", {{0, {{"A", "B"}}, {{1, 2}}, 0, true}}, {{"A", 1}, {"B", 2}}},
      {"a name keeps its first identifier", {{0, {{"A"}}, {{1}}, 1, false}, {0, {{"A"}}, {{2}}, 0, true}}, {{"A", 1}}},
      {"parts in any order", {{0, {{"B"}}, {{2}}, 1, false}, {0, {{"A"}}, {{1}}, 0, true}}, {{"A", 1}, {"B", 2}}},
      {"failure adds nothing", {{0x80118004u, {{"A"}}, {{1}}, 0, true}}, {}},
      {"failure part among successes", {{0, {{"A"}}, {{1}}, 1, false}, {0x80118004u, {{"B"}}, {{2}}, 0, true}},
       {{"A", 1}}},
      {"missing names count as empty", {{0, std::nullopt, {{1}}, 0, true}}, {}},
      {"missing identifiers count as empty", {{0, {{"A"}}, std::nullopt, 0, true}}, {}},
      {"only positions present in both", {{0, {{"A", "B", "C"}}, {{1, 2}}, 0, true}}, {{"A", 1}, {"B", 2}}},
  };
  for (const NameIdsCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    CCfPtr<CNameIdReply> sink(new CNameIdReply());
    for (const NameIdsCall& call : testCase.calls) {
      // The optionals own the lists whose addresses go into the call below, so they must be locals
      // that outlive it. An absent list becomes a null pointer, which is a different input from an
      // empty list.
      const std::optional<DynVar> names = call.names ? std::optional(NameList(*call.names)) : std::nullopt;
      const std::optional<DynVar> ids = call.numbers ? std::optional(IdentifierList(*call.numbers)) : std::nullopt;
      sink->OnNameIds(call.result, 0, names ? &*names : nullptr, ids ? &*ids : nullptr, nullptr, call.moreFollows);
      // Checked after every call, not just at the end: the event must stay unset while more parts
      // follow, and a failed last part must set it too.
      EXPECT_EQ(IsSignalled(sink->Event()), call.signalledAfter);
    }
    std::map<std::string, std::uint32_t> collected;
    // The std::map above sorts its keys by itself and would hide a wrong order, so the order in
    // which the sink's map is walked is recorded separately.
    std::vector<std::string> order;
    for (const auto& [name, identifier] : sink->NameMap()) {
      collected[name.utf8()] = identifier.part(2);
      order.push_back(name.utf8());
      // Rebuilds the identifier from its number alone; equality then proves that the other words
      // arrived unchanged as well.
      EXPECT_EQ(identifier, Identifier(identifier.part(2))) << "the whole identifier is kept";
    }
    EXPECT_EQ(collected, testCase.expected);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "the map is ascending by name";
    EXPECT_EQ(sink->Result(), CF_R_FAIL) << "OnNameIds stores no result";
    EXPECT_TRUE(sink->ObjectLists().empty());
  }
}

// Names and identifiers pair by position, and a bad entry uses up its position. The number 7 takes
// Identifier(1) with it, so "B" must get Identifier(2). Dropping bad names before pairing would
// wrongly give it Identifier(1).
TEST(NameIdReplyTest, EntriesOfAnotherTypeAreSkipped) {
  CCfPtr<CNameIdReply> sink(new CNameIdReply());
  DynVar names;
  names.append(UIntegerVar(7));
  names.append(TextVar("B"));
  DynVar ids;
  ids.append(Identifier(1));
  ids.append(Identifier(2));
  sink->OnNameIds(0, 0, &names, &ids, nullptr, 0);
  // An assertion that stops the test, because the next lines dereference begin(), which an empty
  // map does not allow.
  ASSERT_EQ(sink->NameMap().size(), 1u);
  EXPECT_EQ(sink->NameMap().begin()->first.utf8(), "B");
  EXPECT_EQ(sink->NameMap().begin()->second, Identifier(2));
}

}  // namespace
}  // namespace HmiGfx::Testing
