/*
 * Makes connection sources through the module's class factory and checks at the end of a test that
 * their objects are gone. SetUp counts the framework values before it creates the client, so
 * TearDown can compare only after the client's last release. NewSource lists each source it hands
 * out and Release takes it off the list, which leaves TearDown exactly those the test still holds.
 */
#include "tests/lifetime/component_fixture.h"

#include <algorithm>

#include "module/background_work.h"
#include "tests/support/module_objects.h"
#include "module/connection_source_module.h"
#include "module/process_objects.h"
#include "platform/framework_core/framework_core_control.h"

namespace HmiGfx::Testing {

void ComponentFixture::SetUp() {
  SimRuntimeFixture::SetUp();
  trace_standin::SetSettings(5u | (1u << trace_standin::FlagIndex("CALLCHECKS")));
  capture_.emplace();
  before_ = client::FrameworkValues::Now();
  client_ = client::RecordingClient::Create();
}

void ComponentFixture::TearDown() {
  for (IConnectionSource* source : sources_) EXPECT_EQ(source->Release(), 0u);
  sources_.clear();
  // A broker ends in the background after its last source is released, so the thread objects can
  // be counted only after this wait.
  EXPECT_TRUE(WaitForBackgroundWork(std::chrono::seconds(5))) << "a broker's end did not finish";
  EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u) << "a broker outlived its last component";
  EXPECT_TRUE(Sim().WaitIdle());
  EXPECT_TRUE(client_->WaitForReferences(1)) << "the module still holds the client: " << client_->References();
  sim_test::ExpectModuleObjectsReleased();
  EXPECT_EQ(client_->Release(), 0u);
  EXPECT_EQ(client::RecordingClient::Live(), 0);
  SimRuntimeFixture::TearDown();
  EXPECT_EQ(client::FrameworkValues::Now(), before_) << "framework values left alive";
  capture_.reset();
}

IConnectionSource* ComponentFixture::NewSource(CFRESULT* result) {
  void* out = nullptr;
  const CFRESULT made = TheModule().CreateInstance(CLSID_ConnectionSource, 0, IID_IConnectionSource, nullptr, &out);
  if (result != nullptr) *result = made;
  auto* source = static_cast<IConnectionSource*>(out);
  // A failed creation is not listed, as TearDown calls Release on every entry.
  if (source != nullptr) sources_.push_back(source);
  return source;
}

void ComponentFixture::Release(IConnectionSource* source) {
  // Taken off the list first, or TearDown would release the source a second time.
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
  EXPECT_EQ(source->Release(), 0u);
}

bool ComponentFixture::HasTrace(const std::string& text) const {
  const std::vector<std::string> traces = Traces();
  return std::find(traces.begin(), traces.end(), text) != traces.end();
}

client::Variant ComponentFixture::Connections(const std::vector<std::string>& fullNames) {
  std::vector<client::RefParts> parts;
  for (const std::string& name : fullNames) parts.push_back(IdParts(name));
  return client::RefItems(parts);
}

}  // namespace HmiGfx::Testing
