# Writes OUTPUT, a C++ file that holds the page's files as raw string literals and defines
# FindPageAsset. Run at build time (cmake -P) so that an edit of a page file rebuilds it.
# -DOUTPUT=... -DPAGE_DIR=... -DFILES="index.html;style.css;app.js"
set(delimiter "vcs_page")
set(entries "")
foreach(file IN LISTS FILES)
  file(READ "${PAGE_DIR}/${file}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the literal's delimiter")
  endif()
  if(file STREQUAL "index.html")
    set(path "/")
  else()
    set(path "/${file}")
  endif()
  get_filename_component(extension "${file}" LAST_EXT)
  if(extension STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(extension STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  elseif(extension STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  else()
    message(FATAL_ERROR "no content type for ${file}")
  endif()
  string(APPEND entries "    {\"${path}\", \"${type}\", R\"${delimiter}(${text})${delimiter}\"},\n")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from tools/vcs_host/serve/page by embed_page.cmake; do not edit.
#include \"tools/vcs_host/serve/page_assets.h\"

namespace vcs_host {

namespace {

const PageAsset kAssets[] = {
${entries}};

}  // namespace

const PageAsset* FindPageAsset(std::string_view path) {
  for (const PageAsset& asset : kAssets) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

}  // namespace vcs_host
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
