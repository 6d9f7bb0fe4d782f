// Fuzz target: the module's trace messages with hostile formats and parameters: stray and
// repeated placeholders, "%n:x" on texts, more parameters than a message holds, null and
// very long texts, wide texts that are no valid characters, session lines, precondition
// reports, and the trace library's own substitution.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/trace_library.h"
#include "platform/foundation/foundation_control.h"
#include "platform/trace/trace_control.h"
#include "tracing/session_line.h"
#include "tracing/trace.h"
#include "tracing/trace_message.h"

namespace {

using HmiGfx::Tracing::Arg;

// A text of up to 300 characters, or now and then one of 100 000.
std::string Text(FuzzedDataProvider& data) {
  if (data.ConsumeIntegralInRange(0, 255) == 0) {
    return std::string(100000, static_cast<char>(data.ConsumeIntegralInRange<int>('!', '~')));
  }
  return data.ConsumeRandomLengthString(300);
}

std::wstring WideText(FuzzedDataProvider& data) {
  std::wstring text;
  const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, 200);
  for (std::size_t i = 0; i < length && data.remaining_bytes() > 0; ++i) {
    // Any 32-bit value but 0: surrogates and values beyond the last code point included.
    const auto unit = static_cast<wchar_t>(data.ConsumeIntegral<std::uint32_t>());
    if (unit != 0) text.push_back(unit);
  }
  return text;
}

// Texts stay alive here while the message that points at them is written.
struct Args {
  std::vector<std::string> texts;
  std::vector<Arg> args;
};

Args MakeArgs(FuzzedDataProvider& data, std::size_t most) {
  Args made;
  const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, most);
  made.texts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
      case 0:
        made.texts.push_back(Text(data));
        made.args.push_back(Arg::Text(made.texts.back().c_str()));
        break;
      case 1:
        made.args.push_back(Arg::Text(nullptr));
        break;
      case 2:
        made.args.push_back(Arg::U32(data.ConsumeIntegral<std::uint32_t>()));
        break;
      default:
        made.args.push_back(Arg::U64(data.ConsumeIntegral<std::uint64_t>()));
        break;
    }
  }
  return made;
}

// The library's substitution with raw parameter records, unknown kinds included.
void LibrarySubstitution(FuzzedDataProvider& data) {
  const std::string format = Text(data);
  std::vector<std::string> texts;
  std::vector<trace_param> params(data.ConsumeIntegralInRange<std::size_t>(0, 12));
  texts.reserve(params.size());
  for (trace_param& param : params) {
    const std::uint32_t kind = data.ConsumeBool() ? data.PickValueInArray({TRACE_PARAM_TEXT, TRACE_PARAM_UINT32,
                                                                            TRACE_PARAM_UINT64})
                                                  : data.ConsumeIntegral<std::uint32_t>();
    const std::uint64_t number = data.ConsumeIntegral<std::uint64_t>();
    texts.push_back(Text(data));
    const void* value = kind == TRACE_PARAM_TEXT ? static_cast<const void*>(data.ConsumeBool() ? texts.back().c_str()
                                                                                                 : nullptr)
                                                 : &number;
    trace_param_init(&param, kind, value);
  }
  char* text = trace_param_format(format.c_str(), 0, static_cast<std::uint8_t>(params.size()), params.data());
  if (text == nullptr) std::abort();
  // Without placeholders a format comes back as it is.
  if (format.find('%') == std::string::npos && std::strcmp(text, format.c_str()) != 0) std::abort();
  trace_free(text);
  trace_param_clear(params.data(), static_cast<std::uint8_t>(params.size()));
}

void Message(FuzzedDataProvider& data) {
  const std::string format = Text(data);
  Args made = MakeArgs(data, 12);
  HmiGfx::CTraceMessage message(format.c_str(), {});
  for (const Arg& arg : made.args) message.Add(arg);
  if (message.Count() > HmiGfx::CTraceMessage::kMaxParams) std::abort();
  if (message.Text() == nullptr) std::abort();
}

void LevelMessage(FuzzedDataProvider& data) {
  const std::uint32_t level = data.ConsumeIntegralInRange<std::uint32_t>(0, 9);
  const std::string format = Text(data);
  const Args made = MakeArgs(data, 12);
  const std::vector<Arg>& a = made.args;
  switch (a.size()) {  // the module passes its parameters one by one
    case 0:
      HmiGfx::Tracing::WriteLevel(level, format.c_str());
      break;
    case 1:
      HmiGfx::Tracing::WriteLevel(level, format.c_str(), a[0]);
      break;
    case 2:
      HmiGfx::Tracing::WriteLevel(level, format.c_str(), a[0], a[1]);
      break;
    default:  // eleven parameters: the tenth and later are dropped
      HmiGfx::Tracing::WriteLevel(level, format.c_str(), a[0], a[1], a[2], a[a.size() - 1], a[0], a[1], a[2], a[0],
                                  a[1], a[2], a[a.size() - 1]);
      break;
  }
}

void WideMessage(FuzzedDataProvider& data) {
  const std::uint32_t level = data.ConsumeIntegralInRange<std::uint32_t>(0, 9);
  if (data.ConsumeIntegralInRange(0, 7) == 0) {
    HmiGfx::Tracing::WriteWide(level, nullptr);
    return;
  }
  const std::wstring text = WideText(data);
  HmiGfx::Tracing::WriteWide(level, text.c_str());
}

void Precondition(FuzzedDataProvider& data) {
  const auto unit = static_cast<HmiGfx::TraceUnit>(
      data.ConsumeIntegralInRange<std::size_t>(0, HmiGfx::kTraceUnitCount - 1));
  const std::string function = Text(data);
  const std::string condition = Text(data);
  const std::string code = Text(data);
  HmiGfx::Tracing::ReportPrecondition(unit, function.c_str(), condition.c_str(),
                                      data.ConsumeBool() ? code.c_str() : nullptr);
}

void Sessions(FuzzedDataProvider& data) {
  const std::uint64_t session = data.ConsumeIntegral<std::uint64_t>();
  const std::string narrow = Text(data);
  const std::wstring wide = WideText(data);
  // The whole text (up to its first NUL) ends the line.
  const std::string text = narrow.c_str();
  const std::string line = HmiGfx::Tracing::SessionLine(session, text.c_str());
  if (line.size() < text.size() || line.compare(line.size() - text.size(), text.size(), text) != 0) std::abort();
  const std::wstring wideLine = HmiGfx::Tracing::SessionLine(session, wide.c_str());
  if (wideLine.size() < wide.size() || wideLine.compare(wideLine.size() - wide.size(), wide.size(), wide) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  trace_standin::SetStderrOutput(false);
  // A level and every flag, or a random settings word.
  trace_standin::SetSettings(data.ConsumeBool() ? 0xFFFFFFF5u : data.ConsumeIntegral<std::uint32_t>());
  norv_standin::SetThreadSession(data.ConsumeBool() ? data.ConsumeIntegral<std::uint64_t>() : 0);
  trace_standin::Capture capture;
  while (data.remaining_bytes() > 0) {
    switch (data.ConsumeIntegralInRange(0, 5)) {
      case 0:
        LibrarySubstitution(data);
        break;
      case 1:
        Message(data);
        break;
      case 2:
        LevelMessage(data);
        break;
      case 3:
        WideMessage(data);
        break;
      case 4:
        Precondition(data);
        break;
      default:
        Sessions(data);
        break;
    }
  }
  norv_standin::SetThreadSession(0);
  return 0;
}
