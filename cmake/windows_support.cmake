# What the Windows cross-build needs besides the compiler: every program and DLL in one
# folder (Windows finds a program's DLLs next to it), the compiler's run-time DLLs there too,
# and the header-only packages of this machine without its other system headers.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# The stand-ins, tests and host program share one C++ run time, the compiler's DLLs. (The
# plug-in carries its own, as it must in a host built by another compiler.)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "the compiler's run-time DLL ${dll} was not found")
  endif()
  file(COPY ${dll_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()

# nlohmann-json and CLI11 are header-only: the host's packages serve, seen through a folder
# of their own so that the cross compiler never reads the host's C library headers.
set(vcs_package_headers ${PROJECT_BINARY_DIR}/package_headers)
file(MAKE_DIRECTORY ${vcs_package_headers})
foreach(folder nlohmann CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing (nlohmann-json3-dev, libcli11-dev)")
  endif()
  if(NOT EXISTS ${vcs_package_headers}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${vcs_package_headers}/${folder} SYMBOLIC)
  endif()
endforeach()
# find_package(nlohmann_json) and find_package(CLI11) find these package files.
foreach(package nlohmann_json:nlohmann_json CLI11:CLI11)
  string(REPLACE ":" ";" parts ${package})
  list(GET parts 0 name)
  list(GET parts 1 target)
  set(config ${PROJECT_BINARY_DIR}/package_configs/${name})
  file(WRITE ${config}/${name}Config.cmake
    "if(NOT TARGET ${name}::${target})\n"
    "  add_library(${name}::${target} INTERFACE IMPORTED)\n"
    "  target_include_directories(${name}::${target} SYSTEM INTERFACE ${vcs_package_headers})\n"
    "endif()\n")
  file(WRITE ${config}/${name}ConfigVersion.cmake
    "set(PACKAGE_VERSION 99)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${name}_DIR ${config} CACHE PATH "" FORCE)
endforeach()
