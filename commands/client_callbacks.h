// The client callbacks that the commands complete, each with its callback name and the trace
// of a failed call, and the channel a command holds for it (see CCallbackChannel).
#pragma once

#include "commands/callback_channel.h"
#include "host/cf_connection_source.h"

namespace HmiGfx {

// Never instantiated: the channel reads its static members at compile time. ReportFailure fills
// the first variant with the code and leaves the other five empty, six in all for this completion.
struct ReadCompletion {
  using Callback = IConnectionReadReply;
  // The channel counts the variants from this pointer's type, so a changed parameter list resizes
  // its array by itself. The operation must return CFRESULT and have no overloads, or the type
  // cannot be deduced.
  static constexpr auto kCompletion = &IConnectionReadReply::OnReadComplete;
  static constexpr const wchar_t* kName = L"IConnectionReadReply::OnReadComplete";
  static constexpr const char* kErrorTrace = "callback IConnectionReadReply::OnReadComplete returned an error: 0x%1:x";
};

struct StatusCompletion {
  using Callback = IConnectionStatusReadReply;
  static constexpr auto kCompletion = &IConnectionStatusReadReply::OnConnectionStatusReadComplete;
  // Only HandOver uses this name, for its lambda command; ReportFailure calls the completion
  // directly, without one.
  static constexpr const wchar_t* kName = L"IConnectionStatusReadReply::OnConnectionStatusReadComplete";
  static constexpr const char* kErrorTrace =
      "callback IConnectionStatusReadReply::OnConnectionStatusReadComplete returned an error: 0x%1:x";
};

struct ModeCompletion {
  using Callback = IConnectionModeChangeReply;
  static constexpr auto kCompletion = &IConnectionModeChangeReply::OnConnectionModeChangeComplete;
  static constexpr const wchar_t* kName = L"IConnectionModeChangeReply::OnConnectionModeChangeComplete";
  // %1:x takes the callback's failed result in hexadecimal. The result ends in this trace: the
  // channel does not return it to the command.
  static constexpr const char* kErrorTrace =
      "callback IConnectionModeChangeReply::OnConnectionModeChangeComplete returned an error: 0x%1:x";
};

// Address and parameter changes complete through the same operation.
struct ChangeCompletion {
  using Callback = IConnectionChangeReply;
  // Four variants: a failure passes the code and three empty ones.
  static constexpr auto kCompletion = &IConnectionChangeReply::OnConnectionAddressChangeComplete;
  static constexpr const wchar_t* kName = L"IConnectionChangeReply::OnConnectionAddressChangeComplete";
  // The text is the same for an address and a parameter change, so the trace alone does not tell
  // which request failed.
  static constexpr const char* kErrorTrace =
      "callback IConnectionChangeReply::OnConnectionAddressChangeComplete returned an error: 0x%1:x";
};

struct NotificationCompletion {
  using Callback = IConnectionSourceNotification;
  // Here too the first variant is the slot in which ReportFailure puts its code.
  static constexpr auto kCompletion = &IConnectionSourceNotification::OnDataChanged;
  static constexpr const wchar_t* kName = L"IConnectionSourceNotification::OnDataChanged";
  static constexpr const char* kErrorTrace =
      "callback IConnectionSourceNotification::OnDataChanged returned an error: 0x%1:x";
};

using ReadCallbackChannel = CCallbackChannel<ReadCompletion>;
using StatusCallbackChannel = CCallbackChannel<StatusCompletion>;
using ModeCallbackChannel = CCallbackChannel<ModeCompletion>;
using ChangeCallbackChannel = CCallbackChannel<ChangeCompletion>;
using NotificationCallbackChannel = CCallbackChannel<NotificationCompletion>;

}  // namespace HmiGfx
