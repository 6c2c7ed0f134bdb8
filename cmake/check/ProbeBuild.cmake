# What the checks that build probes share (included by cmake/fence/CheckFence.cmake and
# CheckProbes.cmake): a probe is a target never built with the rest that must stop the build
# with a message.

# Builds the targets in one build run that keeps going past failures; <out> receives the build's
# report. When every probe built, the check fails with `message`.
function(build_probes out message)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${ARGN} -- -k 0
                  RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${message}\n${report}")
  endif()
  set(${out} "${report}" PARENT_SCOPE)
endfunction()

# <out> receives the part of the build's report about the target: from the "FAILED:" line that
# names it (its object or itself) up to the next such line; empty when the target built.
function(probe_report report target out)
  string(REPLACE ";" "," report "${report}")
  string(REGEX MATCH "FAILED:[^\n]*[/ ]${target}[./ \n].*" own "${report}")
  string(FIND "${own}" "\nFAILED:" next)
  if(next GREATER 0)
    string(SUBSTRING "${own}" 0 ${next} own)
  endif()
  set(${out} "${own}" PARENT_SCOPE)
endfunction()
