// Every object the module makes may fail to be made: each such path answers as the request
// allows (the call's result or the request's one completion, CF_R_OUT_OF_MEMORY), leaks
// nothing, and a component that got no broker answers CF_R_FAIL for its whole life.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "broker/connection_source_broker.h"
#include "commands/change_conn_command.h"
#include "commands/connection_address_command.h"
#include "commands/connection_mode_command.h"
#include "commands/connection_read_command.h"
#include "commands/connection_status_command.h"
#include "commands/connection_status_notification_impl.h"
#include "commands/connection_status_subscribe_command.h"
#include "commands/subscription_life.h"
#include "replies/connection_command_reply.h"
#include "replies/connection_read_reply.h"
#include "replies/connection_write_reply.h"
#include "replies/name_id_reply.h"
#include "source/connection_source.h"
#include "source/connection_subscription_control.h"
#include "tests/lifetime/component_fixture.h"
#include "tests/lifetime/failing_allocations.h"
#include "threading/thread_command_lambda.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using client::Callback;

// One client request through a component: its call's result.
using Request = std::function<CFRESULT(IConnectionSource&, client::RecordingClient&)>;

// Names the connection by the parts of its id instead of a filter. The case table therefore uses
// this request for the read command and its reply, and leaves the name query reply to Find.
CFRESULT Read(IConnectionSource& source, client::RecordingClient& client) {
  const client::Variant items = client::RefItems({sim_test::IdOf(kPlant1Plc1).parts()});
  return source.ReadConnections(items.Get(), client.Read());
}
// Passes an empty variant for the systems and a name pattern. The table needs this form of read to
// reach CNameIdReply.
CFRESULT Find(IConnectionSource& source, client::RecordingClient& client) {
  const client::Variant allSystems;
  const client::String filter(L"PLC*");
  return source.ReadConnections(allSystems.Get(), filter.Get(), client.Read());
}
CFRESULT Status(IConnectionSource& source, client::RecordingClient& client) {
  const client::Variant items = client::RefItems({sim_test::IdOf(kPlant1Plc1).parts()});
  return source.GetConnectionStatus(items.Get(), client.Status());
}
CFRESULT Mode(IConnectionSource& source, client::RecordingClient& client) {
  const client::Variant items = client::RefItems({sim_test::IdOf(kPlant1Plc1).parts()});
  return source.SetConnectionMode(items.Get(), 1, client.Mode());
}
CFRESULT Address(IConnectionSource& source, client::RecordingClient& client) {
  const client::Sref connection = client::Sref::ByRef(sim_test::IdOf(kPlant1Plc1).parts());
  const client::String address(L"10.2.2.2");
  return source.SetAddress(connection.Get(), address.Get(), client.Change());
}
CFRESULT Parameters(IConnectionSource& source, client::RecordingClient& client) {
  const client::Sref connection = client::Sref::ByRef(sim_test::IdOf(kPlant1Plc1).parts());
  const client::Variant keys = client::StringArray({L"rack"});
  const client::Variant values = client::StringArray({L"1"});
  return source.ChangeConnParameters(connection.Get(), keys.Get(), values.Get(), client.Change());
}
// Subscribes and drops the handle again at once.
CFRESULT Subscribe(IConnectionSource& source, client::RecordingClient& client) {
  const client::Variant items = client::RefItems({sim_test::IdOf(kPlant1Plc1).parts()});
  // Starts as null so that a refused call that stores no handle leaves nothing to release below.
  IConnectionSourceSubscription* handle = nullptr;
  const CFRESULT result = source.Subscribe(items.Get(), client.Notification(), &handle);
  // A handle can come back even when the call did not lead to a working subscription, so it is
  // released whatever the result says. There is no Unsubscribe first: dropping the handle has to
  // be enough.
  if (handle != nullptr) handle->Release();
  return result;
}

using AllocationFailureTest = ComponentFixture;

// Runs all cases through one component, each with a single type whose allocation is refused.
// Sharing the component is deliberate: damage done by one case shows up in a later one or in the
// plain status request at the end.
TEST_F(AllocationFailureTest, EachObjectThatCannotBeMadeEndsItsRequestOnce) {
  struct Case {
    const char* name;
    // A reference is enough here, because the object that typeid yields lives until the program
    // ends.
    const std::type_info& failing;
    Request request;
    // What the call itself answers. If it is an error the client must hear nothing more; if it is
    // CF_S_OK the failure has to arrive through the callback instead.
    CFRESULT returned;
    std::optional<CFRESULT> completion;  // the first completion, none when the call refused
  };
  // Where the allocation fails decides who reports it. A read without its command answers
  // CF_R_OUT_OF_MEMORY from the call and completes nothing; a read whose reply cannot be made has
  // already answered CF_S_OK, so the same code comes as its completion. Subscribe has both kinds:
  // a missing command, handle or life refuses the call, while a missing notification sink is
  // reported to the client. Some reply types serve two requests and so appear in two rows.
  const Case cases[] = {
      {"read command", typeid(CConnectionReadCommand), Read, CF_R_OUT_OF_MEMORY, std::nullopt},
      {"status command", typeid(CConnectionStatusCommand), Status, CF_R_OUT_OF_MEMORY, std::nullopt},
      {"mode command", typeid(CConnectionModeCommand), Mode, CF_R_OUT_OF_MEMORY, std::nullopt},
      {"address command", typeid(CConnectionAddressComand), Address, CF_R_OUT_OF_MEMORY, std::nullopt},
      {"parameter command", typeid(CChangeConnCommand), Parameters, CF_R_OUT_OF_MEMORY, std::nullopt},
      {"subscription command", typeid(CConnectionStatusSubscribeCommand), Subscribe, CF_R_OUT_OF_MEMORY,
       std::nullopt},
      {"read reply", typeid(CConectionReadReply), Read, CF_S_OK, CF_R_OUT_OF_MEMORY},
      {"status reply", typeid(CConectionReadReply), Status, CF_S_OK, CF_R_OUT_OF_MEMORY},
      {"mode reply", typeid(CConnectionCommandReply), Mode, CF_S_OK, CF_R_OUT_OF_MEMORY},
      {"address reply", typeid(CConnectionWriteReply), Address, CF_S_OK, CF_R_OUT_OF_MEMORY},
      {"parameter reply", typeid(CConnectionWriteReply), Parameters, CF_S_OK, CF_R_OUT_OF_MEMORY},
      {"name query reply", typeid(CNameIdReply), Find, CF_S_OK, CF_R_OUT_OF_MEMORY},
      {"notification sink", typeid(CConnectionStatusNotificationImpl), Subscribe, CF_S_OK, CF_R_OUT_OF_MEMORY},
      {"subscription handle", typeid(CConnectionSubscriptionControl), Subscribe, CF_R_OUT_OF_MEMORY, std::nullopt},
      {"subscription life", typeid(CSubscriptionLife), Subscribe, CF_R_OUT_OF_MEMORY, std::nullopt},
      {"callback hand-over", typeid(HmiShd::CThreadCommandLambda), Status, CF_S_OK, CF_R_OUT_OF_MEMORY},
  };
  IConnectionSource* source = NewSource();
  ASSERT_NE(source, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the completions of the previous case; otherwise WaitForCalls(1) would be satisfied at
    // once by an old one.
    client_->Clear();
    {
      // The refusal has to outlast the call, since replies and the callback hand-over can be
      // allocated after the request has returned. That is why both waits stand inside this block.
      const FailingAllocations failing(c.failing);
      EXPECT_EQ(c.request(*source, *client_), c.returned);
      // Tests whether a completion is expected at all, not its value.
      if (c.completion) {
        ASSERT_TRUE(client_->WaitForCalls(1));
      }
      ASSERT_TRUE(Sim().WaitIdle());
      // Proves that the case really met its failure. The count may be higher than one, as a
      // request may try to make the type more than once.
      EXPECT_GE(failing.Refused(), 1u);
    }
    // Once the module has let go of the client no completion can follow: only then is the
    // absence of one, or of a second, a fact.
    EXPECT_TRUE(client_->WaitForReferences(1)) << "the module still holds the client";
    const std::vector<client::Completion> calls = client_->Calls();
    if (c.completion) {
      // Has to be an ASSERT: the size check below does not stop the test, and calls[0] on an empty
      // vector would be undefined.
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.size(), 1u) << "one completion";
      EXPECT_EQ(calls[0].Result(), *c.completion);
    } else {
      EXPECT_TRUE(calls.empty()) << "a refused call has no completion";
    }
    EXPECT_EQ(Sim().Counts().activeSubscriptions, 0) << "a subscription nobody can end";
    // This matters for the rows of the subscription command, handle and life: each must be refused
    // before SubscribeTags is sent, as the client gets no handle with which to end a subscription.
    // For the other refused requests it holds trivially.
    if (!c.completion && c.returned != CF_S_OK) {
      EXPECT_TRUE(Calls(sim::Operation::SubscribeTags).empty()) << "a refused subscription reached the runtime";
    }
    // Keeps the runtime calls of this case from being counted against the next one.
    Sim().ClearJournal();
  }
  // Nothing above broke the component: the next request runs.
  client_->Clear();
  ASSERT_EQ(Status(*source, *client_), 0u);
  ASSERT_TRUE(client_->WaitForCalls(1));
  EXPECT_EQ(client_->Calls()[0].Result(), 0u);
}

TEST_F(AllocationFailureTest, FactoryWithoutMemoryStoresNull) {
  // Refuses the component itself, not its broker. NewSource lists only non-null pointers, so
  // TearDown has nothing to release for this test.
  const FailingAllocations failing(typeid(CConnectionSource));
  CFRESULT result = 0;
  EXPECT_EQ(NewSource(&result), nullptr);
  EXPECT_EQ(result, CF_R_OUT_OF_MEMORY);
}

// Without a broker of its own a component must not reach another component's broker (under
// a cookie it never got), neither while it lives nor when it goes.
TEST_F(AllocationFailureTest, ComponentWithoutBrokerFailsEveryOperationForItsWholeLife) {
  IConnectionSource* orphan = nullptr;
  {
    // Only the making of the orphan runs under the refusal. Brokers can be made again afterwards,
    // so the failures expected below come from the orphan's own state and not from memory still
    // being refused.
    const FailingAllocations failing(typeid(CConnectionSourceBroker));
    orphan = NewSource();
    ASSERT_NE(orphan, nullptr) << "the component is made all the same";
  }
  // Gives the orphan a broker it could reach by mistake: a component that took a zero cookie for
  // its own would find this one, and its requests would succeed.
  IConnectionSource* other = NewSource();  // makes a broker now, registered with cookie 0
  for (const Request& request : {Request(Read), Request(Find), Request(Status), Request(Mode), Request(Address),
                                 Request(Parameters), Request(Subscribe)}) {
    // The answer is CF_R_FAIL and not CF_R_OUT_OF_MEMORY, because no allocation fails any more by
    // this time.
    EXPECT_EQ(request(*orphan, *client_), CF_R_FAIL);
  }
  ASSERT_TRUE(Sim().WaitIdle());
  // The one reference left is the test's own. Waiting for it comes before the check for
  // completions, since a request still holding the client could complete later.
  EXPECT_TRUE(client_->WaitForReferences(1)) << "a request of the component was taken on";
  EXPECT_TRUE(client_->Calls().empty());
  EXPECT_TRUE(Sim().Journal().empty()) << "nothing reached the runtime";

  // Released here and not left to TearDown, because the orphan has to go while the other component
  // is still in use. The status request that follows would fail if its end had taken the other's
  // broker along.
  Release(orphan);
  ASSERT_EQ(Status(*other, *client_), 0u) << "the other component's broker and cookie are untouched";
  ASSERT_TRUE(client_->WaitForCalls(1));
  EXPECT_EQ(client_->Calls()[0].Result(), 0u);
}

}  // namespace
}  // namespace HmiGfx::Testing
