// A completion as one JSON object on one line, for programs that read the host's output:
// {"event":"completion","operation":"read","callback":"OnReadComplete","thread":"worker",
//  "result":"0x00000000","result_name":"S_OK","rows":[{"ref":"1.20.1.0.0.0",...}]}
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tools/vcs_host/completion.h"

namespace vcs_host {

nlohmann::ordered_json CompletionJson(const Completion& completion);
nlohmann::ordered_json FieldJson(const FieldValue& value);

}  // namespace vcs_host
