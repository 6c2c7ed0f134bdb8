# Builds the probes (fenced targets whose one file includes a forbidden header) in one build
# run that keeps going past failures, and passes when every one of them stops with the fence's
# message; a probe that builds, or fails for another reason, fails the check.
# -DBUILD_DIR=<build tree> -DPROBES=<target=header|target=header...>
string(REPLACE "|" ";" probes "${PROBES}")
set(targets "")
foreach(probe IN LISTS probes)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 target)
  list(APPEND targets ${target})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../check/ProbeBuild.cmake)
build_probes(out "the probes built: a fenced target can include a forbidden header" ${targets})
foreach(probe IN LISTS probes)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  probe_report("${out}" ${target} own)
  if(NOT own MATCHES "Rules are built without widgets: ${header} belongs to the windows")
    message(FATAL_ERROR "${target} did not stop at the fence for ${header}:\n${out}")
  endif()
  message(STATUS "${target}: ${header} stops the build")
endforeach()
