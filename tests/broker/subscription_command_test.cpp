// The status subscription command and its notification sink: what the runtime is asked, the
// notifications built from its deliveries, one report per failed request, the target's way
// into the handle, and a command that lives exactly as long as the runtime keeps the sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/connection_status_notification_impl.h"
#include "commands/connection_status_subscribe_command.h"
#include "platform/foundation/foundation_control.h"
#include "tests/broker/broker_fixture.h"
#include "tests/broker/fake_tag_values.h"
#include "tests/source/fake_subscription.h"
#include "values/cf_ptr.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using client::Callback;
using client::Completion;
using client::RefParts;
using sim::Operation;

// Unsubscribe's answer on a handle without a target, and on one whose subscription has already
// ended.
constexpr CFRESULT kNoSubscription = 0x80000008u;
// The element id that the command is expected to put into every reference it subscribes.
constexpr std::uint32_t kSubscribedElement = 524565;

// Works on its own copy of the parts, so the caller's reference keeps its element. Index 5, the
// last of the six parts, is the element id.
RefParts WithElement(RefParts parts, std::uint32_t elementId) {
  parts[5] = elementId;
  return parts;
}

// Runs the command on the test's own thread, without the worker, so Execute has returned before
// the next line looks at its effect. From the broker fixture it takes the recording client, the
// captured traces and the checks for leftovers.
class SubscriptionCommandTest : public BrokerFixture {
 protected:
  // Made as the broker makes it, with one reference for the test.
  static CCfPtr<CConnectionStatusSubscribeCommand> MakeCommand(const CFVARIANT& items,
                                                               IConnectionSourceNotification* callback) {
    return CCfPtr<CConnectionStatusSubscribeCommand>(new CConnectionStatusSubscribeCommand(items, callback));
  }

  static CCfPtr<IConnectionSourceSubscription> HandOut(CConnectionStatusSubscribeCommand& command) {
    IConnectionSourceSubscription* handle = nullptr;
    EXPECT_EQ(command.CreateSubscriptionControl(&handle), 0u);
    // CreateSubscriptionControl has already counted the caller's reference, so it is adopted.
    // Building the pointer as MakeCommand does would count a second one that nobody gives back,
    // and the handle would stay alive.
    return CCfPtr<IConnectionSourceSubscription>::Adopt(handle);
  }
};

TEST_F(SubscriptionCommandTest, DeliveriesBecomeNotificationsUntilTheRuntimeLetsTheSinkGo) {
  const client::Variant items = Connections({kPlant1Plc1, kPlant2Scanner});
  CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(items.Get(), client_->Notification());
  command->Execute();
  CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());

  const std::vector<sim::JournalEntry> subscribed = Calls(Operation::SubscribeTags);
  ASSERT_EQ(subscribed.size(), 1u);
  // Both references go out in one request, in the order of the items, each with the element id
  // filled in.
  EXPECT_EQ(subscribed[0].identifiers,
            (std::vector<RefParts>{WithElement(IdParts(kPlant1Plc1), kSubscribedElement),
                                   WithElement(IdParts(kPlant2Scanner), kSubscribedElement)}));

  // The runtime delivers the current values first, on one of its threads.
  const Completion first = AwaitCalls(1).at(0);
  EXPECT_EQ(first.callback, Callback::kNotification);
  // A notification carries its result as a signed number and a failure report as an unsigned one;
  // later cases use the type to tell the two apart.
  EXPECT_EQ(first.At(0).vt, CF_VT_INT32);
  EXPECT_EQ(first.Result(), 0u);
  // The element id that was added for the request is gone again: the client gets the references it
  // subscribed with.
  EXPECT_EQ(client::SrefRefs(first.At(1)), (std::vector<RefParts>{IdParts(kPlant1Plc1), IdParts(kPlant2Scanner)}));
  EXPECT_EQ(client::Strings(first.At(2)), (std::vector<std::wstring>{L"PLANT1::PLC1", L"PLANT2::Scanner"}));
  EXPECT_EQ(client::Numbers(first.At(3)), (std::vector<std::uint32_t>{sim::kStatusConnected, sim::kStatusDisturbed}));
  EXPECT_EQ(client::Numbers(first.At(4)), (std::vector<std::uint32_t>{0, 0}));
  EXPECT_NE(first.thread, std::this_thread::get_id());

  // The broker's reference goes; the sink keeps the command (and so the callback) alive.
  command.Release();
  // The change is made after the test has dropped its reference, so the notification can arrive
  // only if the sink holds the command.
  Sim().SetStatus(kPlant1Plc1, sim::kStatusDisturbed);
  const Completion change = AwaitCalls(2).at(1);
  // A change brings just the connection that changed, not both rows of the first delivery.
  EXPECT_EQ(client::SrefRefs(change.At(1)), std::vector<RefParts>{IdParts(kPlant1Plc1)});
  EXPECT_EQ(client::Numbers(change.At(3)), std::vector<std::uint32_t>{sim::kStatusDisturbed});
  EXPECT_GT(client_->References(), 1u);

  // The subscription is ended before the handle is released and the runtime awaited. The runtime
  // gives the sink back after the end, the sink then lets the command go, and the command the
  // client, which leaves the test's single reference.
  EXPECT_EQ(handle->Unsubscribe(), 0u);
  handle.Release();
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_TRUE(client_->WaitForReferences(1)) << "the runtime gave the sink back: the command must be gone";
}

TEST_F(SubscriptionCommandTest, NotificationRowsFollowTheDeliveredOrder) {
  const client::Variant items = Connections({kPlant1Plc1, kPlant1Plc2});
  CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(items.Get(), client_->Notification());
  command->Execute();
  CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());
  // The runtime's first delivery has to be in before the handmade one is passed on. Otherwise
  // index 1 below could be either of them.
  AwaitCalls(1);

  // Identifiers come back with the subscription's element id; a connection the command did
  // not subscribe has no name, an entry without value an empty element.
  FakeTagValues delivery;
  // The entries come in the reverse of the subscribed order, so rows built from the command's own
  // list and not from the delivery would show up swapped.
  delivery.Add(PerixIdentifierVar(WithElement(IdParts(kPlant1Plc2), kSubscribedElement)),
               std::make_unique<UIntegerVar>(3), 0);
  delivery.Add(PerixIdentifierVar(WithElement(IdParts(kPlant1Plc1), kSubscribedElement)),
               std::make_unique<TextVar>("w"), 0);
  delivery.Add(PerixIdentifierVar(WithElement(IdParts(kPlant2Gateway), kSubscribedElement)), nullptr,
               sim::kCodeUnknownObject);
  // Calls the command directly, as the sink would, with a collection that the test controls.
  command->NotifyDataChanged(0, {CCfPtr<Hmi::ITagValueCollection>(&delivery)});

  const Completion notification = AwaitCalls(2).at(1);
  EXPECT_EQ(notification.At(0).vt, CF_VT_INT32);
  EXPECT_EQ(client::SrefRefs(notification.At(1)),
            (std::vector<RefParts>{IdParts(kPlant1Plc2), IdParts(kPlant1Plc1), IdParts(kPlant2Gateway)}));
  // Names are looked up by reference among those subscribed. The gateway was not subscribed, so
  // its name is empty, but it keeps its row and the arrays stay parallel.
  EXPECT_EQ(client::Strings(notification.At(2)), (std::vector<std::wstring>{L"PLANT1::PLC2", L"PLANT1::PLC1", L""}));
  // The values keep their own types: 3 arrives as an unsigned number and "w" as a string. The
  // missing value leaves an empty element, while its code stands in the same row of variant 4.
  EXPECT_EQ(client::ElementTypes(notification.At(3)),
            (std::vector<CFVARTYPE>{CF_VT_UINT32, CF_VT_STRING, CF_VT_EMPTY}));
  EXPECT_EQ(client::Numbers(notification.At(4)), (std::vector<std::uint32_t>{0, 0, sim::kCodeUnknownObject}));
  // The fake lives on the stack, so a reference kept past the call would outlast the object.
  EXPECT_EQ(delivery.References(), 0u);

  EXPECT_EQ(handle->Unsubscribe(), 0u);
}

TEST_F(SubscriptionCommandTest, ADeliveryAnnouncingMoreEntriesGivesEqualArraysOfTheEntriesReceived) {
  const client::Variant items = Connections({kPlant1Plc1});
  CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(items.Get(), client_->Notification());
  command->Execute();
  CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());
  AwaitCalls(1);

  FakeTagValues delivery;
  delivery.Add(PerixIdentifierVar(WithElement(IdParts(kPlant1Plc1), kSubscribedElement)),
               std::make_unique<UIntegerVar>(2), 0);
  // Announces four entries while one was added. Arrays sized by the announcement would give the
  // client three rows that were never delivered; each of the four arrays must have one element.
  delivery.Announce(4);
  command->NotifyDataChanged(0, {CCfPtr<Hmi::ITagValueCollection>(&delivery)});

  const Completion notification = AwaitCalls(2).at(1);
  for (std::size_t v = 1; v <= 4; ++v) EXPECT_EQ(client::Count(notification.At(v)), 1u) << "variant " << v;
  EXPECT_EQ(client::SrefRefs(notification.At(1)), std::vector<RefParts>{IdParts(kPlant1Plc1)});
  EXPECT_EQ(client::Strings(notification.At(2)), std::vector<std::wstring>{L"PLANT1::PLC1"});
  EXPECT_EQ(handle->Unsubscribe(), 0u);
}

// Each row must end the same way whatever went wrong: one report with the result alone, and a
// handle that has nothing to end.
TEST_F(SubscriptionCommandTest, FailedRequestsAreReportedOnceAndLeaveNoTarget) {
  const client::Variant items = Connections({kPlant1Plc1});
  const client::Variant unknown = client::NameItems({L"PLANT1::Nowhere"});
  const client::Variant nullRefs = client::RefItems({RefParts{}});
  const client::Variant number = client::UInt32(5);
  const client::Variant empty;

  struct Case {
    const char* name;
    const CFVARIANT* items;
    std::optional<std::pair<Operation, sim::Fault>> fault;
    CFRESULT reported;
    bool runtimeTrace;  // the level-2 trace with the runtime's description
  };
  // Where the request fails decides the code. Items without a usable reference and a refused
  // subscription give CF_R_INVALID_ARGUMENTS, so the runtime's 0x80118004 is replaced; a missing
  // service gives CF_R_INVALID_POINTER and a null one CF_R_FAIL. The runtime's description is
  // traced for the failures at the service or the subscribe call, not for a failed confirmation.
  const Case cases[] = {
      {"empty items", &empty.Get(), std::nullopt, CF_R_INVALID_ARGUMENTS, false},
      {"a number", &number.Get(), std::nullopt, CF_R_INVALID_ARGUMENTS, false},
      {"unknown names", &unknown.Get(), std::nullopt, CF_R_INVALID_ARGUMENTS, false},
      {"null references", &nullRefs.Get(), std::nullopt, CF_R_INVALID_ARGUMENTS, false},
      {"no tag-value service", &items.Get(),
       std::pair{Operation::GetTagValueInterface, sim_test::InterfaceMissing(0x80118006u)}, CF_R_INVALID_POINTER, true},
      {"tag-value service null", &items.Get(), std::pair{Operation::GetTagValueInterface, sim_test::InterfaceNull()},
       CF_R_FAIL, true},
      {"subscription refused", &items.Get(), std::pair{Operation::SubscribeTags, sim_test::Refuse(0x80118004u)},
       CF_R_INVALID_ARGUMENTS, true},
      // A failed confirmation reaches the client as the runtime gave it.
      {"confirmation failed", &items.Get(), std::pair{Operation::SubscribeTags, sim_test::FailResult(0x80118019u)},
       0x80118019u, false},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    ClearTraces();
    if (testCase.fault) Inject(testCase.fault->first, testCase.fault->second);
    // Declared before the command and the handle, so it is destroyed after them, and its wait for
    // the last reference is not held up by theirs.
    CaseClient caseClient;
    CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(*testCase.items, caseClient->Notification());
    command->Execute();
    const CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());
    command.Release();
    // With the command released and the runtime idle, a second report would have arrived by now
    // and would be counted below.
    ASSERT_TRUE(Sim().WaitIdle());

    const std::vector<Completion> calls = caseClient->Calls();
    ASSERT_EQ(calls.size(), 1u) << "one report per failed request";
    EXPECT_EQ(calls[0].At(0).vt, CF_VT_UINT32);
    EXPECT_EQ(calls[0].Result(), testCase.reported);
    EXPECT_TRUE(AllEmptyAfterResult(calls[0]));
    EXPECT_EQ(handle->Unsubscribe(), kNoSubscription);

    const std::string prefix = "HmiGfx::CConnectionStatusSubscribeCommand::Execute: ";
    std::size_t runtimeTraces = 0;
    for (const std::string& trace : Traces()) {
      // Tells the trace with the runtime's description from the command's other traces by its
      // trailing blank. The prefix is tested first, which also ensures that the text is not empty
      // when back() is read.
      if (trace.rfind(prefix, 0) == 0 && trace.back() == ' ') ++runtimeTraces;
    }
    EXPECT_EQ(runtimeTraces, testCase.runtimeTrace ? 1u : 0u);
  }
}

TEST_F(SubscriptionCommandTest, UnconfirmedSubscriptionIsTracedAndHandedOutWithoutTarget) {
  Inject(Operation::SubscribeTags, sim_test::NeverAnswer());
  // Lets the wait for the confirmation give up at once, so Execute returns without the real
  // timeout.
  norv_standin::TimeOutNextWaits(1);
  const client::Variant items = Connections({kPlant1Plc1});
  CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(items.Get(), client_->Notification());
  command->Execute();
  const CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());
  EXPECT_EQ(handle->Unsubscribe(), kNoSubscription);
  // Read without waiting: the report is made before Execute returns.
  ASSERT_EQ(client_->Calls().size(), 1u) << "one failure report for the request";
  EXPECT_EQ(client_->Calls()[0].Result(), CF_R_FAIL);
  const std::vector<std::string> traces = Traces();
  EXPECT_NE(std::find(traces.begin(), traces.end(),
                      "HmiGfx::CConnectionStatusSubscribeCommand::Execute : timeout reading connections"),
            traces.end());

  // The request has had its report: the client is let go at once, while the runtime still
  // holds the sink, and through it the command, until it lets go.
  command.Release();
  EXPECT_EQ(client_->References(), 1u);
  EXPECT_EQ(Sim().Counts().heldSinks, 1);
  // Lets the held sink go, and the command with it. Otherwise the check for module objects in
  // TearDown would find both alive.
  Sim().ReleaseUnanswered();
}

// The runtime calls the sink on its threads; these calls come from the test.
TEST_F(SubscriptionCommandTest, SinkPassesEachCallToItsCommand) {
  const client::Variant items = Connections({kPlant1Plc1});
  CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(items.Get(), client_->Notification());
  CCfPtr<Hmi::ITagValueNotification> sink(new CConnectionStatusNotificationImpl(command.get()));

  sink->OnValues(0x80118004u, 0, nullptr);
  sink->OnValues(0, 0, nullptr, nullptr);  // no collection: a notification without rows
  // Neither this call nor the next may reach the client: four calls on the sink leave two
  // completions.
  sink->OnQuality(1);
  sink->OnState(1);
  const std::vector<Completion> calls = client_->Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].At(0).vt, CF_VT_UINT32);
  EXPECT_EQ(calls[0].Result(), 0x80118004u) << "a failed delivery reaches the client unmapped";
  EXPECT_TRUE(AllEmptyAfterResult(calls[0]));
  EXPECT_EQ(calls[1].At(0).vt, CF_VT_INT32);
  // The four arrays are there but have no elements, unlike the variants of a failure report, which
  // are empty themselves.
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(client::Count(calls[1].At(i)), 0u);

  // Execute is not called in this case, so the target the test passes in is the only one the
  // command gets.
  FakeSubscription target;
  sink->OnSubscribed(0, &target);
  // A timeout of 0 does not wait, so the result 0 means that OnSubscribed had already set the
  // event when it returned.
  EXPECT_EQ(NorvWaitForSingleEvent(static_cast<CConnectionStatusNotificationImpl*>(sink.get())->Event(), 0), 0u);
  CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());
  EXPECT_EQ(handle->Unsubscribe(), 0u);
  ASSERT_EQ(target.calls.size(), 1u);
  EXPECT_EQ(target.calls[0].call, TargetCall::kEnd);
  EXPECT_EQ(client_->References(), 1u) << "Unsubscribe let the client go";
  sink->OnValues(0, 0, nullptr);
  sink->OnValues(0x80118004u, 0, nullptr);
  EXPECT_EQ(client_->Calls().size(), 2u) << "deliveries after Unsubscribe reach nobody";
  handle.Release();
  EXPECT_EQ(target.calls.size(), 1u) << "an ended subscription is not ended again";
  // The fake counts its references: the command kept none after passing the target on, and the
  // handle gave its own back when it went.
  EXPECT_EQ(target.references, 0u) << "the command gave its target to the handle";

  command.Release();
  sink.Release();
}

// Only the handle can end a subscription, so one that no handle will hold is ended at once:
// a confirmation after the request was given up, and one without a place for the handle.
TEST_F(SubscriptionCommandTest, TargetThatNoHandleWillHoldIsEnded) {
  const client::Variant items = Connections({kPlant1Plc1});
  CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(items.Get(), client_->Notification());
  command->FailRequest(CF_R_FAIL);  // as when the wait for the confirmation gave up
  // The handle exists before the target arrives, and the late confirmation must not bring it to
  // life: its Unsubscribe below still finds nothing to end.
  const CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());

  FakeSubscription late;
  command->SetTarget(&late);
  ASSERT_EQ(late.calls.size(), 1u);
  EXPECT_EQ(late.calls[0].call, TargetCall::kEnd);
  // The fake is destroyed before the command at the end of the scope, so the command must have
  // dropped its reference by now.
  EXPECT_EQ(late.references, 0u);
  EXPECT_EQ(handle->Unsubscribe(), kNoSubscription);
  EXPECT_EQ(client_->Calls().size(), 1u) << "the failure report was the last call";

  FakeSubscription unheld;
  CCfPtr<CConnectionStatusSubscribeCommand> second = MakeCommand(items.Get(), client_->Notification());
  // The other way round from above: the target is already in the command when the request for a
  // handle fails.
  second->SetTarget(&unheld);
  EXPECT_EQ(second->CreateSubscriptionControl(nullptr), CF_R_INVALID_ARGUMENTS);
  ASSERT_EQ(unheld.calls.size(), 1u);
  EXPECT_EQ(unheld.calls[0].call, TargetCall::kEnd);
  EXPECT_EQ(unheld.references, 0u);
}

// A runtime may deliver from two threads at once; two deliveries that both end the
// subscription from inside the client must not wait for each other.
TEST_F(SubscriptionCommandTest, DeliveriesThatBothEndTheSubscriptionDoNotWaitForEachOther) {
  // Holds two deliveries inside the client until both are there, then lets them end the
  // subscription at nearly the same moment. That forces the overlap in which two ends could block
  // each other.
  class EndingClient final : public IConnectionSourceNotification {
   public:
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }  // lives in the test
    CFRESULT QueryInterface(const CFUUID& /*interfaceId*/, void** out) override {
      *out = nullptr;
      return CF_R_NO_INTERFACE;
    }
    CFRESULT OnDataChanged(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT) override {
      ++inside;
      // Waits for the second delivery for at most two seconds. The deadline lets the client go on
      // if deliveries come one at a time, and the count of those inside then fails the case
      // instead of a hang.
      for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
           inside.load() < 2 && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::yield();
      }
      const CFRESULT result = handle->Unsubscribe();
      // Locked after Unsubscribe has returned, so that the test's own mutex cannot make one end
      // wait for the other.
      std::lock_guard lock(mutex);
      ended.push_back(result);
      return CF_S_OK;
    }
    // Starts at 1 for the test itself; that value at the end shows that the command has let the
    // client go.
    std::atomic<std::uint32_t> references{1};
    // Goes up and is not lowered again, so it serves both as the meeting point of the two threads
    // and as the number of deliveries that reached the client.
    std::atomic<std::uint32_t> inside{0};
    // Borrowed, without a reference; set before the first delivery starts and not changed
    // afterwards, so the threads read it without a lock.
    IConnectionSourceSubscription* handle = nullptr;
    std::mutex mutex;
    std::vector<CFRESULT> ended;  // guarded by mutex
  };
  // Declared first so that it outlives the command, the handle and the sink, which may still refer
  // to it.
  EndingClient ending;
  const client::Variant items = Connections({kPlant1Plc1});
  CCfPtr<CConnectionStatusSubscribeCommand> command = MakeCommand(items.Get(), &ending);
  FakeSubscription target;
  // Set without Execute, so the runtime is not involved and the deliveries are those made by the
  // test.
  command->SetTarget(&target);
  const CCfPtr<IConnectionSourceSubscription> handle = HandOut(*command.get());
  ending.handle = handle.get();
  CCfPtr<Hmi::ITagValueNotification> sink(new CConnectionStatusNotificationImpl(command.get()));
  std::vector<std::future<void>> deliveries;
  for (int i = 0; i < 2; ++i) {
    // The launch policy matters: under the default one the call may be deferred, and the two
    // deliveries would not run side by side.
    deliveries.push_back(std::async(std::launch::async, [&] { sink->OnValues(0, 0, nullptr); }));
  }
  for (std::future<void>& delivery : deliveries) {
    // Five seconds is longer than the client's own two-second deadline, so a delivery that merely
    // waited in vain for its partner is not taken for a deadlock.
    ASSERT_EQ(delivery.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the two ends deadlocked";
  }
  EXPECT_EQ(ending.inside.load(), 2u);
  EXPECT_EQ(ending.references.load(), 1u);
  // Which thread ends the subscription first is not fixed. Sorting puts 0 before 0x80000008, so
  // the comparison holds for either winner.
  std::sort(ending.ended.begin(), ending.ended.end());
  EXPECT_EQ(ending.ended, (std::vector<CFRESULT>{CF_S_OK, kNoSubscription})) << "the subscription ended once";
  // Although both threads called Unsubscribe, the runtime's subscription was ended by one of them
  // alone.
  EXPECT_EQ(target.calls.size(), 1u);
  sink->OnValues(0, 0, nullptr);
  EXPECT_EQ(ending.inside.load(), 2u) << "a delivery after the end reached the client";
  sink.Release();
  command.Release();
}

}  // namespace
}  // namespace HmiGfx::Testing
