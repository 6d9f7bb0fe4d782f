// How the class factory makes its one component: a non-throwing allocation of a connection
// source, handed back through its co-class base and its IConnectionSource interface (one
// object, count 0). false when the object cannot be made; nothing is stored then.
#pragma once

#include "host/cf_connection_source.h"
#include "module/co_class.h"

namespace HmiGfx {

bool CreateConnectionSourceObject(CCfCoClass** object, IConnectionSource** itf) noexcept;

}  // namespace HmiGfx
