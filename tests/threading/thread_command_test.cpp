// Commands on their own: interfaces, shared count, names and the lambda command.
#include "threading/thread_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "host/cf_core.h"
#include "platform/framework_core/framework_core_control.h"
#include "tests/threading/command_probe.h"
#include "threading/thread_command_lambda.h"

namespace HmiGfx::Testing {
namespace {

// The text of a framework string the test received; frees it.
std::wstring TakeText(CFSTR text) {
  // A null string becomes "(null)", so a comparison tells it apart from an empty one. The text has
  // to be copied before the string is destroyed on the next line.
  std::wstring copy = text != nullptr ? std::wstring(text) : std::wstring(L"(null)");
  CfDestroyString(text);
  return copy;
}

class ThreadCommandTest : public ::testing::Test {
 protected:
  // Takes the number of live strings as a baseline, so strings that exist for other reasons do not
  // count against the test.
  void SetUp() override { strings_ = cf_core_standin::LiveStrings(); }
  void TearDown() override { EXPECT_EQ(cf_core_standin::LiveStrings(), strings_) << "strings left alive"; }

  CommandLog log_;

 private:
  std::uint32_t strings_ = 0;
};

// The slot of a virtual operation in the class's primary table. Under the GNU ABI (GCC and
// clang, also for MinGW) a pointer to a virtual member holds 1 + the slot's byte offset.
template <class TMember>
std::size_t SlotOf(TMember member) {
  // Such a member pointer is two words, the slot value and an adjustment of this. The assertion
  // stops the build where the layout has another size.
  std::uintptr_t words[2] = {};
  static_assert(sizeof(member) == sizeof(words));
  std::memcpy(words, &member, sizeof(words));
  // With 8-byte pointers, Execute in slot 3 lies at byte offset 24 and is stored as 25: (25 - 1) /
  // 8 = 3.
  return (words[0] - 1) / sizeof(void*);
}

// Pins the order of the virtual functions. A virtual added or moved ahead of GetName shifts the
// slots and fails here, though the code would still compile.
TEST_F(ThreadCommandTest, TheDestructorFollowsExecuteAndGetNameComesAfterIt) {
  EXPECT_EQ(SlotOf(&HmiShd::CThreadCommand::AddRef), 0u);
  EXPECT_EQ(SlotOf(&HmiShd::CThreadCommand::QueryInterface), 2u);
  EXPECT_EQ(SlotOf(&HmiShd::CThreadCommand::Execute), 3u);
  // Slots 4 and 5 hold the destructor (complete and deleting under this ABI).
  EXPECT_EQ(SlotOf(&HmiShd::CThreadCommand::GetName), 6u);
}

TEST_F(ThreadCommandTest, EntityAndCommandAreTwoPointersOnOneCount) {
  auto* command = new CProbeCommand(log_, 1);
  HmiShd::ICommand* asCommand = command;
  // A new command starts with a count of 0, so the first AddRef gives 1.
  EXPECT_EQ(asCommand->AddRef(), 1u);

  void* entityOut = nullptr;
  ASSERT_EQ(asCommand->QueryInterface(HmiShd::IID_IEntity, &entityOut), CF_S_OK);
  auto* entity = static_cast<HmiShd::IEntity*>(entityOut);
  // The two interfaces are separate bases of one object and so have different addresses. Both are
  // cast to void* because only then are the plain addresses compared.
  EXPECT_NE(static_cast<void*>(entity), static_cast<void*>(asCommand));

  void* commandOut = nullptr;
  ASSERT_EQ(entity->QueryInterface(HmiShd::IID_ICommand, &commandOut), CF_S_OK);
  EXPECT_EQ(commandOut, static_cast<void*>(asCommand));
  void* unknownOut = nullptr;
  ASSERT_EQ(entity->QueryInterface(IID_ICfUnknown, &unknownOut), CF_S_OK);
  EXPECT_EQ(unknownOut, static_cast<void*>(asCommand)) << "ICfUnknown is answered with the ICommand pointer";

  // Starts out non-null, so the check for null below proves that a failed query clears it.
  void* otherOut = &otherOut;
  EXPECT_EQ(entity->QueryInterface(IID_ICfArrayVariant, &otherOut), CF_R_NO_INTERFACE);
  EXPECT_EQ(otherOut, nullptr);
  // A refused query must not add a reference; the countdown below would come out one too high if
  // it did.
  EXPECT_EQ(asCommand->QueryInterface(HmiShd::IID_IEntity, nullptr), CF_R_INVALID_POINTER);

  // Four references now: the first, the entity's and two command queries. Releasing through
  // either interface counts down the one count.
  EXPECT_EQ(entity->Release(), 3u);
  EXPECT_EQ(asCommand->Release(), 2u);
  // The void* must be cast back to ICommand, the type whose address it holds. A cast to IEntity
  // would compile and call through the wrong table.
  EXPECT_EQ(static_cast<HmiShd::ICommand*>(unknownOut)->Release(), 1u);
  EXPECT_TRUE(log_.DestroyedIds().empty());
  EXPECT_EQ(static_cast<HmiShd::ICommand*>(commandOut)->Release(), 0u);
  EXPECT_EQ(log_.DestroyedIds(), std::vector<int>{1});
}

TEST_F(ThreadCommandTest, TheLastReleaseDestroysOnTheThreadThatMakesIt) {
  auto* command = new CProbeCommand(log_, 1);
  command->AddRef();
  command->AddRef();
  // Two references were taken, so this release leaves one and must not destroy the command.
  std::thread other([command] { command->Release(); });
  other.join();
  EXPECT_TRUE(log_.DestroyedIds().empty()) << "one reference is still held";

  std::thread last([command] { command->Release(); });
  // Read before join, because a joined thread object no longer has the id of its thread.
  const std::thread::id lastId = last.get_id();
  last.join();
  ASSERT_EQ(log_.DestroyedIds(), std::vector<int>{1});
  EXPECT_EQ(log_.DestroyedOn().front(), lastId);
}

TEST_F(ThreadCommandTest, EntityNameIsTheMostDerivedClassName) {
  auto* command = new CProbeCommand(log_, 1);
  command->AddRef();
  CFSTR name = nullptr;
  ASSERT_EQ(command->GetName(&name), CF_S_OK);
  // The expected text has the "class " prefix and the full namespace, and names the derived test
  // class, not the base that supplies GetName.
  EXPECT_EQ(TakeText(name), L"class HmiGfx::Testing::CProbeCommand");
  EXPECT_EQ(command->GetName(nullptr), CF_R_INVALID_ARGUMENTS);
  command->Release();
}

TEST_F(ThreadCommandTest, LambdaNameIsItsClassUntilSetName) {
  auto* lambda = new HmiShd::CThreadCommandLambda([] {});
  lambda->AddRef();
  CFSTR name = nullptr;
  ASSERT_EQ(lambda->GetName(&name), CF_S_OK);
  EXPECT_EQ(TakeText(name), L"class HmiShd::CThreadCommandLambda");

  lambda->SetName(CCfString(L"IConnectionChangeReply::OnConnectionAddressChangeComplete"));
  // TakeText has freed the earlier string, so reusing the variable leaks nothing.
  ASSERT_EQ(lambda->GetName(&name), CF_S_OK);
  EXPECT_EQ(TakeText(name), L"IConnectionChangeReply::OnConnectionAddressChangeComplete");

  // An empty name replaces the one before; it does not bring the class name back.
  lambda->SetName(CCfString());
  // The pointer still holds the address of the freed string; without this reset the null check
  // below would prove nothing.
  name = nullptr;
  ASSERT_EQ(lambda->GetName(&name), CF_S_OK);
  ASSERT_NE(name, nullptr) << "an empty name is still a string";
  EXPECT_EQ(TakeText(name), L"");
  EXPECT_EQ(lambda->GetName(nullptr), CF_R_INVALID_ARGUMENTS);
  lambda->Release();
}

TEST_F(ThreadCommandTest, LambdaRunsItsCallableOnceOnTheCallingThreadAndOwnsIt) {
  // The use count serves as a probe for copies of the callable: one owner is this variable, the
  // other the capture inside the command.
  auto state = std::make_shared<int>(0);
  std::thread::id ranOn;
  auto* lambda = new HmiShd::CThreadCommandLambda([state, &ranOn] {
    ++*state;
    ranOn = std::this_thread::get_id();
  });
  lambda->AddRef();
  EXPECT_EQ(*state, 0) << "construction must not run the callable";
  lambda->Execute();
  EXPECT_EQ(*state, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // Running must neither drop the callable nor leave a copy of it behind, which would make this 1
  // or 3.
  EXPECT_EQ(state.use_count(), 2);
  lambda->Release();
  EXPECT_EQ(state.use_count(), 1) << "the callable goes with the command";
}

}  // namespace
}  // namespace HmiGfx::Testing
