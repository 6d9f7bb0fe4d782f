// The steps that the address and parameter changes share around their write to one
// connection: resolving the connection id, getting the connection service, waiting for the
// write's answer, and the change reply that both complete with. Each step that fails has
// already reported to the client when it returns false; the request then ends.
#pragma once

#include <cstdint>

#include "commands/client_callbacks.h"
#include "commands/error_list_columns.h"
#include "host/hmi_interfaces.h"
#include "replies/connection_write_reply.h"
#include "resolution/name_maps.h"
#include "resolution/vant_helper.h"
#include "values/cf_sref.h"

namespace HmiGfx {

// The connection id into its host identifier, with resolver; the maps receive what the
// resolver records.
bool ResolveWriteTarget(const CCfSREF& connectionId, CVantHelper& resolver, UnresolvedNamesMap& unresolved,
                        NamesMap& names, const ChangeCallbackChannel& channel, const char* function,
                        PerixIdentifierVar& hostId);

bool GetConnectionForWrite(const ChangeCallbackChannel& channel, const char* function,
                           CCfPtr<Hmi::IHmiConnection>& connection);

// requested: what the write call returned. A refusal reaches the client as refusalCode, no
// answer in time as kResultNoAnswer. True once the answer may be read from reply.
bool AwaitWrite(const ChangeCallbackChannel& channel, const char* function, std::uint32_t requested,
                CFRESULT refusalCode, const CConnectionWriteReply& reply);

// A failure result goes to the client unmapped; a success becomes one row per error entry
// and per unresolved name.
void BuildChangeReply(const ChangeCallbackChannel& channel, CFRESULT result, const ErrorLists& errorLists,
                      const NamesMap& names, const UnresolvedNamesMap& unresolved);

}  // namespace HmiGfx
