#include "tools/vcs_host/serve/change_batcher.h"

#include "tools/vcs_host/host_output.h"

namespace vcs_host {

ChangeBatcher::ChangeBatcher(ConnectionBoard& board, EventStreams& streams, std::chrono::milliseconds period)
    : board_(board), streams_(streams), period_(period), thread_([this] { Run(); }) {}

ChangeBatcher::~ChangeBatcher() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

void ChangeBatcher::Flush() {
  nlohmann::ordered_json rows = board_.TakeChanged();
  if (rows.empty()) return;
  streams_.Publish(EventText("changes", JsonLine({{"event", "changes"}, {"rows", std::move(rows)}})));
}

void ChangeBatcher::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.wait_for(lock, period_, [this] { return stopping_; })) {
    lock.unlock();
    Flush();
    lock.lock();
  }
}

}  // namespace vcs_host
