# What "cmake --install" puts under a prefix, and the .deb that CPack builds from it:
#   bin/vcs-host                        the host program
#   lib/vcs-host/                       the plug-in, the stand-in libraries and the plant fixture
#   include/vcs-connection-source/host/ the host headers, for integrators who write a client
#   include/vcs-connection-source/fixture/plant_fixture.h   the plant fixture, for their tests
#   lib/cmake/VcsConnectionSource/      find_package(VcsConnectionSource): ::headers, ::plugin,
#                                       ::platform (the stand-ins) and ::fixture
#   share/man/man1/vcs-host.1, share/bash-completion/completions/vcs-host
# Every RUNPATH is relative ($ORIGIN), so an installed tree still runs when it is copied.
set(VCS_PRIVATE_LIBDIR lib/vcs-host)
set(VCS_STANDIN_LIBRARIES cf_core hmi_trace norv_foundation hmi_runtime vant_toolkit sim_runtime system_source)

set_target_properties(vcs-host PROPERTIES INSTALL_RPATH "$ORIGIN/../${VCS_PRIVATE_LIBDIR}")
set_target_properties(vcs_connection_source ${VCS_STANDIN_LIBRARIES} vcs_plant_fixture PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(vcs_connection_source PROPERTIES EXPORT_NAME plugin)
set_target_properties(vcs_host_headers PROPERTIES EXPORT_NAME headers)
set_target_properties(vcs_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(vcs_plant_fixture PROPERTIES EXPORT_NAME fixture)

# Everything the install takes from the build, as one target: scripts/demo builds it (and not
# the tests and benchmarks), so that "cmake --install" works right after it. A target
# installed anywhere else is added to it there.
add_custom_target(vcs_install_parts)
add_dependencies(vcs_install_parts vcs-host vcs_connection_source ${VCS_STANDIN_LIBRARIES} vcs_plant_fixture)

install(TARGETS vcs-host RUNTIME DESTINATION bin)
install(TARGETS ${VCS_STANDIN_LIBRARIES} vcs_plant_fixture EXPORT VcsConnectionSourceTargets
        LIBRARY DESTINATION ${VCS_PRIVATE_LIBDIR} RUNTIME DESTINATION ${VCS_PRIVATE_LIBDIR})
install(TARGETS vcs_connection_source EXPORT VcsConnectionSourceTargets LIBRARY DESTINATION ${VCS_PRIVATE_LIBDIR})
install(TARGETS vcs_host_headers vcs_platform EXPORT VcsConnectionSourceTargets)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/ DESTINATION include/vcs-connection-source/host
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/fixture/plant_fixture.h DESTINATION include/vcs-connection-source/fixture)

include(CMakePackageConfigHelpers)
set(VCS_CONFIG_DIR lib/cmake/VcsConnectionSource)
install(EXPORT VcsConnectionSourceTargets NAMESPACE VcsConnectionSource:: DESTINATION ${VCS_CONFIG_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/tools/vcs_host/package/VcsConnectionSourceConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VcsConnectionSourceConfig.cmake INSTALL_DESTINATION ${VCS_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VcsConnectionSourceConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VcsConnectionSourceConfig.cmake
              ${PROJECT_BINARY_DIR}/VcsConnectionSourceConfigVersion.cmake DESTINATION ${VCS_CONFIG_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/tools/vcs_host/package/vcs-host.bash-completion
        DESTINATION share/bash-completion/completions RENAME vcs-host)

# The man page comes from the program's own --help. The default build and vcs_install_parts
# make it; an install after a build of the program alone makes it then.
find_program(HELP2MAN help2man)
if(HELP2MAN AND NOT CMAKE_CROSSCOMPILING)  # it runs the program it describes
  set(VCS_MAN_PAGE ${PROJECT_BINARY_DIR}/vcs-host.1)
  set(VCS_MAN_INCLUDE ${PROJECT_SOURCE_DIR}/tools/vcs_host/package/vcs-host.h2m)
  set(VCS_MAN_COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:vcs-host>
      -DINCLUDE=${VCS_MAN_INCLUDE} "-DVERSION=vcs-host ${PROJECT_VERSION}" -DOUTPUT=${VCS_MAN_PAGE}
      -P ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake)
  add_custom_command(OUTPUT ${VCS_MAN_PAGE} COMMAND ${VCS_MAN_COMMAND}
    DEPENDS vcs-host ${VCS_MAN_INCLUDE} ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake VERBATIM)
  add_custom_target(vcs_host_man_page ALL DEPENDS ${VCS_MAN_PAGE})
  add_dependencies(vcs_install_parts vcs_host_man_page)
  # Quoted for install(CODE): the page made at install time when the build made none.
  set(VCS_MAN_INSTALL_COMMAND)
  foreach(word IN LISTS VCS_MAN_COMMAND)
    string(APPEND VCS_MAN_INSTALL_COMMAND " \"${word}\"")
  endforeach()
  install(CODE "if(NOT EXISTS \"${VCS_MAN_PAGE}\")
    execute_process(COMMAND ${VCS_MAN_INSTALL_COMMAND} COMMAND_ERROR_IS_FATAL ANY)
  endif()")
  install(FILES ${VCS_MAN_PAGE} DESTINATION share/man/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vcs-host)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "connection source plug-in with its reference host program and a simulated runtime")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vcs-host developers <vcs-host@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# libcpp-httplib0.11: the HTTP server of vcs-host serve; libutf8proc2: character widths.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libedit2, libutf8proc2, libcpp-httplib0.11")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
