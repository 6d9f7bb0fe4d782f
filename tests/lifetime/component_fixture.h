// ComponentFixture: connection sources made by the module's own class factory in the test's
// process, against the simulated runtime, with a recording client and the traces captured.
// TearDown releases what the test left, then expects the broker's thread object, the
// module's references on the client and the framework values made during the test to be gone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cf_connection_source.h"
#include "platform/trace/trace_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/framework_values.h"
#include "tests/e2e/recording_client.h"
#include "tests/support/sim_runtime_fixture.h"

namespace HmiGfx::Testing {

class ComponentFixture : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A component with the test's one reference (released at TearDown unless the test
  // releases it with Release), or null with the factory's result in *result.
  IConnectionSource* NewSource(CFRESULT* result = nullptr);
  void Release(IConnectionSource* source);

  std::vector<std::string> Traces() const { return capture_->Texts(); }
  bool HasTrace(const std::string& text) const;

  static client::Variant Connections(const std::vector<std::string>& fullNames);

  client::RecordingClient* client_ = nullptr;

 private:
  std::vector<IConnectionSource*> sources_;
  std::optional<trace_standin::Capture> capture_;
  client::FrameworkValues before_;
};

}  // namespace HmiGfx::Testing
