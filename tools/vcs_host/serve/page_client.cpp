/*
 * Turns the source's asynchronous calls into blocking ones that return a PageAnswer. Each
 * operation builds its arguments and hands Request a lambda that makes the call; Request waits on
 * the callback's reference count and collects the completions from a shared inbox. Requests that
 * outlast the limit are parked in unfinished_, which Stuck inspects and the destructor releases.
 * requestMutex_ serializes the calls and is taken before stateMutex_ where both are held. The
 * subscription bypasses Request, since its callback stays in use.
 */
#include "tools/vcs_host/serve/page_client.h"

#include <algorithm>
#include <thread>

#include "tools/vcs_host/client_callbacks.h"
#include "tools/vcs_host/framework_values.h"
#include "tools/vcs_host/request_inbox.h"

namespace vcs_host {

std::uint32_t PageAnswer::Code() const {
  // A refused call counts whatever arrived afterwards, and an accepted one without completions
  // reports the call's own code.
  if (CF_FAILED(returned) || completions.empty()) return returned;
  return completions.back().resultCode;
}

PageClient::PageClient(HmiGfx::IConnectionSource* source, std::chrono::milliseconds limit)
    : source_(source), limit_(limit) {}

// Waits for a running request through requestMutex_, then ends the subscription before dropping
// the host's references to it and its sink.
PageClient::~PageClient() {
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    if (subscription_ != nullptr) {
      subscription_->Unsubscribe();
      subscription_->Release();
    }
    // The module keeps its own reference for as long as the runtime may still notify.
    if (notifications_ != nullptr) notifications_->Release();
  }
  std::lock_guard<std::mutex> lock(stateMutex_);
  // Gives up only the host's reference; a callback the module still holds lives until the module
  // releases it.
  for (const Unfinished& request : unfinished_) request.release();
}

bool PageClient::Stuck() const {
  // Uses stateMutex_ alone, so the answer does not have to wait behind a request that holds
  // requestMutex_ up to its limit.
  std::lock_guard<std::mutex> lock(stateMutex_);
  // One reference is the host's own; more than one means the module still holds the callback. A
  // late answer thus clears the state without the entry being removed.
  return std::any_of(unfinished_.begin(), unfinished_.end(),
                     [](const Unfinished& request) { return request.references() > 1; });
}

// The end of a request is read from the reference count, not from the arrival of a completion:
// when only the host's reference is left, no further callback can come. A call that keeps no
// reference therefore ends at once.
template <class Callback, class Call>
PageAnswer PageClient::Request(const std::string& operation, Call call) {
  std::lock_guard<std::mutex> lock(requestMutex_);
  // Shared ownership, because a callback that outlasts the limit may still deliver after this
  // function has returned.
  auto inbox = std::make_shared<RequestInbox>();
  Callback* callback = new Callback(inbox, operation, std::this_thread::get_id());
  PageAnswer answer{operation, call(callback), {}, true};
  answer.ended = inbox->WaitUntil([callback] { return callback->References() == 1; }, limit_);
  // Taken after a timeout too, so an unended answer carries the completions that came in time.
  answer.completions = inbox->Completions();
  if (answer.ended) {
    callback->Release();
  } else {
    // The module may still answer; the host keeps its reference until the end.
    std::lock_guard<std::mutex> state(stateMutex_);
    // The two lambdas hide the callback's type, so one list can hold read, mode and change
    // callbacks alike.
    unfinished_.push_back({[callback] { return callback->References(); }, [callback] { callback->Release(); }});
  }
  return answer;
}

PageAnswer PageClient::Find(const std::string& pattern) {
  const OwnedVariant allSystems;
  const OwnedString text(pattern);
  return Request<ReadReplyCallback>(
      "find", [&](ReadReplyCallback* reply) { return source_->ReadConnections(allSystems.get(), text.get(), reply); });
}

PageAnswer PageClient::Read(const std::vector<ItemText>& items) {
  const OwnedVariant array = MakeSrefArray(items);
  return Request<ReadReplyCallback>(
      "read", [&](ReadReplyCallback* reply) { return source_->ReadConnections(array.get(), reply); });
}

PageAnswer PageClient::SetMode(const std::vector<ItemText>& items, bool enable) {
  const OwnedVariant array = MakeSrefArray(items);
  return Request<ModeReplyCallback>(enable ? "enable" : "disable", [&](ModeReplyCallback* reply) {
    return source_->SetConnectionMode(array.get(), enable ? 1 : 0, reply);
  });
}

PageAnswer PageClient::SetAddress(const ItemText& item, const std::string& address) {
  const OwnedSref connection(item);
  const OwnedString text(address);
  return Request<ChangeReplyCallback>("address", [&](ChangeReplyCallback* reply) {
    return source_->SetAddress(connection.get(), text.get(), reply);
  });
}

PageAnswer PageClient::SetParameters(const ItemText& item,
                                     const std::vector<std::pair<std::string, std::string>>& parameters) {
  const OwnedSref connection(item);
  const ParameterArrays arrays = MakeParameterArrays(parameters);
  return Request<ChangeReplyCallback>("params", [&](ChangeReplyCallback* reply) {
    return source_->ChangeConnParameters(connection.get(), arrays.keys.get(), arrays.values.get(), reply);
  });
}

std::uint32_t PageClient::Subscribe(const std::vector<ItemText>& items, NotificationHandler handler) {
  std::lock_guard<std::mutex> lock(requestMutex_);
  // A second subscription would overwrite the pointer the destructor needs to end the first.
  if (subscription_ != nullptr) return CF_R_INVALID_OBJECT_STATE;
  const OwnedVariant array = MakeSrefArray(items);
  // Notifications are handed on as they come, and not kept: a subscription runs for hours.
  auto inbox = std::make_shared<RequestInbox>(std::move(handler), false, RequestInbox::Tag{}, false);
  auto* sink = new NotificationCallback(inbox, "subscribe", std::this_thread::get_id());
  const CFRESULT returned = source_->Subscribe(array.get(), sink, &subscription_);
  notifications_ = sink;
  return returned;
}

}  // namespace vcs_host
