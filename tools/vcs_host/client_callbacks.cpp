/*
 * Receives the module's callbacks and turns each into a Completion for the request's inbox. Each
 * method builds a context, lets a decoder read the variants while the call is still running, and
 * hands the outcome to Deliver, which counts the call, passes the Completion on and returns the
 * preset answer. The classes differ in interface id, completion kind and decoder. The answer is a
 * plain field without a lock, so it should be set before the object is given to the module.
 */
#include "tools/vcs_host/client_callbacks.h"

#include "tools/vcs_host/completion_decoder.h"
#include "tools/vcs_host/thread_role.h"

namespace vcs_host {

namespace {

// Has to run inside the callback, on the thread that made it, since the role is worked out for the
// current thread against the id stored at construction.
CompletionContext Context(CompletionKind kind, const std::string& operation, const char* callback,
                          std::thread::id caller) {
  return CompletionContext{kind, operation, callback, CurrentThreadRole(caller)};
}

}  // namespace

// The id passed to the base is the one interface besides ICfUnknown that QueryInterface hands out,
// so it must match the template argument of the class.
ReadReplyCallback::ReadReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation,
                                     std::thread::id caller)
    : ClientCallback(HmiGfx::IID_IConnectionReadReply, std::move(inbox), std::move(operation), caller) {}

// All arguments have the same type, so the compiler would not notice two swapped columns; keep the
// order of DecodeRead.
CFRESULT ReadReplyCallback::OnReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                           CFVARIANT propertyKeys, CFVARIANT propertyValues, CFVARIANT codes) {
  return Deliver(DecodeRead(Context(CompletionKind::kRead, Operation(), "OnReadComplete", Caller()), result,
                            connections, names, propertyKeys, propertyValues, codes));
}

StatusReplyCallback::StatusReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation,
                                         std::thread::id caller)
    : ClientCallback(HmiGfx::IID_IConnectionStatusReadReply, std::move(inbox), std::move(operation), caller) {}

// Shares its decoder with OnDataChanged, because both bring one value per connection; the kind and
// the callback name keep them apart.
CFRESULT StatusReplyCallback::OnConnectionStatusReadComplete(CFVARIANT result, CFVARIANT connections,
                                                             CFVARIANT names, CFVARIANT statusValues,
                                                             CFVARIANT codes) {
  return Deliver(DecodeValued(
      Context(CompletionKind::kStatus, Operation(), "OnConnectionStatusReadComplete", Caller()), result, connections,
      names, statusValues, codes));
}

ModeReplyCallback::ModeReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation,
                                     std::thread::id caller)
    : ClientCallback(HmiGfx::IID_IConnectionModeChangeReply, std::move(inbox), std::move(operation), caller) {}

// A mode change brings no values back, only connections, names and codes.
CFRESULT ModeReplyCallback::OnConnectionModeChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                                           CFVARIANT codes) {
  return Deliver(DecodeChange(
      Context(CompletionKind::kModeChange, Operation(), "OnConnectionModeChangeComplete", Caller()), result,
      connections, names, codes));
}

ChangeReplyCallback::ChangeReplyCallback(std::shared_ptr<RequestInbox> inbox, std::string operation,
                                         std::thread::id caller)
    : ClientCallback(HmiGfx::IID_IConnectionChangeReply, std::move(inbox), std::move(operation), caller) {}

// Parameter changes are answered here too, as ChangeConnParameters takes the same reply interface
// as SetAddress; the operation text tells which one it was.
CFRESULT ChangeReplyCallback::OnConnectionAddressChangeComplete(CFVARIANT result, CFVARIANT connections,
                                                                CFVARIANT names, CFVARIANT codes) {
  return Deliver(DecodeChange(
      Context(CompletionKind::kChange, Operation(), "OnConnectionAddressChangeComplete", Caller()), result,
      connections, names, codes));
}

NotificationCallback::NotificationCallback(std::shared_ptr<RequestInbox> inbox, std::string operation,
                                           std::thread::id caller)
    : ClientCallback(HmiGfx::IID_IConnectionSourceNotification, std::move(inbox), std::move(operation), caller) {}

// The kind matters for the output: kNotification makes the JSON event a "notification" instead of
// a "completion".
CFRESULT NotificationCallback::OnDataChanged(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                             CFVARIANT values, CFVARIANT codes) {
  return Deliver(DecodeValued(Context(CompletionKind::kNotification, Operation(), "OnDataChanged", Caller()), result,
                              connections, names, values, codes));
}

}  // namespace vcs_host
