# Builds each probe (a fenced target whose one file includes a forbidden header) and passes
# when every one of them stops with the fence's message; a probe that builds, or fails for
# another reason, fails the check.
# -DBUILD_DIR=<build tree> -DPROBES=<target=header|target=header...>
string(REPLACE "|" ";" probes "${PROBES}")
foreach(probe IN LISTS probes)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${target} built: a fenced target can include ${header}")
  endif()
  if(NOT out MATCHES "Rules are built without widgets: ${header} belongs to the windows")
    message(FATAL_ERROR "${target} failed, but not at the fence:\n${out}")
  endif()
  message(STATUS "${target}: ${header} stops the build")
endforeach()
