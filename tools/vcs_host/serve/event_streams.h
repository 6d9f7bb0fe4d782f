// The open Server-Sent Event streams of the page and what is queued for each. A stream's
// queue is bounded: a client that stops reading has its stream closed once its queue passes
// the bound, so it cannot make the server hold more and more (the page opens a new stream
// and reloads the list). The number of open streams is bounded too.
// Publish comes from the batching thread, Next from the HTTP thread that serves the stream.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vcs_host {

class EventStream {
 public:
  explicit EventStream(std::size_t queueLimit) : queueLimit_(queueLimit) {}

  // The next message, waiting at most wait: "" when none came, nullopt once the stream is closed.
  std::optional<std::string> Next(std::chrono::milliseconds wait);
  // false (and the stream closed) when the message would take the queue past its bound; a
  // message is always taken by an empty queue.
  bool Push(const std::string& message);
  void Close();
  bool Closed() const;
  std::size_t Queued() const;  // bytes

 private:
  const std::size_t queueLimit_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> queue_;  // guarded by mutex_
  std::size_t queued_ = 0;         // guarded by mutex_
  bool closed_ = false;            // guarded by mutex_
};

class EventStreams {
 public:
  struct Limits {
    std::size_t streams = 8;
    std::size_t queuedBytesPerStream = 4u << 20;
  };
  explicit EventStreams(Limits limits) : limits_(limits) {}

  // A new stream, or null when as many are open as the limit allows.
  std::shared_ptr<EventStream> Open();
  // Queues the message on every open stream; returns how many streams were closed as too slow.
  std::size_t Publish(const std::string& message);
  void CloseAll();
  std::size_t OpenCount() const;

 private:
  void Prune();  // requires mutex_

  const Limits limits_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EventStream>> streams_;  // guarded by mutex_
};

// One Server-Sent Event: "event: NAME\ndata: DATA\n\n" (data holds no line break: it is JSON).
std::string EventText(const std::string& name, const std::string& data);

}  // namespace vcs_host
