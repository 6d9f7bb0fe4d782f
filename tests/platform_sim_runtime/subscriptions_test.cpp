// Subscriptions of the tag-value service: confirmation and first values, deliveries after
// status changes, items added and removed, the end of a subscription, and the faults of
// SubscribeTags and of the subscription's own operations.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/platform_sim_runtime/fake_replies.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

using sim::Operation;

// Has to equal the marker the fake records for an entry that carries no value.
constexpr std::uint32_t kNoValue = 0xFFFFFFFFu;
// An identifier the standard plant has no connection for. Subscribing to it is accepted, and its
// entry in the first values carries an error code.
const PerixIdentifierVar kNowhere({2, 20, 55, 0, 0, 0});

// Changes a copy, so the identifier passed in keeps its element id. The element id is the last of
// the six parts.
PerixIdentifierVar WithElement(PerixIdentifierVar identifier, std::uint32_t element) {
  identifier.setElementID(element);
  return identifier;
}

DynVar ListOf(std::initializer_list<PerixIdentifierVar> identifiers) {
  DynVar list;
  for (const PerixIdentifierVar& identifier : identifiers) list.append(identifier);
  return list;
}

// The tests rely on a fixed order of calls at the sink: the confirmation is call 0, the first
// values are call 1, and later changes start at call 2.
class SubscriptionsTest : public SimRuntimeFixture {
 protected:
  void SetUp() override {
    // The base class goes first so that the fixture is set up before names are turned into
    // identifiers.
    SimRuntimeFixture::SetUp();
    plc_ = WithElement(Id(plant::kPlant1Plc1), sim::kElementStatus);
    scanner_ = WithElement(Id(plant::kPlant2Scanner), sim::kElementStatus);
    gateway_ = WithElement(Id(plant::kPlant2Gateway), sim::kElementStatus);
  }

  // Subscribed as the module subscribes: with the status element id.
  PerixIdentifierVar plc_;
  PerixIdentifierVar scanner_;
  PerixIdentifierVar gateway_;

  // The returned code says only whether the request was accepted; the subscription object arrives
  // later through OnSubscribed. The service is released on return, and the subscription goes on
  // without it.
  std::uint32_t Subscribe(FakeSink& sink, const DynVar& identifiers) {
    Service<Hmi::ITagValue> tags(Hmi::IID_ITagValue);
    return tags->SubscribeTags(identifiers, &sink);
  }

  // Subscribes and waits for the confirmation and the first values.
  void SubscribeAndSettle(FakeSink& sink, const DynVar& identifiers) {
    // A fatal check in a helper leaves only the helper, so the calling test continues after a
    // failure here.
    ASSERT_EQ(Subscribe(sink, identifiers), 0u);
    ASSERT_TRUE(Sim().WaitIdle());
    // Exactly two calls, the confirmation and one delivery. LaterValues depends on this when it
    // skips them.
    ASSERT_EQ(sink.Calls().size(), 2u);
    ASSERT_NE(sink.Subscription(), nullptr);
  }

  // Ends the subscription and gives back the sink's reference on the subscription object.
  void EndAndDrop(FakeSink& sink) {
    // Sinks that were never given a subscription are accepted too, so the table of faults can
    // clean up all its rows with the same call.
    if (sink.Subscription() != nullptr) {
      EXPECT_EQ(sink.Subscription()->End(), 0u);
    }
    // Queued deliveries and the runtime's reference on the sink have to be gone before the sink is
    // destroyed. The subscription object is dropped last because End is called through it.
    EXPECT_TRUE(Sim().WaitIdle());
    sink.DropSubscription();
  }

  // The deliveries after the first values: for each, its (identifier, value) pairs.
  static std::vector<std::vector<std::pair<Parts6, std::uint32_t>>> LaterValues(const FakeSink& sink) {
    std::vector<std::vector<std::pair<Parts6, std::uint32_t>>> deliveries;
    const std::vector<ReceivedCall> calls = sink.Calls();
    // Skips the confirmation and the first values. Deliveries are kept apart instead of joined, so
    // a test can also check which changes arrived together.
    for (std::size_t i = 2; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].operation, "OnValues");
      std::vector<std::pair<Parts6, std::uint32_t>> values;
      for (std::size_t k = 0; k < calls[i].identifiers.size(); ++k) values.emplace_back(calls[i].identifiers[k], calls[i].values[k]);
      deliveries.push_back(values);
    }
    return deliveries;
  }
};

TEST_F(SubscriptionsTest, ConfirmsOnARuntimeThreadThenDeliversTheCurrentValuesAsSubscribed) {
  FakeSink sink;
  SubscribeAndSettle(sink, ListOf({plc_, scanner_, kNowhere}));
  const std::vector<ReceivedCall> calls = sink.Calls();
  EXPECT_EQ(calls[0].operation, "OnSubscribed");
  EXPECT_EQ(calls[0].result, 0u);
  EXPECT_TRUE(calls[0].onRuntimeThread);
  EXPECT_EQ(calls[1].operation, "OnValues");
  // The order and the element ids are those of the subscription request, and the unknown
  // identifier keeps its place.
  EXPECT_EQ(calls[1].identifiers, (std::vector<Parts6>{plc_.parts(), scanner_.parts(), kNowhere.parts()}));
  // An identifier without a connection does not fail the subscription. It gets an entry with no
  // value and the unknown-object code, while the entries beside it are delivered normally.
  EXPECT_EQ(calls[1].values, (std::vector<std::uint32_t>{sim::kStatusConnected, sim::kStatusDisturbed, kNoValue}));
  EXPECT_EQ(calls[1].codes, (std::vector<std::uint32_t>{0, 0, sim::kCodeUnknownObject}));

  EXPECT_EQ(sink.References(), 1u) << "the runtime holds the sink while the subscription is active";
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 1);
  // The journal, too, holds the identifiers as they were passed, the unknown one included.
  EXPECT_EQ(Calls(Operation::SubscribeTags)[0].identifiers,
            (std::vector<Parts6>{plc_.parts(), scanner_.parts(), kNowhere.parts()}));
  EndAndDrop(sink);
}

TEST_F(SubscriptionsTest, StatusChangesReachTheSubscriptionsHoldingTheConnection) {
  FakeSink sink;
  SubscribeAndSettle(sink, ListOf({plc_, scanner_}));
  FakeSink other;
  SubscribeAndSettle(other, ListOf({gateway_}));

  ASSERT_TRUE(Sim().SetStatus(plant::kPlant1Plc1, sim::kStatusDisturbed));
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant1Plc1, sim::kStatusDisturbed));  // no change, no delivery
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant2Gateway, sim::kStatusConnecting));
  {
    Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
    FakeReply reply;
    // Three connections change in one request, but the second PLC of plant 1 is in neither
    // subscription, so its change reaches no sink.
    ASSERT_EQ(connection->Disable(Ids({plant::kPlant1Plc1, plant::kPlant2Scanner, plant::kPlant1Plc2}), reply.AsCommand()), 0u);
    // Waits while the reply is still in scope, since the runtime holds a reference on it until the
    // answer is done.
    ASSERT_TRUE(Sim().WaitIdle());
  }
  using Delivery = std::vector<std::pair<Parts6, std::uint32_t>>;
  // Two deliveries: one for the single change made through SetStatus, and one that carries both
  // connections of the Disable request together. The repeated status and the gateway's change
  // leave no trace here.
  EXPECT_EQ(LaterValues(sink), (std::vector<Delivery>{
                                   {{plc_.parts(), sim::kStatusDisturbed}},
                                   {{plc_.parts(), sim::kStatusDisabled}, {scanner_.parts(), sim::kStatusDisabled}},
                               }));
  EXPECT_EQ(LaterValues(other), (std::vector<Delivery>{{{gateway_.parts(), sim::kStatusConnecting}}}));
  EndAndDrop(sink);
  EndAndDrop(other);
}

TEST_F(SubscriptionsTest, AddedItemsGetTheirValuesAtOnceAndRemovedOnesNoMore) {
  FakeSink sink;
  SubscribeAndSettle(sink, ListOf({plc_}));
  // A plain pointer without a reference of its own; it is valid only while the sink holds the
  // object.
  Hmi::ITagSubscription* subscription = sink.Subscription();

  EXPECT_EQ(subscription->AddItems(ListOf({gateway_})), 0u);
  // Removal matches the connection whatever element id the identifier carries.
  EXPECT_EQ(subscription->RemoveItems(ListOf({WithElement(Id(plant::kPlant1Plc1), 21)})), 0u);
  // This connection was removed just before, so its change has to stay silent, while the gateway's
  // change on the next line is delivered.
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant1Plc1, sim::kStatusDisturbed));
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant2Gateway, sim::kStatusDisturbed));
  ASSERT_TRUE(Sim().WaitIdle());

  using Delivery = std::vector<std::pair<Parts6, std::uint32_t>>;
  // The first delivery is the gateway's current value, sent because of AddItems alone. The second
  // is its later change.
  EXPECT_EQ(LaterValues(sink), (std::vector<Delivery>{
                                   {{gateway_.parts(), sim::kStatusConnected}},
                                   {{gateway_.parts(), sim::kStatusDisturbed}},
                               }));
  EXPECT_EQ(Calls(Operation::SubscriptionAdd)[0].identifiers, std::vector<Parts6>{gateway_.parts()});
  // The journal keeps the element id that was passed in, although it played no part in finding the
  // item to remove.
  EXPECT_EQ(Calls(Operation::SubscriptionRemove)[0].identifiers[0][5], 21u);
  EndAndDrop(sink);
}

TEST_F(SubscriptionsTest, EndLetsQueuedDeliveriesFinishThenGivesTheSinkBack) {
  FakeSink sink;
  SubscribeAndSettle(sink, ListOf({plc_}));
  Hmi::ITagSubscription* subscription = sink.Subscription();

  // The change comes before End, so its delivery is already owed and has to arrive although the
  // subscription is ended right after.
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant1Plc1, sim::kStatusConnecting));
  EXPECT_EQ(subscription->End(), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(LaterValues(sink).size(), 1u);
  // The two references are separate: the runtime has given the sink back, yet the sink still holds
  // the subscription object, so calling it below remains valid.
  EXPECT_EQ(sink.References(), 0u);
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 0);

  ASSERT_TRUE(Sim().SetStatus(plant::kPlant1Plc1, sim::kStatusDisturbed));
  // Adding to an ended subscription is refused with a code, whereas a second End succeeds.
  EXPECT_EQ(subscription->AddItems(ListOf({gateway_})), sim::kCodeNotRunning);
  EXPECT_EQ(subscription->End(), 0u) << "ending twice is harmless";
  ASSERT_TRUE(Sim().WaitIdle());
  // Still the one delivery from before the end; the change made afterwards was not sent.
  EXPECT_EQ(LaterValues(sink).size(), 1u);
  EXPECT_EQ(Sim().Counts().liveObjects, 1) << "the object lives on while the sink holds it";
  sink.DropSubscription();
}

TEST_F(SubscriptionsTest, SubscribeTagsFaults) {
  struct Row {
    const char* label;
    sim::Fault fault;
    // What SubscribeTags itself returns. The confirmation code below is a separate channel and may
    // report a failure after this was 0.
    std::uint32_t returned;
    std::vector<std::string> calls;  // what the sink receives
    std::uint32_t confirmation;       // result of OnSubscribed
    bool subscribed;                  // an object came with the confirmation
  };
  // Only the refusal shows in the returned code. A failed result and a null list both confirm
  // without an object, the latter even with result 0. Two identifiers in two parts give one
  // confirmation and two value deliveries.
  const Row rows[] = {
      {"refuse", Refuse(sim::kCodeAccessDenied), sim::kCodeAccessDenied, {}, 0, false},
      {"fail result", FailResult(sim::kCodeNotConnected), 0, {"OnSubscribed"}, sim::kCodeNotConnected, false},
      {"null list", NullList(), 0, {"OnSubscribed"}, 0, false},
      {"late", Late(std::chrono::milliseconds(10)), 0, {"OnSubscribed", "OnValues"}, 0, true},
      {"parts", Parts(2), 0, {"OnSubscribed", "OnValues", "OnValues"}, 0, true},
      {"parts from threads", PartsFromThreads(2), 0, {"OnSubscribed", "OnValues", "OnValues"}, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The fault serves one call, so each row injects its own and starts without leftovers from the
    // row before.
    Inject(Operation::SubscribeTags, row.fault);
    FakeSink sink;
    EXPECT_EQ(Subscribe(sink, ListOf({plc_, scanner_})), row.returned);
    ASSERT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = sink.Calls();
    std::vector<std::string> operations;
    std::vector<Parts6> delivered;
    for (const ReceivedCall& call : calls) {
      operations.push_back(call.operation);
      EXPECT_FALSE(call.overlapped);
      // Joins the identifiers over all calls, so a split delivery is compared with the same list
      // as a whole one. The confirmation adds nothing to it.
      delivered.insert(delivered.end(), call.identifiers.begin(), call.identifiers.end());
    }
    EXPECT_EQ(operations, row.calls);
    // A refused request leaves no call to look at.
    if (!calls.empty()) {
      EXPECT_EQ(calls[0].result, row.confirmation);
    }
    EXPECT_EQ(sink.Subscription() != nullptr, row.subscribed);
    if (row.subscribed) {
      EXPECT_EQ(delivered, (std::vector<Parts6>{plc_.parts(), scanner_.parts()}));
    }
    // The runtime holds the sink only for a subscription that came about; after a failed
    // confirmation the reference is given back without further action.
    EXPECT_EQ(sink.References(), row.subscribed ? 1u : 0u);
    EndAndDrop(sink);
  }
}

TEST_F(SubscriptionsTest, NeverConfirmedSubscriptionKeepsTheSinkUntilReleased) {
  Inject(Operation::SubscribeTags, NeverAnswer());
  FakeSink sink;
  ASSERT_EQ(Subscribe(sink, ListOf({plc_})), 0u);
  // A confirmation that will not come does not count as pending work, so the runtime reports idle
  // while it still holds the sink.
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_TRUE(sink.Calls().empty());
  EXPECT_EQ(sink.References(), 1u);
  EXPECT_EQ(Sim().Counts().heldSinks, 1);
  // Gives the sink back before it is destroyed. There is no subscription object to end or drop,
  // since none was handed over.
  Sim().ReleaseUnanswered();
  EXPECT_EQ(sink.References(), 0u);
}

TEST_F(SubscriptionsTest, RefusedSubscriptionOperationsReturnTheirCodeAndChangeNothing) {
  FakeSink sink;
  SubscribeAndSettle(sink, ListOf({plc_}));
  Hmi::ITagSubscription* subscription = sink.Subscription();
  // Faults are kept per operation, so all three can be set in advance and each waits for its own
  // call.
  Inject(Operation::SubscriptionAdd, Refuse(sim::kCodeInvalidArgument));
  Inject(Operation::SubscriptionRemove, Refuse(sim::kCodeAccessDenied));
  Inject(Operation::SubscriptionEnd, Refuse(sim::kCodeNotConnected));

  EXPECT_EQ(subscription->AddItems(ListOf({gateway_})), sim::kCodeInvalidArgument);
  EXPECT_EQ(subscription->RemoveItems(ListOf({plc_})), sim::kCodeAccessDenied);
  EXPECT_EQ(subscription->End(), sim::kCodeNotConnected);
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant1Plc1, sim::kStatusDisturbed));
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant2Gateway, sim::kStatusDisturbed));
  ASSERT_TRUE(Sim().WaitIdle());

  using Delivery = std::vector<std::pair<Parts6, std::uint32_t>>;
  // The gateway was not added and the PLC was not removed, so of the two changes only the PLC's
  // arrives.
  EXPECT_EQ(LaterValues(sink), (std::vector<Delivery>{{{plc_.parts(), sim::kStatusDisturbed}}}));
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 1);
  EXPECT_EQ(Calls(Operation::SubscriptionEnd)[0].result, sim::kCodeNotConnected);
  // The refusal of End was used up above, so this End goes through.
  EndAndDrop(sink);
}

// Only a subscription whose end was refused counts as kept; ending those leaves the others.
TEST_F(SubscriptionsTest, SubscriptionsKeptAfterARefusedEndAreEndedOnTheirOwn) {
  // Three outcomes side by side: one whose end stays refused, one that is not asked to end, and
  // one that is refused first and then ended.
  FakeSink refused;
  FakeSink running;
  FakeSink ended;
  SubscribeAndSettle(refused, ListOf({plc_}));
  SubscribeAndSettle(running, ListOf({gateway_}));
  SubscribeAndSettle(ended, ListOf({scanner_}));
  // End has no reply to carry a result, so this fault gives its code as the return value, just
  // like a refusal. It is used up by the next line, before the second fault is set.
  Inject(Operation::SubscriptionEnd, FailResult(sim::kCodeAccessDenied));
  EXPECT_EQ(refused.Subscription()->End(), sim::kCodeAccessDenied);
  Inject(Operation::SubscriptionEnd, Refuse(sim::kCodeNotConnected));
  EXPECT_EQ(ended.Subscription()->End(), sim::kCodeNotConnected);
  EXPECT_EQ(ended.Subscription()->End(), 0u) << "ended when asked again";
  ASSERT_TRUE(Sim().WaitIdle());
  // Out of three subscriptions only the first counts: the second was not asked to end, and the
  // third was ended by its second request.
  EXPECT_EQ(Sim().KeptAfterRefusedEnd(), 1);

  Sim().EndKeptAfterRefusedEnd();
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(refused.References(), 0u) << "its sink was given back";
  EXPECT_EQ(Sim().KeptAfterRefusedEnd(), 0);
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 1) << "the one never asked to end runs on";
  EXPECT_EQ(running.References(), 1u);
  // The runtime's side is finished, but each sink still owns a reference on its subscription
  // object. Only the running one needs an End as well.
  refused.DropSubscription();
  ended.DropSubscription();
  EndAndDrop(running);
}

TEST_F(SubscriptionsTest, ResetEndsEverySubscriptionAndGivesTheSinksBack) {
  FakeSink first;
  FakeSink second;
  SubscribeAndSettle(first, ListOf({plc_}));
  SubscribeAndSettle(second, ListOf({gateway_}));
  Sim().Reset();
  // No wait is needed, because Reset has given the sinks back by the time it returns.
  EXPECT_EQ(first.References(), 0u);
  EXPECT_EQ(second.References(), 0u);
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 0);
  // The object outlives the reset because the sink holds a reference on it, so the call is valid
  // and reports that the subscription is no longer running.
  EXPECT_EQ(first.Subscription()->AddItems(ListOf({plc_})), sim::kCodeNotRunning);
  first.DropSubscription();
  second.DropSubscription();
}

TEST_F(SubscriptionsTest, ListenerHearsEachStatusChangeOnARuntimeThread) {
  // Guards the list and the flag, which the listener writes on runtime threads while the test
  // reads them on its own.
  std::mutex mutex;
  std::vector<std::pair<std::string, std::uint32_t>> heard;
  bool offRuntimeThread = false;
  NotificationCounter counter;
  Sim().SetStatusListener([&](const std::string& name, std::uint32_t status) {
    {
      std::lock_guard lock(mutex);
      heard.emplace_back(name, status);
      offRuntimeThread |= !sim::SimRuntime::IsRuntimeThread();
    }
    // Comes after the entry is stored, so a count of two means that both changes are already in
    // the list.
    counter.Notify();
  });
  // The scanner starts disturbed, so this is a real change. The Enable below adds the second one
  // by taking the drive from disabled to connected.
  ASSERT_TRUE(Sim().SetStatus(plant::kPlant2Scanner, sim::kStatusConnected));
  {
    Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
    FakeReply reply;
    ASSERT_EQ(connection->Enable(Ids({plant::kPlant1Drive7}), reply.AsCommand()), 0u);
    ASSERT_TRUE(counter.WaitFor(2));
    ASSERT_TRUE(Sim().WaitIdle());
  }
  // The listener refers to local variables of this test, so it has to be taken out before they go
  // away.
  Sim().SetStatusListener(nullptr);
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::uint32_t>>{{plant::kPlant2Scanner, sim::kStatusConnected},
                                                                       {plant::kPlant1Drive7, sim::kStatusConnected}}));
  EXPECT_FALSE(offRuntimeThread);
}

TEST_F(SubscriptionsTest, DeliveriesOfOneSubscriptionNeverOverlapWhileSeveralThreadsChangeTheModel) {
  // One connection per thread. If two threads shared one, a thread could set the status it already
  // has, which causes no delivery and would spoil the exact count.
  const char* owned[] = {plant::kPlant1Plc1, plant::kPlant1Plc2, plant::kPlant2Plc1, plant::kPlant2Gateway};
  FakeSink sink;
  SubscribeAndSettle(sink, Ids({owned[0], owned[1], owned[2], owned[3]}));
  constexpr int kChangesPerThread = 50;
  std::vector<FakeReply> replies(4);  // outlive every answer
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread owns one connection, so each of its changes is a real change.
    threads.emplace_back([name = owned[t], &reply = replies[t]] {
      Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
      for (int i = 0; i < kChangesPerThread; ++i) {
        // Alternates between two statuses so that each step differs from the one before. It starts
        // with disturbed because a connected connection would not change otherwise.
        sim::SimRuntime::Instance().SetStatus(name, i % 2 == 0 ? sim::kStatusDisturbed : sim::kStatusConnected);
        // Mixes answers to replies with the deliveries, so the runtime has other work to do while
        // it keeps the sink's calls in order.
        connection->ReadStatus(IdsOf({name}), reply.AsRead());
      }
    });
  }
  // All threads have to be finished before the wait, or the runtime could be idle for a moment
  // while more changes are still to come.
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(Sim().WaitIdle());
  const std::vector<ReceivedCall> calls = sink.Calls();
  // The confirmation, the first values and 4 times 50 changes make 202 calls, so changes in quick
  // succession may not be merged into one delivery.
  EXPECT_EQ(calls.size(), 2u + 4 * kChangesPerThread);
  for (const ReceivedCall& call : calls) EXPECT_FALSE(call.overlapped);
  for (const FakeReply& reply : replies) EXPECT_EQ(reply.Calls().size(), std::size_t{kChangesPerThread});
  EndAndDrop(sink);
}

}  // namespace
}  // namespace sim_test
