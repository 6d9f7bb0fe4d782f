// The status page's client of the connection source, as the shell is one: the module's read
// for the list and details, its mode/address/parameter operations for changes, and one
// subscription whose notifications go to a handler. Requests come from the HTTP server's
// threads; they go to the module one at a time (the page makes few, and a person waits for
// each), and each waits for the module to let go of its callback object, bounded.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/cf_connection_source.h"
#include "tools/vcs_host/completion.h"
#include "tools/vcs_host/item_text.h"

namespace vcs_host {

// What one request ended with.
struct PageAnswer {
  std::string operation;
  std::uint32_t returned = 0;  // what the call returned at once
  std::vector<Completion> completions;
  bool ended = true;  // false: the module still held the request when the limit passed

  // The code the request ended with: the refused call's, else the last callback's result.
  std::uint32_t Code() const;
};

class PageClient {
 public:
  using NotificationHandler = std::function<void(const Completion&)>;

  // source: held by the caller for longer than the client.
  PageClient(HmiGfx::IConnectionSource* source, std::chrono::milliseconds limit);
  ~PageClient();  // ends the subscription; releases the host's references
  PageClient(const PageClient&) = delete;
  PageClient& operator=(const PageClient&) = delete;

  PageAnswer Find(const std::string& pattern);  // every system
  PageAnswer Read(const std::vector<ItemText>& items);
  PageAnswer SetMode(const std::vector<ItemText>& items, bool enable);
  PageAnswer SetAddress(const ItemText& item, const std::string& address);
  PageAnswer SetParameters(const ItemText& item, const std::vector<std::pair<std::string, std::string>>& parameters);
  // One subscription for the life of the client; handler runs on the runtime's threads.
  std::uint32_t Subscribe(const std::vector<ItemText>& items, NotificationHandler handler);

  // A request the client stopped waiting for has not ended: releasing the component now
  // would wait for it.
  bool Stuck() const;

 private:
  template <class Callback, class Call>
  PageAnswer Request(const std::string& operation, Call call);

  struct Unfinished {
    std::function<std::uint32_t()> references;
    std::function<void()> release;
  };

  HmiGfx::IConnectionSource* const source_;
  const std::chrono::milliseconds limit_;
  std::mutex requestMutex_;  // one request at a time
  mutable std::mutex stateMutex_;
  std::vector<Unfinished> unfinished_;  // guarded by stateMutex_
  HmiGfx::IConnectionSourceSubscription* subscription_ = nullptr;  // the host's reference; guarded by requestMutex_
  HmiGfx::IConnectionSourceNotification* notifications_ = nullptr;  // the host's reference; guarded by requestMutex_
};

}  // namespace vcs_host
