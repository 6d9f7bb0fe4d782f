/*
 * Builds the ground on which each broker case runs and checks at the end that nothing of it is
 * left. SetUp takes the count of framework values before the broker and the client exist, and
 * TearDown compares against it once both have gone. The order in TearDown matters: queued commands
 * can hold the client, so the broker ends first, and the references are checked after that. The
 * trace capture is dropped after those checks.
 */
#include "tests/broker/broker_fixture.h"

#include "module/background_work.h"
#include "tests/support/module_objects.h"
#include "platform/framework_core/framework_core_control.h"

namespace HmiGfx::Testing {

CaseClient::~CaseClient() {
  EXPECT_TRUE(client_->WaitForReferences(1)) << "the module still holds the client";
  client_->Release();
}

bool AllEmptyAfterResult(const client::Completion& completion) {
  // Starts at 1 because variant 0 carries the result; a completion holding nothing else gives
  // true.
  for (std::size_t i = 1; i < completion.variants.size(); ++i) {
    if (completion.variants[i].Type() != CF_VT_EMPTY) return false;
  }
  return true;
}

void BrokerFixture::SetUp() {
  SimRuntimeFixture::SetUp();
  trace_standin::SetSettings(5u | (1u << trace_standin::FlagIndex("CALLCHECKS")));
  capture_.emplace();
  before_ = client::FrameworkValues::Now();
  broker_ = new CConnectionSourceBroker();
  broker_->AddRef();
  cookie_ = broker_->RegisterClient();
  client_ = client::RecordingClient::Create();
}

void BrokerFixture::ReleaseBroker() {
  if (broker_ == nullptr) return;
  broker_->UnregisterClient(cookie_);
  EXPECT_EQ(broker_->Release(), 0u);
  // Cleared so that the call from TearDown returns at once when a case has released the broker
  // itself.
  broker_ = nullptr;
  EXPECT_TRUE(WaitForBackgroundWork(std::chrono::seconds(5))) << "the broker's end did not finish";
}

// The runtime may still hold the client through a subscription's sink until it is idle.
void BrokerFixture::TearDown() {
  ReleaseBroker();
  EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u) << "the broker's thread object is still alive";
  EXPECT_TRUE(Sim().WaitIdle());
  EXPECT_TRUE(client_->WaitForReferences(1)) << "the module still holds the client: " << client_->References();
  sim_test::ExpectModuleObjectsReleased();
  EXPECT_EQ(client_->Release(), 0u);
  EXPECT_EQ(client::RecordingClient::Live(), 0);
  EXPECT_EQ(client::FrameworkValues::Now(), before_) << "framework values left alive";
  capture_.reset();
  SimRuntimeFixture::TearDown();
}

std::vector<client::Completion> BrokerFixture::AwaitCalls(std::size_t count) {
  EXPECT_TRUE(client_->WaitForCalls(count)) << "expected " << count << " callbacks";
  return client_->Calls();
}

client::Variant BrokerFixture::Connections(const std::vector<std::string>& fullNames) {
  std::vector<client::RefParts> parts;
  for (const std::string& name : fullNames) parts.push_back(IdParts(name));
  return client::RefItems(parts);
}

}  // namespace HmiGfx::Testing
