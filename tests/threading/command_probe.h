// Test commands that record what happens to them: executions, destruction and the threads
// these happen on. One CommandLog is shared by the commands of a test; waiting on it is
// bounded so that a lost command fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "threading/thread_command.h"

namespace HmiGfx::Testing {

class CommandLog {
 public:
  void Executed(int id) {
    std::lock_guard lock(mutex_);
    executed_.push_back(id);
    executedOn_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }
  void Destroyed(int id) {
    std::lock_guard lock(mutex_);
    destroyed_.push_back(id);
    destroyedOn_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }

  bool WaitForExecuted(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return executed_.size() >= count; });
  }
  bool WaitForDestroyed(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return destroyed_.size() >= count; });
  }

  std::vector<int> ExecutedIds() const {
    std::lock_guard lock(mutex_);
    return executed_;
  }
  std::vector<std::thread::id> ExecutedOn() const {
    std::lock_guard lock(mutex_);
    return executedOn_;
  }
  std::vector<int> DestroyedIds() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
  }
  std::vector<std::thread::id> DestroyedOn() const {
    std::lock_guard lock(mutex_);
    return destroyedOn_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> executed_;  // guarded by mutex_, as are the other lists
  std::vector<std::thread::id> executedOn_;
  std::vector<int> destroyed_;
  std::vector<std::thread::id> destroyedOn_;
};

// A one-shot gate that a command can block on until the test opens it.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void MarkReached() {
    std::lock_guard lock(mutex_);
    reached_ = true;
    changed_.notify_all();
  }
  bool WaitOpen() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return open_; });
  }
  bool WaitReached() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return reached_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;     // guarded by mutex_
  bool reached_ = false;  // guarded by mutex_
};

// Logs its execution and destruction; runs an optional action while it executes.
class CProbeCommand : public HmiShd::CThreadCommand {
 public:
  CProbeCommand(CommandLog& log, int id, std::function<void()> action = {})
      : log_(log), id_(id), action_(std::move(action)) {}

  void Execute() override {
    if (action_) action_();
    log_.Executed(id_);
  }

 protected:
  ~CProbeCommand() override { log_.Destroyed(id_); }

 private:
  CommandLog& log_;
  int id_;
  std::function<void()> action_;
};

}  // namespace HmiGfx::Testing
