// The per-thread context object and the session number the host sets for a thread.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "host/cf_core.h"
#include "host/norv_foundation.h"
#include "platform/foundation/foundation_control.h"

namespace {

// The calling thread's session number, asked the way the module asks it.
std::uint64_t SessionOfThisThread() {
  ICfUnknown* context = nullptr;
  if (CF_FAILED(NorvGetThreadContext(&context))) return ~0ull;
  ISessionInfo* info = nullptr;
  context->QueryInterface(IID_ISessionInfo, reinterpret_cast<void**>(&info));
  context->Release();
  if (info == nullptr) return ~0ull;
  std::uint64_t session = 0;
  info->GetSessionId(&session);
  info->Release();
  return session;
}

TEST(ThreadContext, SessionIsPerThread) {
  norv_standin::SetThreadSession(12);
  EXPECT_EQ(SessionOfThisThread(), 12u);
  auto other = std::async(std::launch::async, [] {
    const std::uint64_t before = SessionOfThisThread();
    norv_standin::SetThreadSession(123456);
    return std::pair(before, SessionOfThisThread());
  }).get();
  EXPECT_EQ(other.first, 0u);  // a thread without a session
  EXPECT_EQ(other.second, 123456u);
  EXPECT_EQ(SessionOfThisThread(), 12u);
  norv_standin::SetThreadSession(0);
  EXPECT_EQ(SessionOfThisThread(), 0u);
}

TEST(ThreadContext, OneObjectPerThreadAnsweringItsInterfaces) {
  ICfUnknown* first = nullptr;
  ICfUnknown* second = nullptr;
  ASSERT_EQ(NorvGetThreadContext(&first), CF_S_OK);
  ASSERT_EQ(NorvGetThreadContext(&second), CF_S_OK);
  EXPECT_EQ(first, second);

  void* out = nullptr;
  EXPECT_EQ(first->QueryInterface(IID_ICfUnknown, &out), CF_S_OK);
  EXPECT_EQ(out, first);
  static_cast<ICfUnknown*>(out)->Release();
  EXPECT_EQ(first->QueryInterface(IID_ISessionInfo, &out), CF_S_OK);
  ASSERT_NE(out, nullptr);
  static_cast<ISessionInfo*>(out)->Release();
  out = first;
  EXPECT_EQ(first->QueryInterface(IID_ICfComponentLifecycle, &out), CF_R_NO_INTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(first->QueryInterface(IID_ISessionInfo, nullptr), CF_R_INVALID_POINTER);
  EXPECT_EQ(NorvGetThreadContext(nullptr), CF_R_INVALID_POINTER);

  // The thread keeps its own reference: both of ours can go and the object stays.
  EXPECT_EQ(first->Release(), 2u);
  EXPECT_EQ(second->Release(), 1u);
}

TEST(ThreadContext, OtherSessionQuestionsGiveSimpleValues) {
  ICfUnknown* context = nullptr;
  ASSERT_EQ(NorvGetThreadContext(&context), CF_S_OK);
  ISessionInfo* info = nullptr;
  ASSERT_EQ(context->QueryInterface(IID_ISessionInfo, reinterpret_cast<void**>(&info)), CF_S_OK);
  context->Release();

  std::uint32_t language = 0;
  EXPECT_EQ(info->GetLanguage(&language), CF_S_OK);
  EXPECT_EQ(language, 1033u);
  for (auto get : {&ISessionInfo::GetUserName, &ISessionInfo::GetStationName}) {
    CFSTR name = nullptr;
    EXPECT_EQ((info->*get)(&name), CF_S_OK);
    EXPECT_GT(CfStringLen(name), 0u);
    CfDestroyString(name);
    EXPECT_EQ((info->*get)(nullptr), CF_R_INVALID_POINTER);
  }
  EXPECT_EQ(info->GetSessionId(nullptr), CF_R_INVALID_POINTER);
  info->Release();
}

TEST(ThreadContext, ContextOfAnEndedThreadGoesWithTheLastReference) {
  const std::uint32_t live_before = norv_standin::LiveThreadContexts();

  std::thread([] { SessionOfThisThread(); }).join();
  EXPECT_EQ(norv_standin::LiveThreadContexts(), live_before);

  // A reference that outlives its thread keeps the object until it is released.
  ICfUnknown* kept = nullptr;
  std::thread([&kept] {
    norv_standin::SetThreadSession(7);
    NorvGetThreadContext(&kept);
  }).join();
  EXPECT_EQ(norv_standin::LiveThreadContexts(), live_before + 1);
  ISessionInfo* info = nullptr;
  ASSERT_EQ(kept->QueryInterface(IID_ISessionInfo, reinterpret_cast<void**>(&info)), CF_S_OK);
  std::uint64_t session = 0;
  info->GetSessionId(&session);
  EXPECT_EQ(session, 7u);  // the number of the thread it belongs to, not of the caller
  info->Release();
  kept->Release();
  EXPECT_EQ(norv_standin::LiveThreadContexts(), live_before);
}

}  // namespace
