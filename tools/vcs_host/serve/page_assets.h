// The status page's files (HTML, CSS, JavaScript), built into the program from page/ so that
// the page works wherever the program runs and nothing is fetched from elsewhere.
#pragma once

#include <string_view>

namespace vcs_host {

struct PageAsset {
  std::string_view path;         // "/", "/app.js", ...
  std::string_view contentType;
  std::string_view text;
};

// Generated at build time from page/.
const PageAsset* FindPageAsset(std::string_view path);

}  // namespace vcs_host
