// CommandFixture: runs one command at a time as the worker would (new at count 0, AddRef,
// Execute, Release) against the simulated runtime with the standard plant, with a recording
// client callback of each kind and the traces of levels 2 and 3 and of CALLCHECKS captured.
// TearDown checks that the callbacks' counts are back at 0 and that no framework value, event
// or runtime object made during the test is left.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/trace/trace_control.h"
#include "tests/commands/recording_callbacks.h"
#include "tests/commands/variant_text.h"
#include "tests/support/sim_runtime_fixture.h"
#include "values/cf_sref.h"
#include "values/cf_variant.h"

namespace HmiGfx::Testing {

struct LiveValues {
  std::uint32_t strings = 0;
  std::uint32_t refs = 0;
  std::uint32_t srefs = 0;
  std::uint32_t arrays = 0;
  std::uint32_t events = 0;

  static LiveValues Now();
  bool operator==(const LiveValues&) const = default;
};
void PrintTo(const LiveValues& values, std::ostream* out);

class CommandFixture : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // As the worker runs a posted command: one reference, Execute, release (which destroys it).
  template <class TCommand>
  static void Run(TCommand* command) {
    command->AddRef();
    command->Execute();
    command->Release();
  }

  // Traces written since SetUp (or the last ClearTraces), as final texts.
  std::vector<std::string> Traces() const { return capture_->Texts(); }
  void ClearTraces() { capture_->Clear(); }

  // Items as clients pass them.
  static CCfSREF SrefOfName(const std::string& name);
  static CCfSREF SrefOfRef(const std::array<std::uint32_t, 6>& parts);
  static CCfSREF EmptySref();  // neither REF nor name
  static CCfSREF SrefOf(const std::string& fullName) { return SrefOfRef(IdParts(fullName)); }
  static CCfVariant Item(const CCfSREF& sref) { return CCfVariant(sref); }
  static CCfVariant Items(const std::vector<CCfSREF>& srefs);

  // The one completion a callback received (a failure of the test when it got none or more).
  template <class TCallback>
  static std::vector<std::string> OnlyCompletion(const TCallback& callback) {
    const std::vector<Completion> completions = callback.Completions();
    EXPECT_EQ(completions.size(), 1u) << "one request, one completion";
    return completions.empty() ? std::vector<std::string>{} : Describe(completions.front());
  }

  // "SREF[...]" of the identifiers of the named connections, "1.20.1.0.0.0" each.
  static std::string ConnectionsText(const std::vector<std::string>& fullNames);

  CReadCallback readCallback_;
  CStatusCallback statusCallback_;
  CModeCallback modeCallback_;
  CChangeCallback changeCallback_;

 private:
  std::optional<trace_standin::Capture> capture_;
  LiveValues before_;
};

}  // namespace HmiGfx::Testing
