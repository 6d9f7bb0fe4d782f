// How the status server's API reports what went wrong: an HTTP status that says what kind
// of failure it was, and a JSON body with the code and its name, as the shell prints them:
// {"event": "error", "status": 404, "error": "...", "code": "0x8000001C", "code_name": "NAME_NOT_RESOLVED"}
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/vcs_host/serve/page_client.h"

namespace vcs_host {

struct ApiError {
  int httpStatus = 500;
  std::string text;
  std::uint32_t code = 0;
  std::optional<nlohmann::ordered_json> completion;  // the request's last completion, when it made one

  nlohmann::ordered_json Json() const;
};

// The HTTP status for a failure code of the module or the runtime.
int HttpStatusOf(std::uint32_t code);
// None when the request ended well: its call and callback succeeded, and so did every row.
std::optional<ApiError> FailureOf(const PageAnswer& answer, std::chrono::milliseconds limit);

}  // namespace vcs_host
