/*
 * Passes messages from the publishing thread to the threads that serve the streams, through one
 * byte-counted queue per stream. Publish pushes a copy to each open stream, and Next blocks on the
 * stream's condition variable until a message or the close arrives. EventStreams locks its own
 * mutex first and a stream's mutex inside it, so code in EventStream must not call back into
 * EventStreams. Streams are shared pointers: one dropped from the list lives on until its reader
 * lets go.
 */
#include "tools/vcs_host/serve/event_streams.h"

#include <algorithm>

namespace vcs_host {

std::optional<std::string> EventStream::Next(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  arrived_.wait_for(lock, wait, [this] { return closed_ || !queue_.empty(); });
  // Closing wins over anything queued, so a reader ends at once.
  if (closed_) return std::nullopt;
  if (queue_.empty()) return std::string();
  std::string message = std::move(queue_.front());
  queue_.pop_front();
  // The size is taken from the moved-to string; the queue's front is already gone.
  queued_ -= message.size();
  return message;
}

bool EventStream::Push(const std::string& message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return false;
    // With a bound of 4 MiB, 3 MiB queued and a 2 MiB message close the stream, while a 5 MiB
    // message still enters an empty queue; otherwise it could never be sent.
    if (!queue_.empty() && queued_ + message.size() > queueLimit_) {
      // Too slow to keep up: what it has not read is dropped with the stream.
      closed_ = true;
      queue_.clear();
      queued_ = 0;
    } else {
      queue_.push_back(message);
      queued_ += message.size();
    }
  }
  // Also needed after an overflow: a waiting reader has to wake to see that the stream closed.
  arrived_.notify_all();
  return !Closed();
}

void EventStream::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    queue_.clear();
    queued_ = 0;
  }
  arrived_.notify_all();
}

bool EventStream::Closed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

std::size_t EventStream::Queued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queued_;
}

void EventStreams::Prune() {
  std::erase_if(streams_, [](const std::shared_ptr<EventStream>& stream) { return stream->Closed(); });
}

std::shared_ptr<EventStream> EventStreams::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  Prune();
  // Closed streams were pruned just before, so they do not use up places under the limit.
  if (streams_.size() >= limits_.streams) return nullptr;
  streams_.push_back(std::make_shared<EventStream>(limits_.queuedBytesPerStream));
  return streams_.back();
}

std::size_t EventStreams::Publish(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t dropped = 0;
  for (const std::shared_ptr<EventStream>& stream : streams_) {
    // A stream that was already closed is passed over and not counted as dropped by this message.
    if (!stream->Closed() && !stream->Push(message)) ++dropped;
  }
  Prune();
  return dropped;
}

void EventStreams::CloseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::shared_ptr<EventStream>& stream : streams_) stream->Close();
  streams_.clear();
}

std::size_t EventStreams::OpenCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(streams_.begin(), streams_.end(), [](const auto& stream) { return !stream->Closed(); }));
}

std::string EventText(const std::string& name, const std::string& data) {
  return "event: " + name + "\ndata: " + data + "\n\n";
}

}  // namespace vcs_host
