// The host's client side: one callback object per request, implementing the callback
// interface the module calls. Each object is reference counted the framework's way; the
// host holds the first reference and the module takes its own while it works on the
// request. Callbacks may arrive on any thread: they read the variants at once into a
// Completion and leave it in the request's inbox.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "host/cf_connection_source.h"
#include "tools/vcs_host/completion.h"
#include "tools/vcs_host/request_inbox.h"

namespace vcs_host {

// Count, interface lookup and inbox shared by the five callback objects.
template <class Interface>
class ClientCallback : public Interface {
 public:
  std::uint32_t AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

  std::uint32_t Release() override {
    // Copied first: once the count drops, another thread may delete this object.
    std::shared_ptr<RequestInbox> inbox = inbox_;
    // acq_rel: the deleting thread must see every write made before other threads released.
    const std::uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    inbox->ReferenceDropped();
    return left;
  }

  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override {
    if (out == nullptr) return CF_R_INVALID_POINTER;
    if (interfaceId == IID_ICfUnknown || interfaceId == interfaceId_) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return CF_S_OK;
    }
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }

  std::uint32_t References() const { return references_.load(std::memory_order_acquire); }
  std::uint32_t Calls() const { return calls_.load(); }

  // What the callback answers the module: 0, or a failure code to show the module's trace.
  void SetAnswer(CFRESULT answer) { answer_ = answer; }

 protected:
  ClientCallback(const CFUUID& interfaceId, std::shared_ptr<RequestInbox> inbox, std::string operation,
                 std::thread::id caller)
      : interfaceId_(interfaceId), inbox_(std::move(inbox)), operation_(std::move(operation)), caller_(caller) {}
  virtual ~ClientCallback() = default;

  CFRESULT Deliver(Completion completion) {
    ++calls_;
    inbox_->Deliver(std::move(completion));
    return answer_;
  }

  const std::string& Operation() const { return operation_; }
  std::thread::id Caller() const { return caller_; }

 private:
  std::atomic<std::uint32_t> references_{1};  // the host's reference
  std::atomic<std::uint32_t> calls_{0};
  const CFUUID interfaceId_;
  const std::shared_ptr<RequestInbox> inbox_;
  const std::string operation_;
  const std::thread::id caller_;
  CFRESULT answer_ = CF_S_OK;
};

class ReadReplyCallback final : public ClientCallback<HmiGfx::IConnectionReadReply> {
 public:
  ReadReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation, std::thread::id caller);
  CFRESULT OnReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names, CFVARIANT propertyKeys,
                          CFVARIANT propertyValues, CFVARIANT codes) override;
};

class StatusReplyCallback final : public ClientCallback<HmiGfx::IConnectionStatusReadReply> {
 public:
  StatusReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation, std::thread::id caller);
  CFRESULT OnConnectionStatusReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                          CFVARIANT statusValues, CFVARIANT codes) override;
};

class ModeReplyCallback final : public ClientCallback<HmiGfx::IConnectionModeChangeReply> {
 public:
  ModeReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation, std::thread::id caller);
  CFRESULT OnConnectionModeChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                          CFVARIANT codes) override;
};

class ChangeReplyCallback final : public ClientCallback<HmiGfx::IConnectionChangeReply> {
 public:
  ChangeReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation, std::thread::id caller);
  CFRESULT OnConnectionAddressChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                             CFVARIANT codes) override;
};

class NotificationCallback final : public ClientCallback<HmiGfx::IConnectionSourceNotification> {
 public:
  NotificationCallback(std::shared_ptr<RequestInbox> inbox, std::string operation, std::thread::id caller);
  CFRESULT OnDataChanged(CFVARIANT result, CFVARIANT connections, CFVARIANT names, CFVARIANT values,
                         CFVARIANT codes) override;
};

}  // namespace vcs_host
