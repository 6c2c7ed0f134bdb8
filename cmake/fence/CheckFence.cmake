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
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${targets} -- -k 0
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the probes built: a fenced target can include a forbidden header\n${out}")
endif()
# The build's report of each failed file begins with "FAILED:" and names the probe's object;
# what follows, up to the next such line, is that file's.
string(REPLACE ";" "," report "${out}")
foreach(probe IN LISTS probes)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  string(REGEX MATCH "FAILED:[^\n]*${target}\\.dir/.*" own "${report}")
  string(FIND "${own}" "\nFAILED:" next)
  if(next GREATER 0)
    string(SUBSTRING "${own}" 0 ${next} own)
  endif()
  if(NOT own MATCHES "Rules are built without widgets: ${header} belongs to the windows")
    message(FATAL_ERROR "${target} did not stop at the fence for ${header}:\n${out}")
  endif()
  message(STATUS "${target}: ${header} stops the build")
endforeach()
