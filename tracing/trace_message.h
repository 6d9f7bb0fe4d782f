// CTraceMessage: one message being written, on the stack of the call that writes it. Holds
// the format, up to nine parameter records (later ones are dropped) and, once asked for, the
// text the trace library substituted. The destructor gives back what the library made.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host/trace_library.h"
#include "tracing/trace.h"

namespace HmiGfx {

class CTraceMessage {
 public:
  static constexpr std::uint8_t kMaxParams = 9;

  CTraceMessage(const char* format, std::initializer_list<Tracing::Arg> args);
  ~CTraceMessage();
  CTraceMessage(const CTraceMessage&) = delete;
  CTraceMessage& operator=(const CTraceMessage&) = delete;

  // Texts are kept by pointer: arg must outlive the message.
  void Add(const Tracing::Arg& arg);

  const char* Format() const { return format_; }
  std::uint8_t Count() const { return count_; }
  const trace_param* Params() const { return params_; }
  // The format itself without parameters, else the library's substitution (made once).
  const char* Text();

 private:
  const char* format_;
  char* formatted_ = nullptr;
  trace_param params_[kMaxParams]{};
  std::uint8_t count_ = 0;
};

}  // namespace HmiGfx
