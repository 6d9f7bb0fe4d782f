// One request, one completion, and its code tells the truth: whatever the runtime refuses or
// answers (its code 9 included, which lacks bit 31), each accepted request ends in exactly one
// completion with a failure code, and the worker goes on with the next request.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using sim::Operation;

constexpr CFRESULT kMappedGeneral = 0x80000016u;  // what the runtime's 9 becomes

struct Request {
  const char* name;
  Operation getInterface;  // the service it asks for
  Operation operation;     // the runtime call it makes
  std::function<CFRESULT(HmiGfx::IConnectionSource&, RecordingClient&)> call;
  CFRESULT refusedWithCode9;  // what the client receives when operation returns 9
};

class CompletionsTest : public E2eFixture {
 protected:
  // The plant exists only once the fixture is set up.
  void SetUp() override {
    E2eFixture::SetUp();
    plc1_ = ByRef({kPlant1Plc1});
    connection_.emplace(Sref::ByRef(IdParts(kPlant1Plc2)));
  }

  void TearDown() override {
    for (HmiGfx::IConnectionSourceSubscription* handle : handles_) {
      handle->Unsubscribe();
      handle->Release();
    }
    handles_.clear();
    plc1_ = Variant();
    connection_.reset();
    E2eFixture::TearDown();
  }

  std::vector<Request> Requests() {
    return {
        {"read", Operation::GetConnectionInterface, Operation::ReadDetails,
         [this](auto& s, auto& c) { return s.ReadConnections(plc1_.Get(), c.Read()); }, kMappedGeneral},
        {"status", Operation::GetConnectionInterface, Operation::ReadStatus,
         [this](auto& s, auto& c) { return s.GetConnectionStatus(plc1_.Get(), c.Status()); }, kMappedGeneral},
        {"enable", Operation::GetConnectionInterface, Operation::Enable,
         [this](auto& s, auto& c) { return s.SetConnectionMode(plc1_.Get(), 1, c.Mode()); }, kMappedGeneral},
        {"address", Operation::GetConnectionInterface, Operation::WriteAddress,
         [this](auto& s, auto& c) { return s.SetAddress(connection_->Get(), address_.Get(), c.Change()); },
         kMappedGeneral},
        // A refused parameter write is reported as invalid arguments whatever the runtime's code.
        {"params", Operation::GetConnectionInterface, Operation::WriteParameters,
         [this](auto& s, auto& c) { return s.ChangeConnParameters(connection_->Get(), keys_.Get(), values_.Get(), c.Change()); },
         CF_R_INVALID_ARGUMENTS},
        {"subscribe", Operation::GetTagValueInterface, Operation::SubscribeTags,
         [this](auto& s, auto& c) {
           HmiGfx::IConnectionSourceSubscription* handle = nullptr;
           const CFRESULT result = s.Subscribe(plc1_.Get(), c.Notification(), &handle);
           if (handle != nullptr) handles_.push_back(handle);
           return result;
         },
         kMappedGeneral},
    };
  }

  // Once the faulty request has completed, a clean read runs: the worker was not left
  // waiting, and any second completion of the faulty request would have arrived before it.
  std::vector<Completion> CompletionsBeforeACleanRead(std::size_t before) {
    EXPECT_TRUE(client_->WaitForCalls(before + 1)) << "the request was never completed";
    Sim().ClearFaults();
    EXPECT_EQ(source_->ReadConnections(plc1_.Get(), client_->Read()), 0u);
    std::vector<Completion> calls = AwaitCalls(before + 2);
    EXPECT_TRUE(Sim().WaitIdle());
    calls = client_->Calls();
    EXPECT_GE(calls.size(), before + 1);
    if (calls.empty()) return {};
    EXPECT_EQ(calls.back().callback, Callback::kRead);
    EXPECT_EQ(calls.back().Result(), 0u) << "the next request is answered";
    return std::vector<Completion>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end() - 1);
  }

  HmiGfx::IConnectionSource* source_ = nullptr;
  Variant plc1_;
  std::optional<Sref> connection_;
  const String address_{L"10.1.2.3"};
  const Variant keys_ = StringArray({L"slot"});
  const Variant values_ = StringArray({L"4"});
  std::vector<HmiGfx::IConnectionSourceSubscription*> handles_;
};

TEST_F(CompletionsTest, TheRuntimesCode9IsAFailureWhereverItComes) {
  source_ = NewSource();
  for (const Request& request : Requests()) {
    struct Fault {
      const char* name;
      Operation operation;
      sim::Fault fault;
      CFRESULT expected;
    };
    const Fault faults[] = {
        {"service refused with 9", request.getInterface, sim_test::InterfaceMissing(9), kMappedGeneral},
        {"call refused with 9", request.operation, sim_test::Refuse(9), request.refusedWithCode9},
        {"answer carrying 9", request.operation, sim_test::FailResult(9), kMappedGeneral},
    };
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(request.name) + ": " + fault.name);
      const std::size_t before = client_->Calls().size();
      Inject(fault.operation, fault.fault);
      EXPECT_EQ(request.call(*source_, *client_), 0u);
      const std::vector<Completion> completions = CompletionsBeforeACleanRead(before);
      ASSERT_EQ(completions.size(), 1u) << "one request, one completion";
      EXPECT_EQ(completions[0].Result(), fault.expected);
    }
  }
}

TEST_F(CompletionsTest, ARefusedReadIsReportedMappedAndTraced) {
  source_ = NewSource();
  Inject(Operation::ReadDetails, sim_test::Refuse(sim::kCodeInvalidPointer));
  ASSERT_EQ(source_->ReadConnections(plc1_.Get(), client_->Read()), 0u);
  const std::vector<Completion> completions = CompletionsBeforeACleanRead(0);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].Result(), CF_R_INVALID_POINTER);
  for (std::size_t v = 1; v < 6; ++v) EXPECT_EQ(completions[0].At(v).vt, CF_VT_EMPTY);
  bool traced = false;
  for (const std::string& text : Traces()) {
    traced = traced || text.rfind("HmiGfx::CConnectionReadCommand::Execute: ", 0) == 0;
  }
  EXPECT_TRUE(traced) << "the level-2 trace with the runtime's description";
}

}  // namespace
}  // namespace client
