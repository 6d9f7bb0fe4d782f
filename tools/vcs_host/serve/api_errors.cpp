/*
 * Turns the answer to a module request into either no error or one ApiError with an HTTP status, a
 * message and the result code behind it. FailureOf looks for the first thing that went wrong, in
 * the order in which a request proceeds, and HttpStatusOf picks the status for a result code. Json
 * then writes the error out as an event.
 */
#include "tools/vcs_host/serve/api_errors.h"

#include "host/cf_types.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/completion_json.h"
#include "tools/vcs_host/result_names.h"

namespace vcs_host {

namespace {

constexpr std::uint32_t kNameNotResolved = 0x8000001Cu;

}  // namespace

nlohmann::ordered_json ApiError::Json() const {
  nlohmann::ordered_json json = {{"event", "error"},
                                 {"status", httpStatus},
                                 {"error", text},
                                 {"code", HexCode(code)},
                                 {"code_name", ResultName(code)}};
  // The field is left out, not set to null, when no completion came with the error.
  if (completion) json["completion"] = *completion;
  return json;
}

int HttpStatusOf(std::uint32_t code) {
  // Expects a code that has already been found to be a failure: a success code would fall to the
  // default and give 502 as well.
  switch (code) {
    case kNameNotResolved:
    case sim::kCodeUnknownObject:
      return 404;
    case sim::kCodeAccessDenied:
      return 403;
    case CF_R_INVALID_ARGUMENTS:
    case CF_R_INVALID_POINTER:
    case CF_R_TYPE_MISMATCH:
    case CF_R_OUT_OF_BOUNDS:
    case sim::kCodeInvalidArgument:
      return 400;
    case CF_R_INVALID_OBJECT_STATE:
      return 409;
    default:
      return 502;  // the module or the runtime behind it failed
  }
}

std::optional<ApiError> FailureOf(const PageAnswer& answer, std::chrono::milliseconds limit) {
  std::optional<nlohmann::ordered_json> last;
  if (!answer.completions.empty()) last = CompletionJson(answer.completions.back());
  // Comes first because a request that has not ended may still deliver, so what has arrived so far
  // is no verdict. The limit serves the message only; the waiting was done before.
  if (!answer.ended) {
    return ApiError{504,
                    answer.operation + ": timed out after " + std::to_string(limit.count()) +
                        " ms waiting for the module to end the request",
                    answer.Code(), last};
  }
  if (CF_FAILED(answer.returned)) {
    return ApiError{HttpStatusOf(answer.returned),
                    answer.operation + ": the call returned " + CodeWithName(answer.returned), answer.returned,
                    std::nullopt};
  }
  // Must stay ahead of the back() call below, which needs at least one completion.
  if (answer.completions.empty()) {
    return ApiError{502, answer.operation + ": the module ended the request without a callback", answer.returned,
                    std::nullopt};
  }
  const Completion& completion = answer.completions.back();
  if (CF_FAILED(completion.resultCode)) {
    return ApiError{HttpStatusOf(completion.resultCode),
                    answer.operation + ": the request ended with " + CodeWithName(completion.resultCode),
                    completion.resultCode, last};
  }
  // A request can succeed as a whole while single rows fail. The first failing row decides: with
  // CF_R_OUT_OF_BOUNDS before an access denied, the status is 400, not 403. Rows without a code
  // are passed over.
  for (const CompletionRow& row : completion.rows) {
    if (row.code && CF_FAILED(*row.code)) {
      const std::string name = row.name ? *row.name : std::string("(no name)");
      return ApiError{HttpStatusOf(*row.code), answer.operation + ": " + name + ": " + CodeWithName(*row.code),
                      *row.code, last};
    }
  }
  return std::nullopt;
}

}  // namespace vcs_host
