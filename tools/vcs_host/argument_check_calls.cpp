/*
 * Sends the connection source calls in which one chosen argument is broken. FamilyOf tells which
 * Malformed function a check belongs to, and where a family has several checks, that function
 * takes the check again to pick the call. Arguments built as temporaries live until the end of the
 * full expression, so they outlast the call they are passed to.
 */
#include "tools/vcs_host/argument_check_calls.h"

#include "tools/vcs_host/framework_values.h"

namespace vcs_host {

namespace {

// A well-formed connection list, so that only the argument under test is wrong.
OwnedVariant SomeConnections() { return MakeSrefArray({ItemText{std::nullopt, "PLANT1::PRESS_PLC"}}); }

}  // namespace

// The find check counts as a read because it also goes out through ReadConnections. Address and
// parameter checks share a family because both calls take an IConnectionChangeReply.
CheckFamily FamilyOf(ArgumentCheck check) {
  switch (check) {
    case ArgumentCheck::kReadNotArray:
    case ArgumentCheck::kReadNotConnections:
    case ArgumentCheck::kReadNullArray:
    case ArgumentCheck::kFindNullCallback: return CheckFamily::kRead;
    case ArgumentCheck::kStatusNullCallback: return CheckFamily::kStatus;
    case ArgumentCheck::kModeNullCallback: return CheckFamily::kMode;
    case ArgumentCheck::kAddressNullId:
    case ArgumentCheck::kAddressNullRef:
    case ArgumentCheck::kParamsNotArray: return CheckFamily::kChange;
    case ArgumentCheck::kSubscribeNullCallback:
    case ArgumentCheck::kSubscribeNullHandle: return CheckFamily::kSubscribe;
  }
  return CheckFamily::kRead;
}

// The last branch takes whatever the tests before it did not pick, so a new read check needs its
// own test ahead of it.
CFRESULT MalformedRead(ArgumentCheck check, HmiGfx::IConnectionSource& source, HmiGfx::IConnectionReadReply* reply) {
  if (check == ArgumentCheck::kFindNullCallback) {
    const OwnedString pattern("*");
    return source.ReadConnections(OwnedVariant().get(), pattern.get(), nullptr);
  }
  if (check == ArgumentCheck::kReadNotConnections) return source.ReadConnections(MakeNumberArray({1}).get(), reply);
  const OwnedSref one(ItemText{std::nullopt, "PLANT1::PRESS_PLC"});
  CFVARIANT items{};
  if (check == ArgumentCheck::kReadNotArray) {
    // The SREF itself is well formed but stands alone, without the array flag. items holds only
    // the pointer, so one has to outlive the call.
    items.vt = CF_VT_SREF;
    items.srefVal = one.get();
  } else {
    // The type announces an array of SREFs while the pointer is null; this tests that the type
    // alone is not relied on.
    items.vt = CF_VT_SAFEARRAY | CF_VT_SREF;
    items.parray = nullptr;
  }
  return source.ReadConnections(items, reply);
}

// Takes no check and no reply: the missing callback is the one fault in this family, as in
// MalformedMode.
CFRESULT MalformedStatus(HmiGfx::IConnectionSource& source) {
  return source.GetConnectionStatus(SomeConnections().get(), nullptr);
}

CFRESULT MalformedMode(HmiGfx::IConnectionSource& source) {
  return source.SetConnectionMode(SomeConnections().get(), 1, nullptr);
}

CFRESULT MalformedChange(ArgumentCheck check, HmiGfx::IConnectionSource& source,
                         HmiGfx::IConnectionChangeReply* reply) {
  const OwnedString address("10.0.0.1");
  if (check == ArgumentCheck::kAddressNullId) return source.SetAddress(nullptr, address.get(), reply);
  if (check == ArgumentCheck::kAddressNullRef) {
    // Unlike the case above, an SREF is passed here, and it is the REF inside that is null.
    const OwnedSref nullRef(ItemText{RefParts{}, {}});
    return source.SetAddress(nullRef.get(), address.get(), reply);
  }
  const OwnedSref connection(ItemText{std::nullopt, "PLANT1::PRESS_PLC"});
  const OwnedString key("rack");
  CFVARIANT keys{};
  // One plain string where an array of keys belongs; the values next to it are a proper array of
  // one element.
  keys.vt = CF_VT_STRING;
  keys.bstrVal = key.get();
  return source.ChangeConnParameters(connection.get(), keys, MakeStringArray({"1"}).get(), reply);
}

CFRESULT MalformedSubscribe(ArgumentCheck check, HmiGfx::IConnectionSource& source,
                            HmiGfx::IConnectionSourceNotification* notification) {
  HmiGfx::IConnectionSourceSubscription* handle = nullptr;
  // Either the callback or the place for the handle is null, not both. Only the first call can
  // fill handle.
  const CFRESULT result = check == ArgumentCheck::kSubscribeNullCallback
                              ? source.Subscribe(SomeConnections().get(), nullptr, &handle)
                              : source.Subscribe(SomeConnections().get(), notification, nullptr);
  if (handle != nullptr) handle->Release();  // only if the component wrongly accepted the call
  return result;
}

}  // namespace vcs_host
