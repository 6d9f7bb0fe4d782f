// The floor of the trace figure: an empty call site and a site that tests a hidden atomic
// mask, in a shared library built like the module. Called through the library's interface,
// so a site's own instructions are what it costs beyond the call.
#pragma once

#include <cstdint>

#define VCS_SITE_API __attribute__((visibility("default")))

namespace bench_sites {

VCS_SITE_API void EmptySite();
VCS_SITE_API void MaskSite();
// Sets the hidden mask (0 by default: the site's call is switched off).
VCS_SITE_API void SetMask(std::uint32_t mask);
// How often the mask site's switched-on branch ran.
VCS_SITE_API std::uint64_t MaskSiteHits();

}  // namespace bench_sites
