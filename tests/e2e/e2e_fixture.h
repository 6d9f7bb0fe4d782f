// E2eFixture: the plug-in loaded fresh for every test (CfInitModule after dlopen, CfExitModule
// before dlclose) against the simulated runtime with the standard plant, a recording client,
// and the traces of levels up to 5 and of CALLCHECKS captured. TearDown releases the
// components the test made and expects the broker's thread, the module's references on the
// client and every framework value made during the test to be gone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cf_connection_source.h"
#include "platform/trace/trace_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/framework_values.h"
#include "tests/e2e/plugin_module.h"
#include "tests/e2e/recording_client.h"
#include "tests/support/sim_runtime_fixture.h"

namespace client {

class E2eFixture : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  const PluginModule& Module() const { return *module_; }
  // A new connection source with the test's one reference, released at TearDown unless the
  // test releases it first with Release.
  HmiGfx::IConnectionSource* NewSource();
  // The source's last reference; it must go to 0.
  void Release(HmiGfx::IConnectionSource* source);

  std::vector<std::string> Traces() const { return capture_->Texts(); }
  void ClearTraces() { capture_->Clear(); }
  bool HasTrace(const std::string& text) const;

  std::vector<Completion> AwaitCalls(std::size_t count);

  // Items as a client names connections of the plant: by reference, or by name.
  static Variant ByRef(const std::vector<std::string>& fullNames);
  static Variant ByName(const std::vector<std::string>& fullNames);
  static std::vector<RefParts> PartsOf(const std::vector<std::string>& fullNames);
  static std::vector<std::wstring> Wide(const std::vector<std::string>& texts);

  RecordingClient* client_ = nullptr;

 private:
  std::optional<PluginModule> module_;
  std::vector<HmiGfx::IConnectionSource*> sources_;
  std::optional<trace_standin::Capture> capture_;
  FrameworkValues before_;
};

}  // namespace client
