/*
 * Splits the text at its last colon into host and port, then checks both; a text without a colon
 * is all port and keeps the default host.
 */
#include "tools/vcs_host/serve/listen_address.h"

#include "tools/vcs_host/number_text.h"

namespace vcs_host {

std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string* error) {
  std::string host = "127.0.0.1";
  std::string port = text;
  const std::size_t colon = text.rfind(':');
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    // The port's colon must directly follow the bracket: "[::1]:8080" has them at 4 and 5, while
    // "[::1]" has its last colon inside the brackets and is refused.
    if (close == std::string::npos || close + 1 != colon) {
      *error = "--listen " + text + ": an IPv6 address is written [ADDRESS]:PORT";
      return std::nullopt;
    }
    host = text.substr(1, close - 1);
    port = text.substr(colon + 1);
  } else if (colon != std::string::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // "::1:80" leaves "::1" as host; without brackets it is unclear where the address ends.
    if (host.find(':') != std::string::npos) {
      *error = "--listen " + text + ": an IPv6 address is written [ADDRESS]:PORT";
      return std::nullopt;
    }
  }
  const std::optional<std::uint32_t> number = ParseUnsigned(port);
  if (host.empty() || !number || *number > 65535) {
    *error = "--listen " + text + ": HOST:PORT is wanted, with a port from 0 to 65535";
    return std::nullopt;
  }
  return ListenAddress{host, static_cast<int>(*number)};
}

}  // namespace vcs_host
