// BrokerFixture: a broker of its own (not the process-wide one) against the simulated runtime,
// one registered client cookie, a recording client callback and the traces of levels up to 5
// and of CALLCHECKS captured. TearDown releases the broker, which stops its worker, and then
// expects the client's references, the framework values and the thread object to be back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "broker/connection_source_broker.h"
#include "platform/trace/trace_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/framework_values.h"
#include "tests/e2e/recording_client.h"
#include "tests/support/sim_runtime_fixture.h"

namespace HmiGfx::Testing {

// A client for one case of a table, released (once the module has let go of it) at scope end.
class CaseClient {
 public:
  CaseClient() : client_(client::RecordingClient::Create()) {}
  CaseClient(const CaseClient&) = delete;
  CaseClient& operator=(const CaseClient&) = delete;
  ~CaseClient();
  client::RecordingClient* operator->() const { return client_; }
  client::RecordingClient* get() const { return client_; }

 private:
  client::RecordingClient* client_;
};

// True when every variant after the result is empty.
bool AllEmptyAfterResult(const client::Completion& completion);

class BrokerFixture : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Releases the broker now (its last reference); TearDown then has nothing to release.
  void ReleaseBroker();

  // Final texts of the traces written since SetUp (or the last ClearTraces).
  std::vector<std::string> Traces() const { return capture_->Texts(); }
  std::vector<trace_standin::CapturedMessage> TraceMessages() const { return capture_->Messages(); }
  void ClearTraces() { capture_->Clear(); }

  // The completions the client has received once count of them have arrived.
  std::vector<client::Completion> AwaitCalls(std::size_t count);

  static client::Variant Connections(const std::vector<std::string>& fullNames);

  CConnectionSourceBroker* broker_ = nullptr;
  std::uint32_t cookie_ = 0;
  client::RecordingClient* client_ = nullptr;

 private:
  std::optional<trace_standin::Capture> capture_;
  client::FrameworkValues before_;
};

}  // namespace HmiGfx::Testing
