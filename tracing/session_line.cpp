#include "tracing/session_line.h"

#include <cstdio>
#include <cwchar>

#include "host/norv_foundation.h"
#include "values/cf_ptr.h"

namespace HmiGfx::Tracing {

namespace {

constexpr const char* kNarrowPattern = "session: %.4llu, trace: %s";
constexpr const wchar_t* kWidePrefix = L"session: %.4llu, trace: ";
// The prefix's fixed characters plus the longest 64-bit decimal number.
constexpr std::size_t kWidePrefixMax = 32 + 20;

}  // namespace

std::uint64_t ThreadSessionNumber() {
  CCfPtr<ICfUnknown> context;
  NorvGetThreadContext(context.OutPtr());
  if (!context) return 0;
  CCfPtr<ISessionInfo> session;
  CCfPtr<ISessionInfo>::QueryFrom(context, &session, IID_ISessionInfo);
  context.Release();
  if (!session) return 0;
  std::uint64_t number = 0;
  session->GetSessionId(&number);
  return number;
}

std::string SessionLine(std::uint64_t session, const char* text) {
  const auto number = static_cast<unsigned long long>(session);
  const int length = std::snprintf(nullptr, 0, kNarrowPattern, number, text);
  if (length < 0) return text;
  std::string line(static_cast<std::size_t>(length), '\0');
  std::snprintf(line.data(), line.size() + 1, kNarrowPattern, number, text);
  return line;
}

// The text is appended rather than formatted: the wide printf family stops at a unit that is
// no character (a value beyond the last code point), which would cut the line short.
std::wstring SessionLine(std::uint64_t session, const wchar_t* text) {
  std::wstring line(kWidePrefixMax, L'\0');
  const int length =
      std::swprintf(line.data(), line.size() + 1, kWidePrefix, static_cast<unsigned long long>(session));
  if (length < 0) return text;
  line.resize(static_cast<std::size_t>(length));
  line += text;
  return line;
}

}  // namespace HmiGfx::Tracing
