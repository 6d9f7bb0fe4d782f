// CThread over the framework's thread object: order, one at a time, the worker's references,
// stopping, and a handle whose thread object could not be made.
#include "threading/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <string>
#include <thread>

#include "platform/framework_core/framework_core_control.h"
#include "platform/os/thread_identity.h"
#include "tests/threading/command_probe.h"

namespace HmiGfx::Testing {
namespace {

// An id for which no thread object can be made; the handle below is built with it to reach that
// state.
constexpr CFUUID kNoSuchClass = {0x01020304, 0x0506, 0x0708, {1, 2, 3, 4, 5, 6, 7, 8}};

// A handle whose thread object cannot be created.
class CThreadWithoutObject : public HmiShd::CThread {
 public:
  CThreadWithoutObject() : CThread(kNoSuchClass) {}
};

std::string CurrentThreadName() { return vcs_os::CurrentThreadName(); }

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Baselines for TearDown, which compares against them and not against 0.
    threadObjects_ = cf_core_standin::LiveThreadObjects();
    strings_ = cf_core_standin::LiveStrings();
  }
  void TearDown() override {
    EXPECT_EQ(cf_core_standin::LiveThreadObjects(), threadObjects_) << "thread objects left alive";
    EXPECT_EQ(cf_core_standin::LiveStrings(), strings_) << "strings left alive";
  }

  CommandLog log_;

 private:
  std::uint32_t threadObjects_ = 0;
  std::uint32_t strings_ = 0;
};

TEST_F(ThreadTest, RunsCommandsOneAtATimeInPostingOrderOnItsNamedThread) {
  constexpr int kCommands = 20;
  std::atomic<int> running{0};
  std::atomic<int> mostRunning{0};
  // Records the highest number of commands seen running at once. If two overlapped, the second
  // increment would give 2 and the maximum would end at 2 and not 1.
  auto track = [&] {
    const int now = ++running;
    int seen = mostRunning.load();
    // A failed exchange reloads seen with the current maximum, so the loop ends as soon as another
    // thread has stored a value at least as high.
    while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) {
    }
    // Gives another thread the chance to run while this command still counts as running, so an
    // overlap is more likely to show.
    std::this_thread::yield();
    --running;
  };
  // The gate and the name are declared before the thread, so they are destroyed after it; the
  // first command refers to both.
  Gate gate;
  std::string workerName;

  HmiShd::CThread thread;
  ASSERT_EQ(thread.Start(L"ConnectionTread"), CF_S_OK);
  // The first command holds the worker until every other command is queued behind it.
  thread.Post(new CProbeCommand(log_, 0, [&] {
    workerName = CurrentThreadName();
    gate.MarkReached();
    gate.WaitOpen();
    track();
  }));
  // Once the gate is reached the worker is inside command 0, so the other 19 are certain to queue
  // up.
  ASSERT_TRUE(gate.WaitReached());
  for (int id = 1; id < kCommands; ++id) {
    EXPECT_EQ(thread.PostCommand(new CProbeCommand(log_, id, track)), CF_S_OK);
  }
  gate.Open();
  // Waits for destruction and not for execution, since a command is logged as destroyed last. With
  // 20 entries here, both lists are complete, and the log's mutex makes the worker's write to
  // workerName visible to this thread.
  ASSERT_TRUE(log_.WaitForDestroyed(kCommands));

  std::vector<int> expected(kCommands);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(log_.ExecutedIds(), expected);
  EXPECT_EQ(log_.DestroyedIds(), expected) << "each released once, right after it ran";
  EXPECT_EQ(mostRunning.load(), 1);
  const auto executedOn = log_.ExecutedOn();
  EXPECT_NE(executedOn.front(), std::this_thread::get_id());
  EXPECT_TRUE(std::all_of(executedOn.begin(), executedOn.end(), [&](auto id) { return id == executedOn.front(); }));
  EXPECT_EQ(workerName, "ConnectionTread");
  thread.Stop(true);
}

TEST_F(ThreadTest, ACommandHeldElsewhereOutlivesItsRunUntilTheLastRelease) {
  HmiShd::CThread thread;
  ASSERT_EQ(thread.Start(L"ConnectionTread"), CF_S_OK);

  // The test's reference is the last: destroyed on the test thread.
  auto* held = new CProbeCommand(log_, 1);
  // Keeps held valid after the worker has let go; without this reference the Release below would
  // touch a destroyed command.
  held->AddRef();
  thread.Post(held);
  ASSERT_TRUE(log_.WaitForExecuted(1));
  // The execution is logged before the worker gives up its reference. Only after this wait is the
  // test's reference sure to be the last.
  thread.Stop(true);
  EXPECT_TRUE(log_.DestroyedIds().empty());
  EXPECT_EQ(held->Release(), 0u);
  ASSERT_EQ(log_.DestroyedIds(), std::vector<int>{1});
  EXPECT_EQ(log_.DestroyedOn().front(), std::this_thread::get_id());
}

TEST_F(ThreadTest, TheWorkersReleaseIsTheLastOnceOthersLetGo) {
  HmiShd::CThread thread;
  ASSERT_EQ(thread.Start(L"ConnectionTread"), CF_S_OK);
  Gate gate;
  auto* command = new CProbeCommand(log_, 1, [&] {
    gate.MarkReached();
    gate.WaitOpen();
  });
  // Taken before posting, so the pointer is still valid for the Release below whatever the worker
  // does.
  command->AddRef();
  thread.Post(command);
  ASSERT_TRUE(gate.WaitReached());
  EXPECT_EQ(command->Release(), 1u) << "the worker still holds its own reference";
  gate.Open();
  ASSERT_TRUE(log_.WaitForDestroyed(1));
  // The worker dropped the last reference, so the destructor ran on the same thread as Execute.
  EXPECT_EQ(log_.DestroyedOn().front(), log_.ExecutedOn().front());
  thread.Stop(true);
}

TEST_F(ThreadTest, StopWaitsAndEveryQueuedCommandIsReleasedOnce) {
  constexpr int kCommands = 6;
  HmiShd::CThread thread;
  ASSERT_EQ(thread.Start(L"ConnectionTread"), CF_S_OK);
  Gate gate;
  thread.Post(new CProbeCommand(log_, 0, [&] {
    gate.MarkReached();
    gate.WaitOpen();
  }));
  ASSERT_TRUE(gate.WaitReached());
  for (int id = 1; id < kCommands; ++id) thread.Post(new CProbeCommand(log_, id));
  // Asks for the stop without waiting, while the worker is still held in command 0 with five more
  // queued. A waiting stop at this point would sit there until the gate's own time limit ran out.
  thread.Stop(false);
  gate.Open();
  thread.Stop(true);

  // Stop(true) has returned: nothing runs any more and every command is gone.
  auto destroyed = log_.DestroyedIds();
  // Sorted because only the set matters: ids 0 to 5, each once. The order of release after a stop
  // is left open.
  std::sort(destroyed.begin(), destroyed.end());
  std::vector<int> expected(kCommands);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(destroyed, expected);
  auto executed = log_.ExecutedIds();
  ASSERT_FALSE(executed.empty());
  // Only command 0, which was already running, has to have run. Whether the queued ones still run
  // is left open, so the checks ask just that none ran twice. This one needs the order of
  // execution and so comes before the sort.
  EXPECT_EQ(executed.front(), 0);
  std::sort(executed.begin(), executed.end());
  EXPECT_EQ(std::adjacent_find(executed.begin(), executed.end()), executed.end()) << "a command ran twice";

  // A command posted after the stop is refused, the poster told so, and still freed.
  EXPECT_EQ(thread.Post(new CProbeCommand(log_, kCommands)), CF_R_INVALID_OBJECT_STATE);
  // Six commands and the refused one make 7. No wait is needed, because the refusing Post frees
  // the command before it returns.
  EXPECT_EQ(log_.DestroyedIds().size(), static_cast<std::size_t>(kCommands + 1));
  EXPECT_EQ(log_.ExecutedIds().size(), executed.size());
}

TEST_F(ThreadTest, WithoutAThreadObjectNothingRunsAndPostedCommandsAreFreed) {
  const std::uint32_t threadObjects = cf_core_standin::LiveThreadObjects();
  CThreadWithoutObject thread;
  EXPECT_FALSE(thread.HasThreadObject());
  // Compared with the count taken just before the handle was built: the failed creation must leave
  // no object behind.
  EXPECT_EQ(cf_core_standin::LiveThreadObjects(), threadObjects);
  EXPECT_EQ(thread.Start(L"ConnectionTread"), CF_R_INVALID_OBJECT_STATE);
  EXPECT_EQ(thread.Start(), CF_R_INVALID_OBJECT_STATE);
  // The poster learns that the commands will never run.
  EXPECT_EQ(thread.Post(new CProbeCommand(log_, 1)), CF_R_INVALID_OBJECT_STATE);
  EXPECT_EQ(thread.PostCommand(new CProbeCommand(log_, 2)), CF_R_INVALID_OBJECT_STATE);
  // A null command is accepted as nothing to do, even where a real one is refused.
  EXPECT_EQ(thread.Post(nullptr), CF_S_OK);
  // Both forms of the call must return when there is no worker to stop.
  thread.Stop(true);
  thread.Stop();
  EXPECT_TRUE(log_.ExecutedIds().empty());
  EXPECT_EQ(log_.DestroyedIds(), (std::vector<int>{1, 2}));
}

TEST_F(ThreadTest, AThreadThatWasNotStartedRefusesPostsAndFreesTheCommands) {
  HmiShd::CThread thread;
  EXPECT_EQ(thread.Post(new CProbeCommand(log_, 1)), CF_R_INVALID_OBJECT_STATE);
  EXPECT_EQ(log_.DestroyedIds(), std::vector<int>{1}) << "nothing queued for a worker that never runs";
  ASSERT_EQ(thread.Start(L"ConnectionTread"), CF_S_OK);
  EXPECT_EQ(thread.Post(new CProbeCommand(log_, 2)), CF_S_OK);
  // The count covers the refused command as well, so 2 means that the second one has run and been
  // freed. Waiting for 1 would return at once.
  ASSERT_TRUE(log_.WaitForDestroyed(2));
  EXPECT_EQ(log_.ExecutedIds(), std::vector<int>{2});
  thread.Stop(true);
}

TEST_F(ThreadTest, TheLastReleaseOfAHandleFreesItsThreadObject) {
  // Made with new because its own count deletes it; the first AddRef gives 1.
  auto* thread = new HmiShd::CThread;
  EXPECT_EQ(thread->AddRef(), 1u);
  ASSERT_EQ(thread->Start(L"ConnectionTread"), CF_S_OK);
  thread->Post(new CProbeCommand(log_, 1));
  // Makes sure the command has run before the handle goes away.
  ASSERT_TRUE(log_.WaitForDestroyed(1));
  EXPECT_EQ(thread->AddRef(), 2u);
  EXPECT_EQ(thread->Release(), 1u);
  // The handle is released without a call to Stop, so this last release has to deal with a started
  // worker by itself.
  EXPECT_EQ(thread->Release(), 0u);
  // TearDown checks that the thread object is gone with the handle.
}

}  // namespace
}  // namespace HmiGfx::Testing
