// Who may use the status server, decided from a request's headers alone (no sockets here):
// - a request to the API must name one of the server's own hosts (a page of another site
//   that resolves its name to 127.0.0.1 cannot read the API) and must not come from a page
//   of another origin (Origin, Sec-Fetch-Site);
// - a change needs the token printed at start, in the X-Vcs-Token header: a header, so a
//   page of another origin cannot send it without a preflight the server never grants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vcs_host {

inline constexpr const char* kTokenHeader = "X-Vcs-Token";

struct Refusal {
  int httpStatus = 403;
  std::string text;
  std::uint32_t code = 0;  // the module's or runtime's code that says the same
};

struct RequestHeaders {
  std::string host;            // Host
  std::string origin;          // Origin ("" when absent)
  std::string fetchSite;       // Sec-Fetch-Site ("" when absent)
  std::string token;           // X-Vcs-Token ("" when absent)
};

class RequestGuard {
 public:
  // hosts: the Host values the server answers to ("127.0.0.1:8080", "localhost:8080"); empty:
  // any (the server listens beyond loopback and cannot know its names).
  RequestGuard(std::string token, std::vector<std::string> hosts);

  std::optional<Refusal> CheckRead(const RequestHeaders& headers) const;
  std::optional<Refusal> CheckChange(const RequestHeaders& headers) const;

  // The Host values a server on this address and port answers to; none beyond loopback.
  static std::vector<std::string> LoopbackHosts(const std::string& address, int port);
  // 128 random bits in hex.
  static std::string NewToken();

 private:
  const std::string token_;
  const std::vector<std::string> hosts_;
};

bool IsLoopbackAddress(const std::string& address);

}  // namespace vcs_host
