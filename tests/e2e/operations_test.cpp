// Every client operation of the plug-in, from the call to the callback: what reaches the
// simulated runtime, what the runtime's model shows afterwards, and what the client receives
// on the worker thread.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using sim::Operation;

// Has to match the name the worker thread carries character for character, because the tests
// compare the two for equality.
constexpr const char* kWorkerName = "ConnectionTread";

// Adds the check for a single completion to the shared fixture. A test that makes a further
// request goes on with WaitForCalls and an index, since OnlyAnswer insists on one recorded call in
// total.
class OperationsTest : public E2eFixture {
 protected:
  // The one completion of a request, which must come from the worker thread.
  Completion OnlyAnswer() {
    const std::vector<Completion> calls = AwaitCalls(1);
    // The arrival of one call does not prove that it stays the only one. The runtime is given time
    // to go idle and the count is read afresh, so a second completion that came meanwhile would
    // fail the test.
    EXPECT_TRUE(Sim().WaitIdle());
    EXPECT_EQ(client_->Calls().size(), 1u);
    EXPECT_EQ(calls.at(0).threadName, kWorkerName);
    return calls.at(0);
  }
};

TEST_F(OperationsTest, ReadConnectionsByItems) {
  HmiGfx::IConnectionSource* source = NewSource();
  // One connection by reference, one by name.
  const Sref byRef = Sref::ByRef(IdParts(kPlant1Plc2));
  const Sref byName = Sref::ByName(L"PLANT2::Gateway");
  const Variant items = Items({byRef.Get(), byName.Get()});
  ASSERT_EQ(source->ReadConnections(items.Get(), client_->Read()), 0u);

  const Completion read = OnlyAnswer();
  EXPECT_EQ(read.callback, Callback::kRead);
  EXPECT_EQ(read.Result(), 0u);
  // Both rows carry the reference and the full name, whichever of the two the item was given by,
  // and they keep the order of the items.
  EXPECT_EQ(SrefRefs(read.At(1)), PartsOf({kPlant1Plc2, kPlant2Gateway}));
  EXPECT_EQ(Strings(read.At(2)), Wide({kPlant1Plc2, kPlant2Gateway}));
  EXPECT_EQ(Numbers(read.At(5)), (std::vector<std::uint32_t>{0, 0}));
  // Each row with its eight property keys and values.
  EXPECT_EQ(ElementTypes(read.At(3)), (std::vector<CFVARTYPE>{0x2030, 0x2030}));
  EXPECT_EQ(ElementTypes(read.At(4)), (std::vector<CFVARTYPE>{0x2030, 0x2030}));
  // Two items, but one ReadDetails call: the connections are asked for together.
  EXPECT_EQ(Calls(Operation::ReadDetails).size(), 1u);
}

TEST_F(OperationsTest, ReadConnectionsByEmptyNameFilterFindsEveryConnection) {
  HmiGfx::IConnectionSource* source = NewSource();
  // Names no system, so the name filter applies to both plants.
  const Variant allSystems;
  const String emptyFilter(L"");
  ASSERT_EQ(source->ReadConnections(allSystems.Get(), emptyFilter.Get(), client_->Read()), 0u);

  const std::vector<sim::JournalEntry> queries = Calls(Operation::ReadObjects);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].names, std::vector<std::string>{"*"}) << "an empty filter means every name";
  const Completion read = OnlyAnswer();
  EXPECT_EQ(read.Result(), 0u);
  // The vectors are compared element by element, so the order counts too: the rows of plant 1 come
  // before those of plant 2.
  const std::vector<std::string> all = {kPlant1Plc1, kPlant1Plc2,    kPlant1Drive7,
                                        kPlant2Plc1, kPlant2Scanner, kPlant2Gateway};
  EXPECT_EQ(SrefRefs(read.At(1)), PartsOf(all));
  EXPECT_EQ(Strings(read.At(2)), Wide(all));
}

TEST_F(OperationsTest, GetConnectionStatus) {
  HmiGfx::IConnectionSource* source = NewSource();
  // The item of plant 2 stands first on purpose: the answer has to follow the order of the items,
  // not the order in which the plants are listed elsewhere.
  const Variant items = ByRef({kPlant2Scanner, kPlant1Drive7});
  ASSERT_EQ(source->GetConnectionStatus(items.Get(), client_->Status()), 0u);

  const Completion status = OnlyAnswer();
  EXPECT_EQ(status.callback, Callback::kStatus);
  EXPECT_EQ(status.Result(), 0u);
  EXPECT_EQ(SrefRefs(status.At(1)), PartsOf({kPlant2Scanner, kPlant1Drive7}));
  EXPECT_EQ(Strings(status.At(2)), Wide({kPlant2Scanner, kPlant1Drive7}));
  EXPECT_EQ(Numbers(status.At(3)), (std::vector<std::uint32_t>{sim::kStatusDisturbed, sim::kStatusDisabled}));
}

TEST_F(OperationsTest, SetConnectionModeEnablesAndDisables) {
  HmiGfx::IConnectionSource* source = NewSource();
  // This drive starts out disabled, as GetConnectionStatus shows, so finding it connected
  // afterwards proves that mode 1 took effect. The second request covers the other half: mode 0,
  // with the item given by reference.
  const Variant drive = ByName({kPlant1Drive7});
  ASSERT_EQ(source->SetConnectionMode(drive.Get(), 1, client_->Mode()), 0u);
  const Completion enabled = OnlyAnswer();
  EXPECT_EQ(enabled.callback, Callback::kMode);
  EXPECT_EQ(enabled.Result(), 0u);
  EXPECT_EQ(StatusOf(kPlant1Drive7), sim::kStatusConnected);

  const Variant plc = ByRef({kPlant1Plc1});
  ASSERT_EQ(source->SetConnectionMode(plc.Get(), 0, client_->Mode()), 0u);
  // The first completion is still recorded, so OnlyAnswer would fail here. The second answer is
  // awaited as call 2 and read at index 1.
  ASSERT_TRUE(client_->WaitForCalls(2));
  EXPECT_EQ(client_->Calls().at(1).Result(), 0u);
  EXPECT_EQ(StatusOf(kPlant1Plc1), sim::kStatusDisabled);
}

TEST_F(OperationsTest, SetAddress) {
  HmiGfx::IConnectionSource* source = NewSource();
  const Sref connection = Sref::ByRef(IdParts(kPlant1Plc2));
  const String address(L"192.168.1.77");
  ASSERT_EQ(source->SetAddress(connection.Get(), address.Get(), client_->Change()), 0u);

  const Completion changed = OnlyAnswer();
  EXPECT_EQ(changed.callback, Callback::kChange);
  EXPECT_EQ(changed.Result(), 0u);
  EXPECT_EQ(Sim().FindConnection(kPlant1Plc2)->address, "192.168.1.77");
}

TEST_F(OperationsTest, ChangeConnParameters) {
  HmiGfx::IConnectionSource* source = NewSource();
  const Sref connection = Sref::ByName(L"PLANT1::PLC1");
  // Keys and values belong together by position: slot gets 3 and rack gets 1.
  const Variant keys = StringArray({L"slot", L"rack"});
  const Variant values = StringArray({L"3", L"1"});
  ASSERT_EQ(source->ChangeConnParameters(connection.Get(), keys.Get(), values.Get(), client_->Change()), 0u);

  const Completion changed = OnlyAnswer();
  EXPECT_EQ(changed.callback, Callback::kChange);
  EXPECT_EQ(changed.Result(), 0u);
  // The order is that of the model, not of the request. The ip entry was not part of the request
  // and has to survive the change.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ip", "192.168.1.10"}, {"rack", "1"}, {"slot", "3"}};
  EXPECT_EQ(Sim().FindConnection(kPlant1Plc1)->parameters, expected);
}

// Characters beyond the 16-bit range (surrogate pairs where wchar_t has 16 bits, as on
// Windows) arrive whole both ways: in a name the client gives, in the names the runtime
// answers with, and in an address the client writes.
TEST_F(OperationsTest, TextsBeyondTheBasicPlaneArriveWhole) {
  sim::ConnectionModel crane;
  crane.system = kPlant1Id;
  // The four bytes are the UTF-8 form of one character. With a 16-bit wchar_t the same character
  // takes two units, D834 and DD1E, so code that converts unit by unit would break it.
  crane.name = "Crane\xF0\x9D\x84\x9E";  // U+1D11E
  crane.address = "10.1.1.9";
  ASSERT_TRUE(Sim().AddConnection(crane));
  const std::string fullName = "PLANT1::Crane\xF0\x9D\x84\x9E";
  const std::wstring wideName = L"PLANT1::Crane\U0001D11E";
  HmiGfx::IConnectionSource* source = NewSource();

  const Variant byName = NameItems({wideName});
  ASSERT_EQ(source->ReadConnections(byName.Get(), client_->Read()), 0u);
  const Completion read = OnlyAnswer();
  EXPECT_EQ(read.Result(), 0u);
  EXPECT_EQ(SrefRefs(read.At(1)), PartsOf({fullName}));
  EXPECT_EQ(Strings(read.At(2)), std::vector<std::wstring>{wideName});
  EXPECT_EQ(Numbers(read.At(5)), std::vector<std::uint32_t>{0});

  const Variant allSystems;
  // The filter is matched against the bare name, without the "PLANT1::" prefix that the item above
  // needed.
  const String filter(L"Crane\U0001D11E");
  ASSERT_EQ(source->ReadConnections(allSystems.Get(), filter.Get(), client_->Read()), 0u);
  ASSERT_TRUE(client_->WaitForCalls(2));
  EXPECT_EQ(Strings(client_->Calls().at(1).At(2)), std::vector<std::wstring>{wideName});

  const Sref connection = Sref::ByName(wideName);
  const String address(L"opc.tcp://\U0001F3ED-hall:4840");
  ASSERT_EQ(source->SetAddress(connection.Get(), address.Get(), client_->Change()), 0u);
  ASSERT_TRUE(client_->WaitForCalls(3));
  EXPECT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(client_->Calls().at(2).Result(), 0u);
  // U+1F3ED is F0 9F 8F AD in UTF-8. The hyphen also ends the last hex escape; a hex digit in its
  // place would be read as part of it.
  EXPECT_EQ(Sim().FindConnection(fullName)->address, "opc.tcp://\xF0\x9F\x8F\xAD-hall:4840");
}

// The runtime's name service answers a name it does not know with the null identifier; the
// client gets that name as a row of its own after the runtime's rows, in the order of the names.
TEST_F(OperationsTest, UnknownNamesInAnItemListComeBackAsUnresolvedRows) {
  HmiGfx::IConnectionSource* source = NewSource();
  // Serves in two places: as the code of a single row whose name has no identifier, and as the
  // result of the whole request when none of its names resolves.
  constexpr std::uint32_t kNotResolved = 0x8000001Cu;
  const std::string gone = "PLANT0::Gone";  // before kUnknownConnection in key order
  // One operation, the names it is given and the answer it has to bring. codesAt is needed because
  // the callbacks differ in where the codes stand: 5 for read, 4 for status, 3 for mode.
  struct Case {
    const char* name;
    std::function<CFRESULT(const CFVARIANT&)> call;
    std::vector<std::string> items;  // by name
    CFRESULT result;
    std::vector<RefParts> refs;
    std::vector<std::string> names;
    std::size_t codesAt;  // the variant that holds the codes
    std::vector<std::uint32_t> codes;
  };
  // In the read case the gateway's row moves to the front with code 0, and the two unresolved
  // names follow sorted, with empty references. The mode case differs: its answer lists the
  // unresolved name alone and has no row for the connection that was changed.
  const Case cases[] = {
      {"read",
       [&](const CFVARIANT& items) { return source->ReadConnections(items, client_->Read()); },
       {kUnknownConnection, kPlant2Gateway, gone},
       0,
       {IdParts(kPlant2Gateway), {}, {}},
       {kPlant2Gateway, gone, kUnknownConnection},
       5,
       {0, kNotResolved, kNotResolved}},
      {"status",
       [&](const CFVARIANT& items) { return source->GetConnectionStatus(items, client_->Status()); },
       {kUnknownConnection, kPlant2Scanner},
       0,
       {IdParts(kPlant2Scanner), {}},
       {kPlant2Scanner, kUnknownConnection},
       4,
       {0, kNotResolved}},
      {"status of unknown names only",
       [&](const CFVARIANT& items) { return source->GetConnectionStatus(items, client_->Status()); },
       {kUnknownConnection, gone},
       kNotResolved,
       {},
       {},
       4,
       {}},
      {"mode",
       [&](const CFVARIANT& items) { return source->SetConnectionMode(items, 0, client_->Mode()); },
       {kUnknownConnection, kPlant1Plc1},
       0,
       {{}},
       {kUnknownConnection},
       3,
       {kNotResolved}},
  };
  // Completions pile up over the cases, so this is also the index of the next one: the second case
  // waits for 2 calls and reads index 1.
  std::size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant items = ByName(c.items);
    ASSERT_EQ(c.call(items.Get()), 0u);
    const Completion answer = AwaitCalls(asked + 1).at(asked);
    ++asked;
    EXPECT_EQ(answer.threadName, kWorkerName);
    EXPECT_EQ(answer.Result(), c.result);
    EXPECT_EQ(SrefRefs(answer.At(1)), c.refs);
    EXPECT_EQ(Strings(answer.At(2)), Wide(c.names));
    EXPECT_EQ(Numbers(answer.At(c.codesAt)), c.codes);
    // A failed request brings no rows at all: each variant after the result is empty, not an array
    // of length zero.
    if (c.result != 0) {
      for (std::size_t i = 1; i < answer.variants.size(); ++i) EXPECT_EQ(answer.At(i).vt, CF_VT_EMPTY) << i;
    }
  }
  // The mode answer had no row for this connection, so the model has to show that the unresolved
  // name beside it did not stop the change.
  EXPECT_EQ(StatusOf(kPlant1Plc1), sim::kStatusDisabled) << "the known connection of the mode request";
}

}  // namespace
}  // namespace client
