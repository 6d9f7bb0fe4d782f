// The malformed calls behind the "check" verb, one family per callback interface. Each
// builds the broken argument, calls the component once and returns what it returned.
#pragma once

#include "host/cf_connection_source.h"
#include "tools/vcs_host/argument_check_cases.h"

namespace vcs_host {

enum class CheckFamily { kRead, kStatus, kMode, kChange, kSubscribe };
CheckFamily FamilyOf(ArgumentCheck check);

CFRESULT MalformedRead(ArgumentCheck check, HmiGfx::IConnectionSource& source, HmiGfx::IConnectionReadReply* reply);
CFRESULT MalformedStatus(HmiGfx::IConnectionSource& source);
CFRESULT MalformedMode(HmiGfx::IConnectionSource& source);
CFRESULT MalformedChange(ArgumentCheck check, HmiGfx::IConnectionSource& source,
                         HmiGfx::IConnectionChangeReply* reply);
CFRESULT MalformedSubscribe(ArgumentCheck check, HmiGfx::IConnectionSource& source,
                            HmiGfx::IConnectionSourceNotification* notification);

}  // namespace vcs_host
