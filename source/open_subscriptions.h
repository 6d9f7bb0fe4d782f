// The subscriptions whose handles have not ended them yet. The module's exit ends those that
// their clients left running, so that no runtime thread calls into the module after it.
// Any thread; one mutex guards the entries.
#pragma once

#include "host/hmi_interfaces.h"

namespace HmiGfx {

class CConnectionStatusSubscribeCommand;

// Records the subscription of the handle key (its target and the command that delivers it),
// with a reference of its own on each.
void RegisterOpenSubscription(const void* key, Hmi::ITagSubscription* target,
                              CConnectionStatusSubscribeCommand* command);
// The handle has ended its subscription, or goes.
void ForgetOpenSubscription(const void* key);
// Ends every subscription still open at the runtime and detaches its client.
void EndOpenSubscriptions();

}  // namespace HmiGfx
