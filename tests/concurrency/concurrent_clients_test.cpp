// Several client threads create and release components and make requests at the same time,
// with subscriptions coming and going, while the simulated runtime answers and changes
// statuses on its own threads. Every request must be answered exactly once, and at the end
// nothing may hold a reference: components, broker, commands, sinks, callbacks, runtime objects.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "module/connection_source_module.h"
#include "module/process_objects.h"
#include "platform/framework_core/framework_core_control.h"
#include "tests/support/hang_guard.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/framework_values.h"
#include "tests/e2e/recording_client.h"
#include "tests/support/sim_runtime_fixture.h"
#include "values/cf_ptr.h"

namespace client {
namespace {

using namespace sim_test::plant;
using HmiGfx::IConnectionSource;
using HmiGfx::IConnectionSourceSubscription;

// Puts the component under load from four client threads while a fifth thread keeps changing a
// status. Each round creates a component, posts six requests with a callback of their own,
// sometimes subscribes, and then releases everything in order. That makes 4 x 10 x 6 = 240
// requests, each expected to be answered once. Because results arrive on other threads, a round
// waits until the references on a callback have come back before it counts the answers. TearDown
// then checks that broker, threads, callbacks and framework values are all gone.
constexpr int kClientThreads = 4;
constexpr int kRoundsPerThread = 10;
constexpr int kStatusFlips = 60;

// A request's own callback object; the module's references on it must all come back.
struct Request {
  std::string name;
  // Each Request starts with the test's own reference on its client. There is no destructor to
  // give it back; Round does so explicitly, and a copied Request would share the pointer without a
  // reference of its own.
  RecordingClient* client = RecordingClient::Create();
};

class ConcurrentClientsTest : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override {
    SimRuntimeFixture::SetUp();
    // The baseline for the leak check in TearDown, which compares against it instead of against
    // zero.
    before_ = FrameworkValues::Now();
    for (const char* name : {kPlant1Plc1, kPlant1Plc2, kPlant1Drive7, kPlant2Scanner, kPlant2Gateway}) {
      // Filled before any client thread starts and only read afterwards, which is why the threads
      // share the map without a lock.
      parts_[name] = IdParts(name);
    }
  }

  void TearDown() override {
    // Deliveries still under way may hold references, so the runtime has to become idle before
    // anything is counted.
    EXPECT_TRUE(Sim().WaitIdle());
    {
      std::lock_guard guard(HmiGfx::BrokerLock());
      EXPECT_EQ(HmiGfx::BrokerSlot(), nullptr) << "the broker outlived the last component";
    }
    // Polled instead of read once, since a thread object may disappear slightly after the last
    // component does.
    EXPECT_TRUE(sim_test::WaitUntil([] { return cf_core_standin::LiveThreadObjects() == 0; }));
    EXPECT_EQ(RecordingClient::Live(), 0) << "a callback object is still referenced";
    EXPECT_EQ(FrameworkValues::Now(), before_) << "framework values left alive";
    SimRuntimeFixture::TearDown();
  }

  Variant Items(const std::vector<std::string>& names) const {
    std::vector<RefParts> parts;
    // at() throws for a name that SetUp did not register, so a new connection has to be added
    // there first.
    for (const std::string& name : names) parts.push_back(parts_.at(name));
    return RefItems(parts);
  }

  // The caller owns the returned reference. When creation fails, out stays null and Round leaves
  // early.
  static IConnectionSource* CreateSource() {
    void* out = nullptr;
    const CFRESULT result = HmiGfx::TheModule().CreateInstance(HmiGfx::CLSID_ConnectionSource, 0,
                                                               HmiGfx::IID_IConnectionSource, nullptr, &out);
    EXPECT_EQ(result, 0u);
    return static_cast<IConnectionSource*>(out);
  }

  // One round of one client thread: a component, six requests, maybe a subscription.
  void Round(int thread, int round) {
    IConnectionSource* source = CreateSource();
    if (source == nullptr) return;
    const Variant status = Items({kPlant1Plc1, kPlant2Scanner});
    const Variant drive = Items({kPlant1Drive7});
    const Variant gateway = Items({kPlant2Gateway});
    const Sref plc2 = Sref::ByRef(parts_.at(kPlant1Plc2));
    const String address(L"192.168.1.11");
    const String filter(L"PLC*");
    const Variant allSystems;
    const Variant keys = StringArray({L"ip"});
    const Variant values = StringArray({L"192.168.1.11"});

    std::vector<Request> requests(6);
    // A return value of 0 only says that the request was accepted; the answers are checked further
    // down, after all six have been posted.
    EXPECT_EQ(source->GetConnectionStatus(status.Get(), requests[0].client->Status()), 0u);
    EXPECT_EQ(source->ReadConnections(gateway.Get(), requests[1].client->Read()), 0u);
    EXPECT_EQ(source->ReadConnections(allSystems.Get(), filter.Get(), requests[2].client->Read()), 0u);
    EXPECT_EQ(source->SetConnectionMode(drive.Get(), static_cast<std::uint32_t>(round % 2), requests[3].client->Mode()),
              0u);
    EXPECT_EQ(source->SetAddress(plc2.Get(), address.Get(), requests[4].client->Change()), 0u);
    EXPECT_EQ(source->ChangeConnParameters(plc2.Get(), keys.Get(), values.Get(), requests[5].client->Change()), 0u);

    RecordingClient* notifications = nullptr;
    IConnectionSourceSubscription* subscription = nullptr;
    // Different threads subscribe in different rounds: thread 0 in rounds 0, 3, 6 and 9, thread 1
    // in rounds 2, 5 and 8. Over all threads 14 of the 40 rounds subscribe.
    if ((thread + round) % 3 == 0) {
      notifications = RecordingClient::Create();
      const Variant watched = Items({kPlant2Scanner, kPlant1Drive7});
      EXPECT_EQ(source->Subscribe(watched.Get(), notifications->Notification(), &subscription), 0u);
      EXPECT_TRUE(notifications->WaitForCalls(1)) << "the current values come first";
    }

    for (Request& request : requests) {
      // Once the module has let go of the callback, no further answer can come.
      EXPECT_TRUE(request.client->WaitForReferences(1));
      const std::vector<Completion> calls = request.client->Calls();
      EXPECT_EQ(calls.size(), 1u) << "each request is answered exactly once";
      // EXPECT does not stop the function, so an empty list must be kept away from calls[0].
      if (!calls.empty()) {
        EXPECT_EQ(calls[0].Result(), 0u);
      }
      EXPECT_EQ(request.client->Release(), 0u);
    }
    if (subscription != nullptr) {
      EXPECT_EQ(subscription->Unsubscribe(), 0u);
      EXPECT_EQ(subscription->Release(), 0u);
    }
    // The subscription has been released by now, so 0 here means that nothing else keeps the
    // component alive.
    EXPECT_EQ(source->Release(), 0u);
    if (notifications != nullptr) {
      EXPECT_TRUE(notifications->WaitForReferences(1)) << "the runtime gave the sink back, and the command went";
      // How many status changes arrive depends on timing, so only their results are checked, not
      // their number.
      for (const Completion& call : notifications->Calls()) EXPECT_EQ(call.Result(), 0u);
      EXPECT_EQ(notifications->Release(), 0u);
    }
  }

  std::map<std::string, RefParts> parts_;
  FrameworkValues before_;
};

TEST_F(ConcurrentClientsTest, ClientsComeAndGoWhileTheRuntimeAnswers) {
  std::atomic<bool> clientsDone{false};
  // The runtime changes a status now and then, delivering to whatever subscriptions exist.
  std::thread flipper([&] {
    // Stops after 60 changes or as soon as the clients are done, whichever comes first. The status
    // alternates, so every step is a real change.
    for (int i = 0; i < kStatusFlips && !clientsDone.load(); ++i) {
      Sim().SetStatus(kPlant2Scanner, i % 2 == 0 ? sim::kStatusConnected : sim::kStatusDisturbed);
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> clients;
  for (int thread = 0; thread < kClientThreads; ++thread) {
    clients.emplace_back([this, thread] {
      for (int round = 0; round < kRoundsPerThread; ++round) Round(thread, round);
    });
  }
  // Clients are joined first, so that changes can keep arriving while they work; then the flipper
  // is told to stop. Both joins must precede TearDown, which expects no activity.
  for (std::thread& client : clients) client.join();
  clientsDone.store(true);
  flipper.join();
}

}  // namespace
}  // namespace client
