// What IHmiConnection answers and what it changes: the fields and elements of read entries,
// unknown identifiers, mode changes, addresses and parameters, and the journal of the calls.
#include <gtest/gtest.h>

#include <optional>

#include "tests/platform_sim_runtime/fake_replies.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

using sim::Operation;

// Names no connection of the simulated plant, so requests for it are answered with
// kCodeUnknownObject.
const PerixIdentifierVar kNowhere({1, 20, 77, 0, 0, 0});

// A null pointer and a variable of another type both give the marker text, so a wrong type fails a
// comparison instead of crashing the test.
std::string TextOfVariable(const Variable* value) {
  const auto* text = dynamic_cast<const TextVar*>(value);
  return text != nullptr ? text->utf8() : "<not text>";
}

// 0xFFFFFFFF marks null or a variable that is no unsigned number; no element checked here has that
// value.
std::uint32_t NumberOf(const Variable* value) {
  const auto* number = dynamic_cast<const UIntegerVar*>(value);
  return number != nullptr ? number->value() : 0xFFFFFFFFu;
}

// Collects the pointers only, so they are usable just as long as the list itself. Begin and End
// each return an iterator object that the caller must Destroy, even when the list is empty and the
// loop never runs.
std::vector<Hmi::IConnectionValue*> EntriesOf(Hmi::IConnectionValueList* list) {
  std::vector<Hmi::IConnectionValue*> entries;
  Hmi::IHmiIterator<Hmi::IConnectionValue>* it = list->Begin();
  Hmi::IHmiIterator<Hmi::IConnectionValue>* end = list->End();
  for (; !it->IsEqual(*end); it->Advance()) entries.push_back(it->Current());
  it->Destroy();
  end->Destroy();
  return entries;
}

class ConnectionRequestsTest : public SimRuntimeFixture {
 protected:
  void SetUp() override {
    SimRuntimeFixture::SetUp();
    // Obtained only after the base SetUp. The optional makes it possible to choose both moments,
    // since a plain member would be created before SetUp and destroyed after TearDown.
    service_.emplace(Hmi::IID_IHmiConnection);
  }
  void TearDown() override {
    // Lets go of the connection service before the base fixture is torn down.
    service_.reset();
    SimRuntimeFixture::TearDown();
  }
  Hmi::IHmiConnection* Connection() { return service_->get(); }

  // The error entries (identifier, code) of the one answer of a mode or write request.
  std::vector<std::pair<Parts6, std::uint32_t>> ErrorsOf(const FakeReply& reply) {
    // Answers arrive on runtime threads, so the recorded calls are read only once the runtime has
    // no more work.
    EXPECT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = reply.Calls();
    EXPECT_EQ(calls.size(), 1u);
    std::vector<std::pair<Parts6, std::uint32_t>> errors;
    // The check above does not stop the function, so the loop guards against a missing answer
    // itself. Identifiers and codes are parallel lists: entry i of one belongs to entry i of the
    // other.
    for (std::size_t i = 0; !calls.empty() && i < calls[0].identifiers.size(); ++i) {
      errors.emplace_back(calls[0].identifiers[i], calls[0].codes[i]);
    }
    return errors;
  }

 private:
  std::optional<Service<Hmi::IHmiConnection>> service_;
};

TEST_F(ConnectionRequestsTest, ReadEntriesCarryTheFieldsAndElementsOfEachConnectionInRequestOrder) {
  PerixIdentifierVar plcWithElement = Id(plant::kPlant1Plc1);
  plcWithElement.setElementID(sim::kElementStatus);
  DynVar request;
  request.append(Id(plant::kPlant2Scanner));
  request.append(kNowhere);
  request.append(plcWithElement);

  FakeReply reply;
  // Must be set before the request, so that the list of the answer is kept and its entries can
  // still be read after the callback has returned.
  reply.KeepValueLists();
  ASSERT_EQ(Connection()->ReadDetails(request, reply.AsRead()), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  ASSERT_EQ(reply.KeptValueLists().size(), 1u);
  const std::vector<Hmi::IConnectionValue*> entries = EntriesOf(reply.KeptValueLists()[0]);
  // Three entries for three identifiers: the unknown one gets an entry too and keeps its place in
  // the middle.
  ASSERT_EQ(entries.size(), 3u);

  {
    SCOPED_TRACE("a known connection");
    Hmi::IConnectionValue* scanner = entries[0];
    // Starts at 1 so that the expected 0 can only have been written by GetResult.
    std::uint32_t code = 1;
    PerixIdentifierVar identifier;
    scanner->GetResult(&code);
    scanner->GetIdentifier(&identifier);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(identifier, Id(plant::kPlant2Scanner));
    UIntegerVar* a = nullptr;
    TextVar* b = nullptr;
    UIntegerVar* c = nullptr;
    TextVar* d = nullptr;
    ASSERT_EQ(scanner->GetFields(&a, &b, &c, &d), 0u);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->value(), sim::kStatusDisturbed);
    EXPECT_EQ(b->utf8(), "10.0.0.20");
    EXPECT_EQ(c->value(), 1000u);
    EXPECT_EQ(d->utf8(), "TCP/IP");

    struct Element {
      std::uint32_t id;
      std::string text;  // for text elements
      std::uint32_t number;
    };
    const Element elements[] = {
        {sim::kElementStatus, "", sim::kStatusDisturbed},
        {sim::kElementInterface, "Ethernet 1", 0},
        {sim::kElementDriver, "", 1},
        {sim::kElementParameters, "ip=10.0.0.20;port=102", 0},
        {sim::kElementEnabled, "", 1},
    };
    for (const Element& element : elements) {
      SCOPED_TRACE(element.id);
      Variable* value = nullptr;
      EXPECT_EQ(scanner->GetElementValue(element.id, &value), 0u);
      ASSERT_NE(value, nullptr);
      // A row without text is compared as a number, which also checks the type, since NumberOf
      // gives 0xFFFFFFFF for other variables. With text, the number in the row is ignored.
      if (element.text.empty()) {
        EXPECT_EQ(NumberOf(value), element.number);
      } else {
        EXPECT_EQ(TextOfVariable(value), element.text);
      }
    }
    // The variable's own address is a handy non-null value; it shows that an unknown element id
    // resets the pointer to null besides returning an error.
    Variable* none = reinterpret_cast<Variable*>(&none);
    EXPECT_NE(scanner->GetElementValue(0x12345, &none), 0u);
    EXPECT_EQ(none, nullptr);
  }
  {
    SCOPED_TRACE("an unknown identifier");
    // Preset to 0, the success code, so the error code must come from the call.
    std::uint32_t code = 0;
    entries[1]->GetResult(&code);
    EXPECT_EQ(code, sim::kCodeUnknownObject);
    UIntegerVar* a = reinterpret_cast<UIntegerVar*>(&a);
    TextVar* b = nullptr;
    UIntegerVar* c = nullptr;
    TextVar* d = nullptr;
    // The return value is not checked here; what counts is that no field is delivered, and that
    // the non-null value in the first pointer is cleared.
    entries[1]->GetFields(&a, &b, &c, &d);
    EXPECT_TRUE(a == nullptr && b == nullptr && c == nullptr && d == nullptr);
    Variable* status = reinterpret_cast<Variable*>(&status);
    entries[1]->GetElementValue(sim::kElementStatus, &status);
    EXPECT_EQ(status, nullptr);
  }
  {
    SCOPED_TRACE("an identifier with an element id");
    PerixIdentifierVar identifier;
    std::uint32_t code = 1;
    entries[2]->GetIdentifier(&identifier);
    entries[2]->GetResult(&code);
    EXPECT_EQ(identifier, plcWithElement);  // given back as requested
    EXPECT_EQ(code, 0u);
    Variable* enabled = nullptr;
    entries[2]->GetElementValue(sim::kElementEnabled, &enabled);  // any element, whatever the id asked for
    EXPECT_EQ(NumberOf(enabled), 1u);
  }
  // The journal keeps the identifiers as requested: in order, with the unknown one and with the
  // element id in place.
  EXPECT_EQ(Calls(Operation::ReadDetails)[0].identifiers,
            (std::vector<Parts6>{IdParts(plant::kPlant2Scanner), kNowhere.parts(), plcWithElement.parts()}));
}

TEST_F(ConnectionRequestsTest, DisableAndEnableChangeTheModelAndReportOnlyUnknownIdentifiers) {
  DynVar request = Ids({plant::kPlant1Plc1, plant::kPlant2Gateway});
  request.append(kNowhere);
  FakeReply disabled;
  ASSERT_EQ(Connection()->Disable(request, disabled.AsCommand()), 0u);
  // The answer lists failures only, so the two connections that were disabled do not appear in it.
  EXPECT_EQ(ErrorsOf(disabled), (std::vector<std::pair<Parts6, std::uint32_t>>{{kNowhere.parts(), sim::kCodeUnknownObject}}));
  EXPECT_EQ(disabled.Calls()[0].operation, "OnDisable");
  // The effect is checked once through the status and once through the enabled flag of the model.
  EXPECT_EQ(StatusOf(plant::kPlant1Plc1), sim::kStatusDisabled);
  EXPECT_FALSE(Sim().FindConnection(plant::kPlant2Gateway)->enabled);

  FakeReply enabled;
  ASSERT_EQ(Connection()->Enable(Ids({plant::kPlant1Plc1, plant::kPlant1Drive7}), enabled.AsCommand()), 0u);
  EXPECT_TRUE(ErrorsOf(enabled).empty());
  EXPECT_EQ(enabled.Calls()[0].operation, "OnEnable");
  EXPECT_EQ(StatusOf(plant::kPlant1Plc1), sim::kStatusConnected);
  EXPECT_EQ(StatusOf(plant::kPlant1Drive7), sim::kStatusConnected);
  // The gateway was not part of the enable request, so it must still be disabled.
  EXPECT_EQ(StatusOf(plant::kPlant2Gateway), sim::kStatusDisabled);
}

TEST_F(ConnectionRequestsTest, RequestsAnsweredWithAFailureResultChangeNothing) {
  // Set before the requests, as each injected behaviour applies to a later call of its operation.
  Inject(Operation::Disable, FailResult());
  Inject(Operation::WriteAddress, FailResult());
  Inject(Operation::WriteParameters, FailResult());
  FakeReply mode;
  FakeReply address;
  FakeReply parameters;
  MappingVar map;
  map.setAt(TextVar("ip"), TextVar("1.1.1.1"));
  // The request itself is accepted with 0; the failure comes only with the answer, so the model
  // can be judged only after the runtime is idle.
  ASSERT_EQ(Connection()->Disable(Ids({plant::kPlant1Plc1}), mode.AsCommand()), 0u);
  ASSERT_EQ(Connection()->WriteAddress(Id(plant::kPlant1Plc1), TextVar("1.1.1.1"), address.AsWrite()), 0u);
  ASSERT_EQ(Connection()->WriteParameters(Id(plant::kPlant1Plc1), map, parameters.AsWrite()), 0u);
  ASSERT_TRUE(Sim().WaitIdle());

  const sim::ConnectionModel plc = *Sim().FindConnection(plant::kPlant1Plc1);
  EXPECT_EQ(plc.status, sim::kStatusConnected);
  EXPECT_EQ(plc.address, "192.168.1.10");
  // The first parameter is the ip, which the refused map tried to set to 1.1.1.1.
  EXPECT_EQ(plc.parameters[0].second, "192.168.1.10");
}

TEST_F(ConnectionRequestsTest, WriteAddressKeepsTheNewAddressAndReportsAnUnknownConnection) {
  FakeReply written;
  ASSERT_EQ(Connection()->WriteAddress(Id(plant::kPlant2Plc1), TextVar("10.0.0.99"), written.AsWrite()), 0u);
  EXPECT_TRUE(ErrorsOf(written).empty());
  EXPECT_EQ(Sim().FindConnection(plant::kPlant2Plc1)->address, "10.0.0.99");

  FakeReply unknown;
  // An unknown connection is not refused at the call: that returns 0 and the error comes in the
  // answer.
  ASSERT_EQ(Connection()->WriteAddress(kNowhere, TextVar(""), unknown.AsWrite()), 0u);
  EXPECT_EQ(ErrorsOf(unknown), (std::vector<std::pair<Parts6, std::uint32_t>>{{kNowhere.parts(), sim::kCodeUnknownObject}}));

  const std::vector<sim::JournalEntry> calls = Calls(Operation::WriteAddress);
  // Both calls are in the journal, the failed one included, in the order in which they were made.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].identifiers, std::vector<Parts6>{IdParts(plant::kPlant2Plc1)});
  EXPECT_EQ(calls[0].text, "10.0.0.99");
  EXPECT_EQ(calls[1].text, "");
}

TEST_F(ConnectionRequestsTest, WriteParametersSetsTheKnownKeysAndReportsEachOtherOne) {
  // Mixes two keys the connection has, slot and ip, with two it lacks, baud and a number.
  MappingVar parameters;
  parameters.setAt(TextVar("slot"), TextVar("3"));
  parameters.setAt(TextVar("baud"), TextVar("9600"));
  parameters.setAt(TextVar("ip"), TextVar("192.168.1.50"));
  parameters.setAt(UIntegerVar(7), TextVar("not a text key"));
  FakeReply reply;
  ASSERT_EQ(Connection()->WriteParameters(Id(plant::kPlant1Plc1), parameters, reply.AsWrite()), 0u);
  const Parts6 plc = IdParts(plant::kPlant1Plc1);
  // One error for each of the two unaccepted keys. Both entries look alike because they name the
  // connection and not the key.
  EXPECT_EQ(ErrorsOf(reply), (std::vector<std::pair<Parts6, std::uint32_t>>{{plc, sim::kCodeInvalidArgument},
                                                                           {plc, sim::kCodeInvalidArgument}}));
  // The model keeps its own order of keys although slot came first in the request, and rack, which
  // was not mentioned, keeps its value.
  EXPECT_EQ(Sim().FindConnection(plant::kPlant1Plc1)->parameters,
            (std::vector<std::pair<std::string, std::string>>{{"ip", "192.168.1.50"}, {"rack", "0"}, {"slot", "3"}}));
  // The journal, in contrast, records the map as it was sent, unaccepted keys included, with an
  // empty name for the key that is not text.
  EXPECT_EQ(Calls(Operation::WriteParameters)[0].parameters,
            (std::vector<std::pair<std::string, std::string>>{
                {"slot", "3"}, {"baud", "9600"}, {"ip", "192.168.1.50"}, {"", "not a text key"}}));

  FakeReply unknown;
  ASSERT_EQ(Connection()->WriteParameters(kNowhere, parameters, unknown.AsWrite()), 0u);
  // A single error for the whole request: without a connection the four keys are not reported one
  // by one.
  EXPECT_EQ(ErrorsOf(unknown), (std::vector<std::pair<Parts6, std::uint32_t>>{{kNowhere.parts(), sim::kCodeUnknownObject}}));
}

TEST_F(ConnectionRequestsTest, ARequestMadeInsideAnAnswerIsAnsweredOnlyAfterThatAnswerReturns) {
  FakeReply reply;
  // Runs inside the first answer and passes the same reply object again, so both answers end up in
  // one list of calls.
  reply.DuringFirstCall([&] { Connection()->ReadStatus(Ids({plant::kPlant1Plc2}), reply.AsRead()); });
  ASSERT_EQ(Connection()->ReadStatus(Ids({plant::kPlant1Plc1}), reply.AsRead()), 0u);
  ASSERT_TRUE(reply.WaitForCalls(2));
  ASSERT_TRUE(Sim().WaitIdle());
  const std::vector<ReceivedCall> calls = reply.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The order of the two records is not fixed when several runtime threads answer, so they are
  // told apart by the identifier they carry.
  const bool nestedFirst = calls[0].identifiers == std::vector<Parts6>{IdParts(plant::kPlant1Plc2)};
  const ReceivedCall& outer = calls[nestedFirst ? 1 : 0];
  const ReceivedCall& nested = calls[nestedFirst ? 0 : 1];
  // Another runtime thread may answer it meanwhile; the same thread only after the call returned.
  EXPECT_FALSE(nested.thread == outer.thread && nested.overlapped) << "answered inside the caller's call";
  EXPECT_TRUE(nested.onRuntimeThread);
}

}  // namespace
}  // namespace sim_test

namespace sim_test {
namespace {

TEST_F(ConnectionRequestsTest, TheJournalNumbersCallsAndTimesTheEndOfTheirAnswers) {
  DynVar request;
  request.append(Id(plant::kPlant1Plc1));
  request.append(Id(plant::kPlant2Scanner));
  // The late behaviour is meant for the first ReadDetails call. The two-part one is injected
  // further down, after that call was made, so that it applies to the second.
  Inject(Operation::ReadDetails, Late(std::chrono::milliseconds(20)));
  Inject(Operation::ReadStatus, Refuse());
  FakeReply late;
  FakeReply refused;
  FakeReply parts;
  // A caller that ends its request inside the last part and then reads the journal finds it timed.
  bool timedWhenDelivered = false;
  // Looks at the journal from within the answer. Inside this callback the call must not depend on
  // its return for being timed, or a caller that finishes its work there would find no time.
  late.DuringFirstCall([&] { timedWhenDelivered = Calls(Operation::ReadDetails).at(0).answeredAfter.has_value(); });
  ASSERT_EQ(Connection()->ReadDetails(request, late.AsRead()), 0u);
  // A refused call reports its error through the return value and never reaches the reply object.
  ASSERT_NE(Connection()->ReadStatus(request, refused.AsRead()), 0u);
  Inject(Operation::ReadDetails, Parts(2));
  ASSERT_EQ(Connection()->ReadDetails(request, parts.AsRead()), 0u);
  ASSERT_TRUE(Sim().WaitIdle());

  const std::vector<sim::JournalEntry> reads = Calls(Operation::ReadDetails);
  const std::vector<sim::JournalEntry> statuses = Calls(Operation::ReadStatus);
  ASSERT_EQ(reads.size(), 2u);
  ASSERT_EQ(statuses.size(), 1u);
  // Sequence numbers run across all operations: the status call, filtered out into another list,
  // must still lie between the two reads.
  EXPECT_LT(reads[0].sequence, statuses[0].sequence);
  EXPECT_LT(statuses[0].sequence, reads[1].sequence);
  ASSERT_TRUE(reads[0].answeredAfter.has_value());
  // The answer was delayed by 20 ms, so a smaller time would mean that the clock stopped when the
  // call returned and not when its answer was delivered.
  EXPECT_GE(*reads[0].answeredAfter, std::chrono::milliseconds(20)) << "timed to the end of the late answer";
  EXPECT_TRUE(timedWhenDelivered) << "timed only after the last part was delivered";
  EXPECT_TRUE(reads[1].answeredAfter.has_value()) << "timed when the last of the parts was delivered";
  EXPECT_FALSE(statuses[0].answeredAfter.has_value()) << "a refused call has no answer";
}

}  // namespace
}  // namespace sim_test
