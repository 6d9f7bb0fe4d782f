// CCallbackChannel: how a command hands its outcome to the client's callback. It holds the
// command's one reference to the callback (empty when the client passed none) and belongs to
// the command; it is used on the thread that executes the command.
//
// TTraits names the callback interface (Callback), its completion operation (kCompletion, a
// member pointer taking the variants by value), the callback name (kName, wide) that the
// lambda command carries, and the level-3 trace (kErrorTrace) for a failed callback.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "commands/callback_stall.h"
#include "commands/connection_command_base.h"
#include "commands/kept_hand_over.h"
#include "module/allocation.h"
#include "threading/thread_command_lambda.h"
#include "tracing/trace.h"
#include "values/cf_ptr.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx {

template <class TCompletion>
struct CompletionArity;

template <class TCallback, class... TVariants>
struct CompletionArity<CFRESULT (TCallback::*)(TVariants...)>
    : std::integral_constant<std::size_t, sizeof...(TVariants)> {};

template <class TTraits>
class CCallbackChannel {
 public:
  using Callback = typename TTraits::Callback;
  static constexpr std::size_t kVariantCount = CompletionArity<std::remove_cv_t<decltype(TTraits::kCompletion)>>::value;
  // What the completion receives, in order; the first is the overall result (type 8).
  using Variants = std::array<CCfVariant, kVariantCount>;

  CCallbackChannel() = default;
  // Takes a reference when callback is not null.
  explicit CCallbackChannel(Callback* callback) : callback_(callback) {}

  bool HasCallback() const { return static_cast<bool>(callback_); }

  // The hand-overs run in kept's command instead of one made for each (kept outlives the
  // channel and belongs to the thread that executes it: the worker).
  void UseKeptHandOver(CKeptHandOver& kept) { keptHandOver_ = &kept; }

  // Calls the completion directly with code (type 8) and empty variants; nothing without a
  // callback.
  void ReportFailure(CFRESULT code) const {
    if (!callback_) return;
    Variants variants;
    variants[0] = CCfVariant(code);
    Call(*callback_.get(), variants);
  }

  // The success hand-over: the completion runs inside a lambda command named after the
  // callback, executed at once and released afterwards. The completion only borrows the
  // variants (it must copy what it keeps), so the command passes the caller's own, uncopied.
  // Nothing without a callback. When the lambda command cannot be made, the null command is
  // reported and the request still ends with one completion: CF_R_OUT_OF_MEMORY.
  void HandOver(const Variants& variants) const {
    if (!callback_) return;
    if (keptHandOver_ != nullptr) {
      HmiShd::CThreadCommandLambda* command =
          keptHandOver_->Arm(Closure{callback_.get(), &variants}, TTraits::kName, CCfPtr<ICfUnknown>(callback_.get()));
      RunHandOver(command);
      keptHandOver_->Disarm();
      return;
    }
    RunHandOver(MakeNamedCommand(variants).get());
  }

  // The lambda command of a hand-over before it runs: one reference for the caller (empty
  // when its allocation failed), named with the callback name. It borrows variants: run it
  // while they live.
  CCfPtr<HmiShd::CThreadCommandLambda> MakeNamedCommand(const Variants& variants) const {
    return CCfPtr<HmiShd::CThreadCommandLambda>(NewObject<HmiShd::CThreadCommandLambda>(
        Closure{callback_.get(), &variants}, TTraits::kName, CCfPtr<ICfUnknown>(callback_.get())));
  }

 private:
  // The callback, on which the lambda command keeps its own reference, and the variants it
  // borrows for the call: two plain pointers, which the command stores without allocating.
  struct Closure {
    Callback* callback;
    const Variants* variants;

    void operator()() const { Call(*callback, *variants); }
  };
  static_assert(std::is_trivially_copyable_v<Closure>);

  void RunHandOver(HmiShd::CThreadCommandLambda* command) const {
    CConnectionCommandBase::InvokeCallback(command);
    if (command == nullptr) ReportFailure(CF_R_OUT_OF_MEMORY);
  }

  // The completion receives the variants' contents by value; they stay owned by variants.
  static void Call(Callback& callback, const Variants& variants) {
    const CCallbackStallWatch watch(TTraits::kName);
    const CFRESULT result = CallWith(callback, variants, std::make_index_sequence<kVariantCount>{});
    if (CF_FAILED(result)) {
      Tracing::WriteLevel(Tracing::kLevelTimeout, TTraits::kErrorTrace, Tracing::Arg::U32(result));
    }
  }

  template <std::size_t... kIndex>
  static CFRESULT CallWith(Callback& callback, const Variants& variants, std::index_sequence<kIndex...>) {
    return (callback.*TTraits::kCompletion)(variants[kIndex].Get()...);
  }

  CCfPtr<Callback> callback_;
  CKeptHandOver* keptHandOver_ = nullptr;
};

}  // namespace HmiGfx
