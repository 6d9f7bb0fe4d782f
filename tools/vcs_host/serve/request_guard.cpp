/*
 * Decides from header values whether a request may proceed, returning a Refusal or nullopt.
 * CheckChange runs CheckRead first and then looks at the token, so a change meets every condition
 * of a read. LoopbackHosts and NewToken produce the two values the constructor takes; both stay
 * constant, so the checks need no lock.
 */
#include "tools/vcs_host/serve/request_guard.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/sim_runtime/sim_runtime.h"

namespace vcs_host {

namespace {

// The time taken does not tell how much of the token was right.
bool SameSecret(const std::string& given, const std::string& expected) {
  // Differences are collected with OR over the whole expected length instead of returning at the
  // first; a shorter given token is compared as if filled with zeros.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>((i < given.size() ? given[i] : 0) ^ expected[i]);
  }
  // An empty expected token matches nothing, not even an empty given one.
  return difference == 0 && !expected.empty();
}

Refusal Denied(std::string text) { return Refusal{403, std::move(text), sim::kCodeAccessDenied}; }

}  // namespace

RequestGuard::RequestGuard(std::string token, std::vector<std::string> hosts)
    : token_(std::move(token)), hosts_(std::move(hosts)) {}

std::optional<Refusal> RequestGuard::CheckRead(const RequestHeaders& headers) const {
  // The comparison is exact and includes the port: "localhost:8080" passes where "localhost" alone
  // does not.
  if (!hosts_.empty() && std::find(hosts_.begin(), hosts_.end(), headers.host) == hosts_.end()) {
    return Denied("the request names the host \"" + headers.host + "\", which is not this server");
  }
  if (!headers.origin.empty() && headers.origin != "http://" + headers.host) {
    return Denied("requests from another origin (" + headers.origin + ") are refused");
  }
  // "same-site" is refused as well: it covers a page on another port of the same host.
  // "same-origin", "none" and an absent header pass.
  if (headers.fetchSite == "cross-site" || headers.fetchSite == "same-site") {
    return Denied("requests from another site are refused");
  }
  return std::nullopt;
}

std::optional<Refusal> RequestGuard::CheckChange(const RequestHeaders& headers) const {
  if (std::optional<Refusal> refused = CheckRead(headers)) return refused;
  // A missing token gives 401 and a wrong one 403, so the caller can tell the two apart.
  if (headers.token.empty())
    return Refusal{401, "a change needs the token printed at start (header X-Vcs-Token)", sim::kCodeAccessDenied};
  if (!SameSecret(headers.token, token_)) return Denied("the token is not the one printed at start");
  return std::nullopt;
}

// The port must be the one really bound, not a requested 0, since clients name the real one. "::1"
// with 8080 gives "[::1]:8080" and "localhost:8080".
std::vector<std::string> RequestGuard::LoopbackHosts(const std::string& address, int port) {
  if (!IsLoopbackAddress(address)) return {};
  const std::string suffix = ":" + std::to_string(port);
  const std::string literal = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  return {literal + suffix, "localhost" + suffix};
}

std::string RequestGuard::NewToken() {
  std::random_device device;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    // Eight hex digits and the terminating zero; the padding in %08x keeps each part at eight, so
    // four parts make 32 characters.
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    token += part;
  }
  return token;
}

bool IsLoopbackAddress(const std::string& address) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

}  // namespace vcs_host
