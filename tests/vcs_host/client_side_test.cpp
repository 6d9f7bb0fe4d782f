// The host's client side against a stand-in component: framework arrays read back into
// rows, and a request awaited until the component lets go of the callback.
#include <gtest/gtest.h>

#include <thread>

#include "platform/os/thread_identity.h"
#include "tools/vcs_host/completion_decoder.h"
#include "tools/vcs_host/framework_values.h"
#include "tools/vcs_host/host_session.h"
#include "tools/vcs_host/verb_parser.h"

namespace vcs_host {
namespace {

OwnedVariant Code(std::uint32_t code) {
  OwnedVariant variant;
  variant.get().vt = CF_VT_UINT32;
  variant.get().ulVal = code;
  return variant;
}

// An array of variants whose elements are arrays of variants (or empty for a null row).
OwnedVariant Nested(const std::vector<std::vector<std::uint32_t>>& rows, CFVARTYPE innerType) {
  OwnedVariant outer;
  const CFSAFEARRAYBOUND bound{static_cast<std::uint32_t>(rows.size()), 0};
  outer.get().vt = CF_VT_SAFEARRAY | CF_VT_VARIANT;
  outer.get().parray = CfSafeArrayCreate(CF_VT_VARIANT, 1, &bound);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(rows.size()); ++i) {
    OwnedVariant element;
    const auto& row = rows[static_cast<std::size_t>(i)];
    // An empty row skips this block, so the outer array receives an empty variant in that place,
    // not an array of length 0.
    if (!row.empty()) {
      const CFSAFEARRAYBOUND innerBound{static_cast<std::uint32_t>(row.size()), 0};
      element.get().vt = CF_VT_SAFEARRAY | CF_VT_VARIANT;
      element.get().parray = CfSafeArrayCreate(CF_VT_VARIANT, 1, &innerBound);
      for (std::int32_t k = 0; k < static_cast<std::int32_t>(row.size()); ++k) {
        // The number goes in through ulVal whatever innerType says, so only 32-bit integer types
        // make sense for it.
        CFVARIANT value{};
        value.vt = innerType;
        value.ulVal = row[static_cast<std::size_t>(k)];
        CfSafeArrayPutElement(element.get().parray, &k, &value);
      }
    }
    // The inner array is complete before it goes into the outer one, so the result does not depend
    // on whether the put copies it.
    CfSafeArrayPutElement(outer.get().parray, &i, &element.get());
  }
  return outer;
}

const CompletionContext kRead{CompletionKind::kRead, "read", "OnReadComplete", "worker"};

TEST(CompletionDecoder, ReadRowsComeFromEveryArrayOfTheCallback) {
  // The second item is a REF with all parts zero. It must come back as that REF in row 1, not as a
  // missing one.
  const OwnedVariant refs = MakeSrefArray({ItemText{RefParts{1, 20, 3, 0, 0, 0}, {}}, ItemText{RefParts{}, {}}});
  const OwnedVariant names = MakeStringArray({"PLANT1::PRESS_PLC", "PLANT1::NOPE"});
  // Keys and values are parallel, both per row and within a row: the second property of row 0
  // pairs 0x88007 with 500. The empty second row gives a row without properties.
  const OwnedVariant keys = Nested({{0x80015, 0x88007}, {}}, CF_VT_INT32);
  const OwnedVariant values = Nested({{2, 500}, {}}, CF_VT_UINT32);
  // Each item has its own code beside the overall result, which is 0 here although the second item
  // failed.
  const OwnedVariant codes = MakeNumberArray({0, 0x8000001C});
  const Completion completion =
      DecodeRead(kRead, Code(0).get(), refs.get(), names.get(), keys.get(), values.get(), codes.get());
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(completion.remarks.empty()) << completion.remarks.front();
  ASSERT_EQ(completion.rows.size(), 2u);
  EXPECT_EQ(completion.rows[0].ref, (RefParts{1, 20, 3, 0, 0, 0}));
  EXPECT_EQ(completion.rows[0].name, "PLANT1::PRESS_PLC");
  ASSERT_EQ(completion.rows[0].properties.size(), 2u);
  EXPECT_EQ(completion.rows[0].properties[1].first, 0x88007u);
  EXPECT_EQ(completion.rows[0].properties[1].second.number, 500u);
  EXPECT_EQ(completion.rows[1].ref, RefParts{});
  EXPECT_EQ(completion.rows[1].code, 0x8000001Cu);
  EXPECT_TRUE(completion.rows[1].properties.empty());
}

TEST(CompletionDecoder, FailureWithEmptyArraysHasNoRowsAndNoRemarks) {
  // One empty variant stands in for all three arrays. Absent arrays are a normal part of a failed
  // request, so they must not be remarked upon as misshapen ones are.
  const OwnedVariant empty;
  const Completion completion = DecodeChange({CompletionKind::kChange, "address", "x", "worker"},
                                             Code(0x80118004).get(), empty.get(), empty.get(), empty.get());
  EXPECT_EQ(completion.resultCode, 0x80118004u);
  EXPECT_TRUE(completion.rows.empty());
  EXPECT_TRUE(completion.remarks.empty());
}

TEST(CompletionDecoder, MisshapenArraysAreRemarkedNotTrusted) {
  const OwnedVariant refs = MakeSrefArray({ItemText{RefParts{1, 20, 3, 0, 0, 0}, {}}});
  // The decoder refuses this array for its element type, so it counts as length 0 in the second
  // remark although it holds one number.
  const OwnedVariant names = MakeNumberArray({7});  // not strings
  const OwnedVariant codes = MakeNumberArray({0, 0});
  const Completion completion = DecodeChange({CompletionKind::kModeChange, "enable", "x", "worker"}, Code(0).get(),
                                             refs.get(), names.get(), codes.get());
  // The longest array sets the number of rows: codes has 2 elements, so there are 2 rows, and the
  // second has no REF because connections ended after one.
  ASSERT_EQ(completion.rows.size(), 2u);
  EXPECT_FALSE(completion.rows[1].ref.has_value());
  EXPECT_FALSE(completion.rows[0].name.has_value());
  ASSERT_EQ(completion.remarks.size(), 2u);
  EXPECT_EQ(completion.remarks[0], "names: type 0x2008 where 0x2032 was expected");
  EXPECT_EQ(completion.remarks[1], "the arrays differ in length: connections 1, names 0, codes 2");
}

// A component that answers GetConnectionStatus later, from a thread of its own, as the
// module does; it keeps its reference on the callback until then. Other operations refuse.
class LateComponent : public HmiGfx::IConnectionSource {
 public:
  // With true the component answers from its thread; with false it keeps the callback and stays
  // silent, which forces the caller into its timeout.
  explicit LateComponent(bool answer) : answer_(answer) {}
  ~LateComponent() {
    // Joined first because the thread still uses the callback, and destroying a joinable
    // std::thread would end the process. The reference kept by a silent component is released only
    // here.
    if (thread_.joinable()) thread_.join();
    if (kept_ != nullptr) kept_->Release();
  }

  CFRESULT GetConnectionStatus(CFVARIANT, HmiGfx::IConnectionStatusReadReply* reply) override {
    // Taken before the call returns, since the callback is used after that. It is paired with the
    // Release at the end of the thread or in the destructor, depending on the answer mode.
    reply->AddRef();
    if (!answer_) {
      kept_ = reply;
      return CF_S_OK;
    }
    // The pointer is captured by value because the parameter is gone once the call returns. The
    // arrays are built inside the thread, so they live until the callback has returned.
    thread_ = std::thread([reply] {
      vcs_os::SetCurrentThreadName("ConnectionTread");
      const OwnedVariant refs = MakeSrefArray({ItemText{RefParts{1, 20, 1, 0, 0, 0}, {}}});
      const OwnedVariant names = MakeStringArray({"PLANT1::PRESS_PLC"});
      const OwnedVariant status = MakeNumberArray({2});
      const OwnedVariant codes = MakeNumberArray({0});
      CFVARIANT result{};
      result.vt = CF_VT_UINT32;
      reply->OnConnectionStatusReadComplete(result, refs.get(), names.get(), status.get(), codes.get());
      // Comes after the callback has returned: giving up this reference is what tells the host
      // that the request has ended.
      reply->Release();
    });
    return CF_S_OK;
  }

  // The component lives on the test's stack, so these counts are constants and do not control its
  // lifetime.
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  CFRESULT QueryInterface(const CFUUID&, void**) override { return CF_R_NO_INTERFACE; }
  CFRESULT Activate() override { return 0; }
  CFRESULT Deactivate() override { return 0; }
  // Refuses at once and takes no reference on the reply, so the host gets a failed call result
  // with no callback to wait for. The expect test relies on this.
  CFRESULT ReadConnections(CFVARIANT, HmiGfx::IConnectionReadReply*) override { return CF_R_FAIL; }
  CFRESULT ReadConnections(CFVARIANT, CFSTR, HmiGfx::IConnectionReadReply*) override { return CF_R_FAIL; }
  CFRESULT SetAddress(SREF, CFSTR, HmiGfx::IConnectionChangeReply*) override { return CF_R_FAIL; }
  CFRESULT SetConnectionMode(CFVARIANT, std::uint32_t, HmiGfx::IConnectionModeChangeReply*) override {
    return CF_R_FAIL;
  }
  CFRESULT Subscribe(CFVARIANT, HmiGfx::IConnectionSourceNotification*,
                     HmiGfx::IConnectionSourceSubscription**) override {
    return CF_R_FAIL;
  }
  CFRESULT ChangeConnParameters(SREF, CFVARIANT, CFVARIANT, HmiGfx::IConnectionChangeReply*) override {
    return CF_R_FAIL;
  }

 private:
  const bool answer_;
  std::thread thread_;
  HmiGfx::IConnectionStatusReadReply* kept_ = nullptr;
};

// Takes the parsed verb without checking that there is one, so it may only be given lines that
// parse.
Verb VerbOf(const std::string& line) { return *ParseVerbLine(line).verb; }

TEST(HostSession, AwaitsTheCallbackThatComesAfterTheCallReturned) {
  // Declared before the session and therefore destroyed after it. The thread is joined only then,
  // so the component remains valid for as long as the session can use it.
  LateComponent component(true);
  HostOutput output(true);
  // Five seconds is only the upper limit; the wait ends as soon as the component releases the
  // callback.
  HostSession session(&component, output, HostSession::Options{std::chrono::seconds(5), {}});
  std::string error;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(session.Execute(VerbOf("status 1.20.1.0.0.0"), &error)) << error;
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("\"thread\":\"worker\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("\"status_text\":\"connected\""), std::string::npos) << printed;
  // Makes no new request but compares with the outcome of the status request above: overall
  // success and the single row the component sent.
  EXPECT_TRUE(session.Execute(VerbOf("expect S_OK rows=1"), &error)) << error;
  EXPECT_FALSE(session.Stuck());
}

TEST(HostSession, ARequestTheComponentNeverEndsIsReportedAndMarksTheSessionStuck) {
  LateComponent component(false);
  HostOutput output(false);
  // This request is bound to time out, so a short limit keeps the test fast. The same 50 ms
  // appears in the expected message.
  HostSession session(&component, output, HostSession::Options{std::chrono::milliseconds(50), {}});
  std::string error;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(session.Execute(VerbOf("status PLANT1::PRESS_PLC"), &error));
  // Ends the capture and discards the text, as only the error and the stuck flag matter here.
  testing::internal::GetCapturedStdout();
  // The one reference is the one GetConnectionStatus took and stored in kept_. It is released when
  // component is destroyed, after the session, so the callback has to outlive the session.
  EXPECT_EQ(error, "status: timed out after 50 ms waiting for the module to end the request (the module holds 1 reference(s) on the "
            "callback)");
  EXPECT_TRUE(session.Stuck());
}

TEST(HostSession, ExpectComparesWithTheCallResultOfARefusedCall) {
  LateComponent component(true);
  HostOutput output(false);
  HostSession session(&component, output, HostSession::Options{std::chrono::seconds(5), {}});
  std::string error;
  testing::internal::CaptureStdout();
  // Comes before any request on purpose: there is nothing to compare with, and that must be an
  // error of its own.
  EXPECT_FALSE(session.Execute(VerbOf("expect S_OK"), &error));
  EXPECT_EQ(error, "expect 0x00000000 S_OK: no request was made yet");
  // Execute succeeds although the component refuses the call. The refusal is recorded as the
  // outcome of the request, and judging it is left to expect.
  EXPECT_TRUE(session.Execute(VerbOf("read PLANT1::PRESS_PLC"), &error));
  EXPECT_TRUE(session.Execute(VerbOf("expect CF_R_FAIL"), &error)) << error;
  // The expect before this did not use up the recorded outcome, so the same refusal can be
  // compared again, this time with the wrong code.
  EXPECT_FALSE(session.Execute(VerbOf("expect S_OK"), &error));
  EXPECT_EQ(error, "expect 0x00000000 S_OK: the last request (read) ended with 0x80000000 CF_R_FAIL");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("read: the call returned 0x80000000 CF_R_FAIL"), std::string::npos) << printed;
}

}  // namespace
}  // namespace vcs_host
