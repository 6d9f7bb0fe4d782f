/*
 * Tests the thread object: a worker that runs posted commands one at a time and gives each
 * reference back exactly once, whether the command ran or was dropped. Tests post CountedCommand
 * fakes, which write to the fixture's shared CommandLog, and then compare counts after a stop or a
 * last release. A Gate holds the worker inside a command where a test needs a known queue. Fakes
 * and log belong to the test, so the worker must be finished with them before they go out of
 * scope.
 */
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "host/cf_thread.h"
#include "platform/os/thread_identity.h"
#include "tests/platform_framework_core/counted_command.h"
#include "tests/platform_framework_core/value_helpers.h"

namespace cf_core_test {
namespace {

// The caller receives the first reference and must release it.
ICfThreadObject* NewThreadObject() {
  void* out = nullptr;
  EXPECT_EQ(CfCreateInstance(CLSID_CfThreadObject, nullptr, IID_ICfThreadObject, nullptr, &out), CF_S_OK);
  return static_cast<ICfThreadObject*>(out);
}

CFRESULT StartNamed(ICfThreadObject* thread, const wchar_t* name) {
  CFSTR text = MakeString(name);
  const CFRESULT result = thread->Start(text);
  // Frees the name as soon as Start returns, so the worker's name cannot depend on the caller's
  // string staying alive.
  CfDestroyString(text);
  return result;
}

// A refused command is no error: the call still returns CF_S_OK and reports the refusal through
// accepted alone.
bool Post(ICfThreadObject* thread, HmiShd::ICommand* command) {
  bool accepted = false;
  EXPECT_EQ(thread->Post(command, false, &accepted), CF_S_OK);
  return accepted;
}

// Opens once; a command that waits on it holds the worker until the test opens it.
struct Gate {
  std::promise<void> entered;
  std::promise<void> open;
  // Built from open, so it must stay declared after it. Being shared, it can be waited on by
  // several commands or more than once.
  std::shared_future<void> opened{open.get_future().share()};
};

class ThreadObjectTest : public LeakCheckedTest {
 protected:
  // Numbers the commands upwards from firstId. The caller keeps the returned pointers until the
  // thread object has released the commands.
  std::vector<std::unique_ptr<CountedCommand>> MakeCommands(int count, int firstId = 0) {
    std::vector<std::unique_ptr<CountedCommand>> commands;
    for (int i = 0; i < count; ++i) commands.push_back(std::make_unique<CountedCommand>(log_, firstId + i));
    return commands;
  }

  // Each command was taken once and given back once; executed as many times as asked.
  static void ExpectHandedBack(const std::vector<std::unique_ptr<CountedCommand>>& commands, int executions) {
    for (const auto& command : commands) {
      EXPECT_EQ(command->addRefs(), 1);
      EXPECT_EQ(command->releases(), 1);
      EXPECT_EQ(command->references(), 0u);
      EXPECT_EQ(command->executions(), executions);
    }
  }

  CommandLog log_;
};

TEST_F(ThreadObjectTest, RunsCommandsOneAtATimeInPostingOrder) {
  ICfThreadObject* thread = NewThreadObject();
  ASSERT_EQ(StartNamed(thread, L"Worker"), CF_S_OK);
  constexpr int kPosters = 4;
  constexpr int kPerPoster = 50;
  std::vector<std::vector<std::unique_ptr<CountedCommand>>> commands;
  // An id is the poster times 1000 plus the position, so 2007 is the eighth command of poster 2.
  // This holds as long as kPerPoster stays below 1000.
  for (int p = 0; p < kPosters; ++p) commands.push_back(MakeCommands(kPerPoster, p * 1000));

  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      // The poster number is captured by value, because the loop changes p while the threads run.
      for (auto& command : commands[p]) EXPECT_TRUE(Post(thread, command.get()));
    });
  }
  for (auto& poster : posters) poster.join();
  // All 200 must have run before the stop, which would otherwise drop those still queued.
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.executed.size() == kPosters * kPerPoster; }));
  // A command is logged inside Execute, before its release is certain. Waiting for the worker to
  // end makes the counts final and lets the log be read without its lock.
  ASSERT_EQ(thread->Stop(true), CF_S_OK);

  EXPECT_EQ(log_.mostRunning.load(), 1);
  for (const std::thread::id executor : log_.executors) {
    EXPECT_EQ(executor, log_.executors.front());
    EXPECT_NE(executor, std::this_thread::get_id());
  }
  // Each poster's commands ran in the order it posted them.
  std::vector<int> lastOfPoster(kPosters, -1);
  for (const int id : log_.executed) {
    EXPECT_GT(id % 1000, lastOfPoster[id / 1000]) << "id " << id;
    lastOfPoster[id / 1000] = id % 1000;
  }
  for (const auto& group : commands) ExpectHandedBack(group, 1);
  thread->Release();
}

TEST_F(ThreadObjectTest, StopReleasesQueuedCommandsWithoutRunningThem) {
  ICfThreadObject* thread = NewThreadObject();
  ASSERT_EQ(StartNamed(thread, L"Worker"), CF_S_OK);
  Gate gate;
  CountedCommand blocker(log_, -1, [&] {
    gate.entered.set_value();
    gate.opened.wait();
  });
  ASSERT_TRUE(Post(thread, &blocker));
  // Makes sure the worker is inside the blocker, so the stop cannot drop it and the five commands
  // stay queued behind it.
  gate.entered.get_future().wait();
  auto queued = MakeCommands(5);
  for (auto& command : queued) ASSERT_TRUE(Post(thread, command.get()));

  ASSERT_EQ(thread->Stop(false), CF_S_OK);  // returns while the blocker still runs
  // Must come before Stop(true), which waits for the worker while the worker waits for this gate.
  gate.open.set_value();
  ASSERT_EQ(thread->Stop(true), CF_S_OK);
  EXPECT_EQ(blocker.executions(), 1);
  EXPECT_EQ(blocker.releases(), 1);  // the worker is done with it once Stop(true) returns
  ExpectHandedBack(queued, 0);

  CountedCommand late(log_, 99);
  EXPECT_FALSE(Post(thread, &late));
  EXPECT_EQ(late.references(), 0u);  // no reference kept
  EXPECT_EQ(late.executions(), 0);
  EXPECT_EQ(thread->Stop(false), CF_S_OK);
  EXPECT_EQ(thread->Stop(true), CF_S_OK);
  thread->Release();
  // The final release must not give back a second time what the stop already returned.
  EXPECT_EQ(blocker.releases(), 1);
  ExpectHandedBack(queued, 0);
}

TEST_F(ThreadObjectTest, CommandsQueuedOnAThreadNeverStartedAreReleasedOnce) {
  auto stopped = MakeCommands(3);
  ICfThreadObject* thread = NewThreadObject();
  // Posting works before Start: the commands are accepted and held.
  for (auto& command : stopped) ASSERT_TRUE(Post(thread, command.get()));
  ASSERT_EQ(thread->Stop(true), CF_S_OK);
  ExpectHandedBack(stopped, 0);
  EXPECT_EQ(StartNamed(thread, L"Worker"), CF_R_INVALID_OBJECT_STATE);  // not after a stop
  thread->Release();
  ExpectHandedBack(stopped, 0);

  auto dropped = MakeCommands(3, 10);
  thread = NewThreadObject();
  for (auto& command : dropped) ASSERT_TRUE(Post(thread, command.get()));
  thread->Release();  // the last reference frees the object and what it still holds
  ExpectHandedBack(dropped, 0);
}

TEST_F(ThreadObjectTest, LastReleaseOfARunningThreadEndsItFirst) {
  ICfThreadObject* thread = NewThreadObject();
  ASSERT_EQ(StartNamed(thread, L"Worker"), CF_S_OK);
  EXPECT_EQ(StartNamed(thread, L"Again"), CF_R_INVALID_OBJECT_STATE);
  auto commands = MakeCommands(20);
  for (auto& command : commands) ASSERT_TRUE(Post(thread, command.get()));
  thread->Release();
  // Whether or not each ran, every command is given back by the time Release returns.
  for (const auto& command : commands) {
    EXPECT_EQ(command->releases(), 1);
    EXPECT_LE(command->executions(), 1);
  }
}

TEST_F(ThreadObjectTest, ACommandMayStopAndFreeItsOwnThreadObject) {
  ICfThreadObject* thread = NewThreadObject();
  ASSERT_EQ(StartNamed(thread, L"Worker"), CF_S_OK);
  Gate gate;
  // Keeps the worker busy until everything is posted. Without it the stopper could free the thread
  // object while the test still posts to it.
  CountedCommand holder(log_, 0, [&] { gate.opened.wait(); });
  CountedCommand stopper(log_, 1, [thread] {
    EXPECT_EQ(thread->Stop(true), CF_S_OK);  // cannot wait for itself; must not hang or abort
    thread->Release();                       // the last reference, dropped on the worker
  });
  auto behind = MakeCommands(2, 10);
  ASSERT_TRUE(Post(thread, &holder));
  ASSERT_TRUE(Post(thread, &stopper));
  for (auto& command : behind) ASSERT_TRUE(Post(thread, command.get()));
  gate.open.set_value();
  // The object is gone, so there is nothing left to stop or join. The four releases (holder,
  // stopper and the two behind) show that the worker is done with the commands.
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.releases == 4; }));
  EXPECT_EQ(stopper.executions(), 1);
  EXPECT_EQ(stopper.releases(), 1);
  ExpectHandedBack(behind, 0);
}

TEST_F(ThreadObjectTest, TheWorkerCarriesTheGivenName) {
  struct Row {
    const wchar_t* name;
    const char* shown;
  };
  // The name is cut to 15 bytes of UTF-8 without splitting a character. The first name has exactly
  // 15 and stays whole; in the last, eight characters of two bytes each make 16, so seven remain,
  // which is 14 bytes.
  const Row rows[] = {
      {L"ConnectionTread", "ConnectionTread"},
      {L"AVeryLongWorkerThreadName", "AVeryLongWorker"},
      {L"\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4",
       "\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    ICfThreadObject* thread = NewThreadObject();
    ASSERT_EQ(StartNamed(thread, row.name), CF_S_OK);
    std::promise<std::string> seen;
    // The name is read inside a command because the function reports the thread that calls it.
    CountedCommand reader(log_, 0, [&] {
      seen.set_value(vcs_os::CurrentThreadName());
    });
    ASSERT_TRUE(Post(thread, &reader));
    auto shown = seen.get_future();
    ASSERT_EQ(shown.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(shown.get(), row.shown);
    // Waits for the worker before reader and seen are destroyed, as the future can be ready while
    // the command is still finishing.
    thread->Stop(true);
    thread->Release();
  }
}

}  // namespace
}  // namespace cf_core_test
