/*
 * Records each callback with copies of its variants and the thread it came on, for a test to
 * examine later. Calls enter through Receive, which stores them under mutex_ and wakes
 * WaitForCalls; Calls hands out a copy of the list. The reference count is waited for separately,
 * through a mutex and condition that all clients share.
 */
#include "tests/e2e/recording_client.h"

#include "platform/os/thread_identity.h"

namespace client {

namespace {

std::atomic<std::int64_t> g_liveClients{0};

// One mutex and condition for the counts of all clients, so that a notification never
// touches a client that another thread may just be deleting.
std::mutex& ReferenceMutex() {
  static std::mutex mutex;
  return mutex;
}
std::condition_variable& ReferenceChanged() {
  static std::condition_variable changed;
  return changed;
}

}  // namespace

const char* CallbackName(Callback callback) {
  switch (callback) {
    case Callback::kRead:
      return "OnReadComplete";
    case Callback::kStatus:
      return "OnConnectionStatusReadComplete";
    case Callback::kMode:
      return "OnConnectionModeChangeComplete";
    case Callback::kChange:
      return "OnConnectionAddressChangeComplete";
    case Callback::kNotification:
      return "OnDataChanged";
  }
  return "?";
}

RecordingClient::RecordingClient() { ++g_liveClients; }

RecordingClient* RecordingClient::Create() { return new RecordingClient(); }

std::int64_t RecordingClient::Live() { return g_liveClients.load(); }

// Takes no lock and wakes nobody: WaitForReferences is notified of falling counts only.
std::uint32_t RecordingClient::AddRef() { return ++references_; }

// A waiter holds its own reference while it waits, so the deletion never races with it.
std::uint32_t RecordingClient::Release() {
  std::uint32_t left = 0;
  {
    // Without the lock the count could drop between a waiter's check and its sleep, and the
    // notification would be missed.
    std::lock_guard lock(ReferenceMutex());
    left = --references_;
  }
  ReferenceChanged().notify_all();
  // Uses the local value, since another thread may already have deleted the object once the lock
  // is released.
  if (left == 0) {
    delete this;
    --g_liveClients;
  }
  return left;
}

CFRESULT RecordingClient::Receive(Callback callback, std::initializer_list<CFVARIANT> variants) {
  Completion completion;
  completion.callback = callback;
  completion.thread = std::this_thread::get_id();
  completion.threadName = vcs_os::CurrentThreadName();
  for (const CFVARIANT& variant : variants) completion.variants.emplace_back(variant);
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(completion));
  }
  changed_.notify_all();
  return answer_.load();
}

bool RecordingClient::WaitForCalls(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

bool RecordingClient::WaitForReferences(std::uint32_t references, std::chrono::milliseconds timeout) {
  std::unique_lock lock(ReferenceMutex());
  return ReferenceChanged().wait_for(lock, timeout, [&] { return references_.load() == references; });
}

std::vector<Completion> RecordingClient::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingClient::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace client
