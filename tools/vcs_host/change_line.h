// A status change as one line for people and grep ("14:03:07.185 PLANT1::WELD_ROBOT
// connected→disturbed 0x00000000"; a first value shows the status alone), and as one JSON
// event for programs: {"event":"change","time":...,"name":...,"from":...,"to":...,"code":...}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/vcs_host/status_change.h"

namespace vcs_host {

std::string ChangeLine(const StatusChange& change);
nlohmann::ordered_json ChangeJson(const StatusChange& change);
// "connected", ..., the number for a value without a name, "-" for none.
std::string StatusWord(std::optional<std::uint32_t> status);

}  // namespace vcs_host
