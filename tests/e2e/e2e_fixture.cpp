/*
 * Loads the plug-in once the simulated runtime is up and takes everything down again in stages,
 * checking at each one that nothing is left. Sources made by NewSource are kept in sources_, so
 * TearDown can release those the test has not passed to Release. The count of framework values
 * taken before loading is compared with the one after unloading.
 */
#include "tests/e2e/e2e_fixture.h"

#include <algorithm>

#include "platform/framework_core/framework_core_control.h"
#include "tests/support/hang_guard.h"

namespace client {

void E2eFixture::SetUp() {
  SimRuntimeFixture::SetUp();
  trace_standin::SetSettings(5u | (1u << trace_standin::FlagIndex("CALLCHECKS")));
  capture_.emplace();
  before_ = FrameworkValues::Now();
  module_.emplace(VCS_PLUGIN_PATH);
  // A failure here leaves SetUp with client_ still null, and TearDown runs all the same; hence its
  // checks of client_ and Loaded.
  ASSERT_TRUE(module_->Loaded()) << module_->Error();
  EXPECT_EQ(module_->Init(), 0u);
  client_ = RecordingClient::Create();
}

// The runtime gives back whatever it still holds of the module (SimRuntimeFixture's TearDown)
// before the library is closed: nothing may call into it afterwards.
void E2eFixture::TearDown() {
  for (HmiGfx::IConnectionSource* source : sources_) EXPECT_EQ(source->Release(), 0u);
  sources_.clear();
  // The broker ends on a thread of the module's own, after the last release has returned.
  EXPECT_TRUE(sim_test::WaitUntil([] { return cf_core_standin::LiveThreadObjects() == 0; }))
      << "the broker outlived the last component";
  EXPECT_TRUE(Sim().WaitIdle());
  if (client_ != nullptr) {
    // Waits instead of comparing at once, because the module may drop its references on another
    // thread. The one left is the fixture's.
    EXPECT_TRUE(client_->WaitForReferences(1)) << "the module still holds the client: " << client_->References();
    EXPECT_EQ(client_->Release(), 0u);
  }
  EXPECT_EQ(RecordingClient::Live(), 0);
  SimRuntimeFixture::TearDown();
  if (module_ && module_->Loaded()) {
    EXPECT_EQ(module_->Exit(), 0u);
  }
  module_.reset();
  // Compared only after the library is closed, so values freed as late as Exit do not count as
  // left over.
  EXPECT_EQ(FrameworkValues::Now(), before_) << "framework values left alive";
  capture_.reset();
}

HmiGfx::IConnectionSource* E2eFixture::NewSource() {
  HmiGfx::IConnectionSource* source = module_->CreateSource();
  EXPECT_NE(source, nullptr);
  if (source != nullptr) sources_.push_back(source);
  return source;
}

void E2eFixture::Release(HmiGfx::IConnectionSource* source) {
  // Forgotten before it is released, so TearDown does not release it a second time.
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
  EXPECT_EQ(source->Release(), 0u);
}

bool E2eFixture::HasTrace(const std::string& text) const {
  const std::vector<std::string> traces = Traces();
  return std::find(traces.begin(), traces.end(), text) != traces.end();
}

std::vector<Completion> E2eFixture::AwaitCalls(std::size_t count) {
  EXPECT_TRUE(client_->WaitForCalls(count)) << "expected " << count << " callbacks";
  // Returned even when the wait failed, so check the size before indexing; there may also be more
  // than count calls.
  return client_->Calls();
}

std::vector<RefParts> E2eFixture::PartsOf(const std::vector<std::string>& fullNames) {
  std::vector<RefParts> parts;
  for (const std::string& name : fullNames) parts.push_back(IdParts(name));
  return parts;
}

Variant E2eFixture::ByRef(const std::vector<std::string>& fullNames) { return RefItems(PartsOf(fullNames)); }

Variant E2eFixture::ByName(const std::vector<std::string>& fullNames) { return NameItems(Wide(fullNames)); }

std::vector<std::wstring> E2eFixture::Wide(const std::vector<std::string>& texts) {
  std::vector<std::wstring> wide;
  // Each char becomes one wchar_t without decoding, which is right for ASCII texts only.
  for (const std::string& text : texts) wide.emplace_back(text.begin(), text.end());
  return wide;
}

}  // namespace client
