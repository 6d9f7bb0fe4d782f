# Writes the man page of vcs-host from its --help (help2man). Run by the build's man page
# target and, when the build made none (scripts/demo builds only the program and the plug-in),
# by the install. The version is given, so that the page shows none of the build's paths
# (--version names the module file).
# cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DVERSION=... -DOUTPUT=... -P make_man_page.cmake
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section 1
          --name "the connection source on a simulated runtime, played by a graphics client"
          --version-string "${VERSION}" --include ${INCLUDE} --output ${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not write ${OUTPUT}")
endif()
