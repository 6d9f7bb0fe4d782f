/*
 * Converts Arg values into the trace library's parameter records while the message is built, and
 * substitutes them into the format only when Text() is first called.
 */
#include "tracing/trace_message.h"

namespace HmiGfx {

namespace {

std::uint32_t KindOf(Tracing::Arg::Kind kind) {
  switch (kind) {
    case Tracing::Arg::Kind::kText:
      return TRACE_PARAM_TEXT;
    case Tracing::Arg::Kind::kU32:
      return TRACE_PARAM_UINT32;
    case Tracing::Arg::Kind::kU64:
      return TRACE_PARAM_UINT64;
  }
  return TRACE_PARAM_TEXT;
}

// What trace_param_init expects: the text itself, or the address of the number it copies.
const void* ValueOf(const Tracing::Arg& arg) {
  switch (arg.kind) {
    case Tracing::Arg::Kind::kText:
      return arg.text;
    case Tracing::Arg::Kind::kU32:
      // The address leads into the caller's Arg, so arg has to come in by reference; a by-value
      // parameter would leave it dangling.
      return &arg.u32;
    case Tracing::Arg::Kind::kU64:
      return &arg.u64;
  }
  return nullptr;
}

}  // namespace

CTraceMessage::CTraceMessage(const char* format, std::initializer_list<Tracing::Arg> args) : format_(format) {
  for (const auto& arg : args) Add(arg);
}

CTraceMessage::~CTraceMessage() {
  if (formatted_ != nullptr) trace_free(formatted_);
  // Add fills the records from the front, so only the first count_ of them have anything to clear.
  if (count_ != 0) trace_param_clear(params_, count_);
}

void CTraceMessage::Add(const Tracing::Arg& arg) {
  if (count_ == kMaxParams) return;
  trace_param_init(&params_[count_], KindOf(arg.kind), ValueOf(arg));
  ++count_;
}

const char* CTraceMessage::Text() {
  if (count_ == 0) return format_;
  if (formatted_ == nullptr) formatted_ = trace_param_format(format_, 0, count_, params_);
  // When substitution fails the caller still gets a text, the raw format with its %1 markers, and
  // the next call tries again.
  return formatted_ != nullptr ? formatted_ : format_;
}

}  // namespace HmiGfx
