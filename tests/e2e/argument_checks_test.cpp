// The argument checks of every client operation, in one table: the first unsatisfied
// condition is reported under CALLCHECKS with its text and code name, its code is returned,
// and nothing reaches the broker. A second table lists arguments the checks let through.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;

constexpr CFRESULT kArgs = CF_R_INVALID_ARGUMENTS;
constexpr CFRESULT kPointer = CF_R_INVALID_POINTER;

using Call = std::function<CFRESULT(HmiGfx::IConnectionSource&, RecordingClient&)>;

// The variant with another type, sharing the array of source (not owned).
CFVARIANT Retyped(const Variant& source, CFVARTYPE type) {
  // Only the type is replaced, so the copy still points at the array of source. It must not be
  // cleared, and source has to outlive it.
  CFVARIANT value = source.Get();
  value.vt = type;
  return value;
}

// Keeps one valid argument of each kind, so that a row can spoil a single argument and leave the
// others acceptable. The tests call the component directly and read its precondition reports from
// the traces.
class ArgumentChecksTest : public E2eFixture {
 protected:
  // The plant exists only once the fixture is set up.
  void SetUp() override {
    E2eFixture::SetUp();
    items_ = ByRef({kPlant1Plc1});
    connection_.emplace(Sref::ByRef(IdParts(kPlant1Plc1)));
    // The pointer is not null, so this SREF passes the plain pointer check; it is the later IsNull
    // check that turns it down.
    nullConnection_.emplace(Sref::ByName(L"0.0.0.0.0.0"));
  }
  void TearDown() override {
    // Let go in the reverse of SetUp: the values were made after the base fixture was set up and
    // are gone before it is torn down.
    items_ = Variant();
    connection_.reset();
    nullConnection_.reset();
    E2eFixture::TearDown();
  }

  std::vector<std::string> CallChecksTraces() const {
    std::vector<std::string> texts;
    for (const std::string& text : Traces()) {
      // Searching backwards from position 0 can match only at position 0, so this is a starts-with
      // test. Other traces are dropped, which lets the tests compare the list of reports exactly.
      if (text.rfind("Precondition unsatisfied.", 0) == 0) texts.push_back(text);
    }
    return texts;
  }

  Variant items_;
  std::optional<Sref> connection_;
  std::optional<Sref> nullConnection_;
  const String text_{L"10.0.0.5"};
  // Target for Subscribe. It has to stay null throughout, since each Subscribe call in the table
  // is refused.
  HmiGfx::IConnectionSourceSubscription* subscription_ = nullptr;
};

TEST_F(ArgumentChecksTest, FirstUnsatisfiedConditionIsReportedAndReturned) {
  const CFVARIANT sref = RawVariant(CF_VT_SREF);        // SREF bits, no array bit
  // Has a real array behind it, so the missing SREF bit is the only thing that can be wrong.
  const CFVARIANT arrayOnly = Retyped(items_, 0x2000);  // array bit, no SREF bit
  // Passes both bit tests and therefore reaches the check of the array pointer.
  const CFVARIANT noArray = RawVariant(0x2034);         // the right type without an array
  const CFVARIANT valid = items_.Get();
  const SREF id = connection_->Get();
  const SREF nullId = nullConnection_->Get();
  const CFSTR text = text_.Get();
  HmiGfx::IConnectionSourceSubscription** out = &subscription_;

  // Operation and condition are pasted into the expected report, so they must match the
  // component's text character for character, including the parameter names, which differ between
  // operations.
  struct Case {
    const char* operation;
    const char* condition;
    CFRESULT code;
    Call call;
  };
  // Most rows break one condition. Rows that break two pin down the order of the checks:
  // SetAddress with a null reference and no callback must report the callback. The lambdas capture
  // the locals above by reference, which is fine as they run within this test.
  const Case cases[] = {
      {"ReadConnections", "CF_VT_SAFEARRAY & ItemIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.ReadConnections(sref, c.Read()); }},
      {"ReadConnections", "CF_VT_SREF & ItemIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.ReadConnections(arrayOnly, c.Read()); }},
      {"ReadConnections", "nullptr != ItemIDArray.parray", kArgs,
       [&](auto& s, auto& c) { return s.ReadConnections(noArray, c.Read()); }},
      {"ReadConnections", "nullptr != pReadCB", kPointer,
       [&](auto& s, auto&) { return s.ReadConnections(valid, text, nullptr); }},
      // Without the array bit the first check fails, even with a null array pointer.
      {"GetConnectionStatus", "CF_VT_SAFEARRAY & ItemsIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.GetConnectionStatus(RawVariant(CF_VT_UINT32), c.Status()); }},
      {"GetConnectionStatus", "CF_VT_SREF & ItemsIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.GetConnectionStatus(arrayOnly, c.Status()); }},
      {"GetConnectionStatus", "nullptr != ItemsIDArray.parray", kArgs,
       [&](auto& s, auto& c) { return s.GetConnectionStatus(noArray, c.Status()); }},
      {"GetConnectionStatus", "nullptr != pReplyCB", kPointer,
       [&](auto& s, auto&) { return s.GetConnectionStatus(valid, nullptr); }},
      {"SetAddress", "nullptr != ConnectionId", kArgs,
       [&](auto& s, auto& c) { return s.SetAddress(nullptr, text, c.Change()); }},
      {"SetAddress", "nullptr != pReplyCB", kPointer, [&](auto& s, auto&) { return s.SetAddress(id, text, nullptr); }},
      // The callback is checked before the connection's reference.
      {"SetAddress", "nullptr != pReplyCB", kPointer,
       [&](auto& s, auto&) { return s.SetAddress(nullId, text, nullptr); }},
      {"SetAddress", "true != CCfSREF(ConnectionId).IsNull()", kPointer,
       [&](auto& s, auto& c) { return s.SetAddress(nullId, text, c.Change()); }},
      // A null address would erase the connection's; an empty text is still accepted.
      {"SetAddress", "nullptr != Address", kPointer,
       [&](auto& s, auto& c) { return s.SetAddress(id, nullptr, c.Change()); }},
      {"SetConnectionMode", "CF_VT_SAFEARRAY & ItemIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.SetConnectionMode(sref, 1, c.Mode()); }},
      {"SetConnectionMode", "CF_VT_SREF & ItemIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.SetConnectionMode(arrayOnly, 1, c.Mode()); }},
      {"SetConnectionMode", "nullptr != ItemIDArray.parray", kArgs,
       [&](auto& s, auto& c) { return s.SetConnectionMode(noArray, 1, c.Mode()); }},
      {"SetConnectionMode", "nullptr != pReplyCB", kPointer,
       [&](auto& s, auto&) { return s.SetConnectionMode(valid, 1, nullptr); }},
      // Both pointers null: only the first is reported.
      {"Subscribe", "nullptr != pNotificationCB", kPointer,
       [&](auto& s, auto&) { return s.Subscribe(valid, nullptr, nullptr); }},
      {"Subscribe", "nullptr != ppSubscription", kPointer,
       [&](auto& s, auto& c) { return s.Subscribe(valid, c.Notification(), nullptr); }},
      {"Subscribe", "CF_VT_SAFEARRAY & ItemIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.Subscribe(sref, c.Notification(), out); }},
      {"Subscribe", "CF_VT_SREF & ItemIDArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.Subscribe(arrayOnly, c.Notification(), out); }},
      {"Subscribe", "nullptr != ItemIDArray.parray", kArgs,
       [&](auto& s, auto& c) { return s.Subscribe(noArray, c.Notification(), out); }},
      {"ChangeConnParameters", "nullptr != ConnectionId", kArgs,
       [&](auto& s, auto& c) { return s.ChangeConnParameters(nullptr, valid, valid, c.Change()); }},
      {"ChangeConnParameters", "CF_VT_SAFEARRAY & ItemKeyArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.ChangeConnParameters(id, sref, valid, c.Change()); }},
      {"ChangeConnParameters", "CF_VT_SAFEARRAY & ItemValueArray.vt", kArgs,
       [&](auto& s, auto& c) { return s.ChangeConnParameters(id, valid, sref, c.Change()); }},
      {"ChangeConnParameters", "nullptr != pReplyCB", kPointer,
       [&](auto& s, auto&) { return s.ChangeConnParameters(nullId, valid, valid, nullptr); }},
      {"ChangeConnParameters", "true != CCfSREF(ConnectionId).IsNull()", kPointer,
       [&](auto& s, auto& c) { return s.ChangeConnParameters(nullId, valid, valid, c.Change()); }},
  };

  HmiGfx::IConnectionSource* source = NewSource();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.operation) + ": " + testCase.condition);
    // One source and one client serve all rows, so the traces of the previous row have to go
    // before the call.
    ClearTraces();
    EXPECT_EQ(testCase.call(*source, *client_), testCase.code);
    // The table uses just these two codes; a row with a third would need its name added here.
    const std::string codeName = testCase.code == kArgs ? "CF_R_INVALID_ARGUMENTS" : "CF_R_INVALID_POINTER";
    // Comparing the whole list shows that exactly one report was written, so the checks stop at
    // the first failure even when a later condition is broken as well.
    EXPECT_EQ(CallChecksTraces(), std::vector<std::string>{std::string("Precondition unsatisfied. Function: "
                                                                       "HmiGfx::CConnectionSource::") +
                                                           testCase.operation + ", Condition: " + testCase.condition +
                                                           ". Will return " + codeName});
  }
  // Checked once after the loop, as none of the rows may have produced a subscription, a runtime
  // call or a completion.
  EXPECT_EQ(subscription_, nullptr);
  EXPECT_TRUE(Sim().Journal().empty());
  EXPECT_TRUE(client_->Calls().empty()) << "no request got as far as a command";
}

TEST_F(ArgumentChecksTest, ChecksTestBitsNotTypes) {
  const Variant texts = StringArray({L"a"});
  const CFVARIANT valid = items_.Get();
  // The full type is 0x2034, whose SREF part is 0x34. Here 0x04 & 0x34 gives 0x04, which is not
  // zero, so the bit test passes. The array behind it still holds SREFs.
  const CFVARIANT sharedSrefBit = Retyped(items_, 0x2004);  // one of the SREF bits is enough
  // An empty text is a valid pointer to no characters, unlike the null address that the first
  // table shows being refused.
  const String empty(L"");
  const SREF id = connection_->Get();

  struct Case {
    const char* name;
    Call call;
  };
  // Accepted means only that the call returns 0 and reports nothing; what the completion says is
  // not examined here. The two forms of ReadConnections differ: the one without a filter takes a
  // null callback, while the one with a filter refuses it.
  const Case cases[] = {
      {"ReadConnections 0x2004", [&](auto& s, auto& c) { return s.ReadConnections(sharedSrefBit, c.Read()); }},
      {"ReadConnections without callback", [&](auto& s, auto&) { return s.ReadConnections(valid, nullptr); }},
      {"ReadConnections by filter, anything else",
       [&](auto& s, auto& c) { return s.ReadConnections(RawVariant(CF_VT_UINT32), nullptr, c.Read()); }},
      {"GetConnectionStatus 0x2004",
       [&](auto& s, auto& c) { return s.GetConnectionStatus(sharedSrefBit, c.Status()); }},
      {"SetConnectionMode, any mode", [&](auto& s, auto& c) { return s.SetConnectionMode(valid, 7, c.Mode()); }},
      {"SetAddress with an empty address", [&](auto& s, auto& c) { return s.SetAddress(id, empty.Get(), c.Change()); }},
      // Keys and values need only the array bit.
      {"ChangeConnParameters, other element types",
       [&](auto& s, auto& c) { return s.ChangeConnParameters(id, texts.Get(), valid, c.Change()); }},
  };
  HmiGfx::IConnectionSource* source = NewSource();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    ClearTraces();
    EXPECT_EQ(testCase.call(*source, *client_), 0u);
    EXPECT_TRUE(CallChecksTraces().empty());
  }
  // Seven rows, less the one without a callback, leave six completions to wait for.
  EXPECT_TRUE(client_->WaitForCalls(6)) << "every request with a callback is answered";
}

TEST_F(ArgumentChecksTest, LifecycleSlotsDoNothing) {
  HmiGfx::IConnectionSource* source = NewSource();
  // The second pass shows that repeating the pair is accepted too, with no state that would make a
  // later call fail.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(source->Activate(), 0u);
    EXPECT_EQ(source->Deactivate(), 0u);
  }
}

}  // namespace
}  // namespace client
