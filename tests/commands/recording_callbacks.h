// Client callbacks for the command tests: each counts the references taken on it and keeps a
// deep copy of the variants of every completion it receives. They live in the test; a count
// back at 0 means every reference the module took was given back.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "host/cf_connection_source.h"
#include "values/cf_variant.h"

namespace HmiGfx::Testing {

using Completion = std::vector<CCfVariant>;

template <class TInterface>
class CRecordingCallback : public TInterface {
 public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  CFRESULT QueryInterface(const CFUUID& /*interfaceId*/, void** out) override {
    if (out != nullptr) *out = nullptr;
    return CF_R_NO_INTERFACE;
  }

  std::uint32_t References() const { return references_; }
  std::vector<Completion> Completions() const {
    std::lock_guard lock(mutex_);
    return completions_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    completions_.clear();
  }
  // What every later completion returns.
  void ReturnOnCompletion(CFRESULT result) { result_ = result; }
  // Runs inside every later completion, after the variants were recorded.
  void OnCompletion(std::function<void()> action) { action_ = std::move(action); }

 protected:
  CFRESULT Record(std::initializer_list<CFVARIANT> variants) {
    Completion completion;
    for (const CFVARIANT& variant : variants) completion.emplace_back(variant);
    {
      std::lock_guard lock(mutex_);
      completions_.push_back(std::move(completion));
    }
    if (action_) action_();
    return result_;
  }

 private:
  std::atomic<std::uint32_t> references_{0};
  mutable std::mutex mutex_;
  std::vector<Completion> completions_;  // guarded by mutex_
  CFRESULT result_ = CF_S_OK;
  std::function<void()> action_;
};

class CReadCallback final : public CRecordingCallback<IConnectionReadReply> {
 public:
  CFRESULT OnReadComplete(CFVARIANT a, CFVARIANT b, CFVARIANT c, CFVARIANT d, CFVARIANT e, CFVARIANT f) override {
    return Record({a, b, c, d, e, f});
  }
};

class CStatusCallback final : public CRecordingCallback<IConnectionStatusReadReply> {
 public:
  CFRESULT OnConnectionStatusReadComplete(CFVARIANT a, CFVARIANT b, CFVARIANT c, CFVARIANT d, CFVARIANT e) override {
    return Record({a, b, c, d, e});
  }
};

class CModeCallback final : public CRecordingCallback<IConnectionModeChangeReply> {
 public:
  CFRESULT OnConnectionModeChangeComplete(CFVARIANT a, CFVARIANT b, CFVARIANT c, CFVARIANT d) override {
    return Record({a, b, c, d});
  }
};

class CChangeCallback final : public CRecordingCallback<IConnectionChangeReply> {
 public:
  CFRESULT OnConnectionAddressChangeComplete(CFVARIANT a, CFVARIANT b, CFVARIANT c, CFVARIANT d) override {
    return Record({a, b, c, d});
  }
};

}  // namespace HmiGfx::Testing
