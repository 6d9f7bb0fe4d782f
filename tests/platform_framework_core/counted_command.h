// A command fake for the thread object tests: counts its AddRef, Release and Execute calls
// and runs an optional piece of work. The test owns the fakes (they never delete
// themselves), so a second Release shows up as a count instead of a crash.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/cf_thread.h"

namespace cf_core_test {

// What all fakes of one test did, in the order the worker did it.
struct CommandLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> executed;               // ids, in order of execution
  std::vector<std::thread::id> executors;  // the thread of each execution
  int releases = 0;
  std::atomic<int> running{0};
  std::atomic<int> mostRunning{0};

  // Waits (at most a few seconds) until done() holds under the lock.
  bool WaitUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), done);
  }
};

class CountedCommand final : public HmiShd::ICommand {
 public:
  CountedCommand(CommandLog& log, int id, std::function<void()> work = {})
      : log_(log), id_(id), work_(std::move(work)) {}
  ~CountedCommand() = default;

  std::uint32_t AddRef() override {
    ++addRefs_;
    return ++references_;
  }
  std::uint32_t Release() override {
    ++releases_;
    const std::uint32_t remaining = --references_;
    std::lock_guard lock(log_.mutex);
    ++log_.releases;
    log_.changed.notify_all();
    return remaining;
  }
  CFRESULT QueryInterface(const CFUUID&, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  void Execute() override {
    ++executions_;
    const int now = ++log_.running;
    int most = log_.mostRunning.load();
    while (now > most && !log_.mostRunning.compare_exchange_weak(most, now)) {
    }
    if (work_) work_();
    --log_.running;
    std::lock_guard lock(log_.mutex);
    log_.executed.push_back(id_);
    log_.executors.push_back(std::this_thread::get_id());
    log_.changed.notify_all();
  }

  int addRefs() const { return addRefs_; }
  int releases() const { return releases_; }
  int executions() const { return executions_; }
  std::uint32_t references() const { return references_; }

 private:
  CommandLog& log_;
  const int id_;
  std::function<void()> work_;
  std::atomic<std::uint32_t> references_{0};
  std::atomic<int> addRefs_{0};
  std::atomic<int> releases_{0};
  std::atomic<int> executions_{0};
};

}  // namespace cf_core_test
