# Proof that the fence holds: probe targets fenced as the rules are, each including one header
# a rule may not use, never built with the rest; the test RulesFence.ForbiddenHeadersStopTheBuild
# builds them and expects each to stop at the fence.
set(probes "")
foreach(probe WidgetHeader=QtWidgets/qtwidgetsglobal.h GuiHeader=QtGui/qtguiglobal.h
              KitHeader=ui/Messages.h)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 header)
  add_library(fence_probe_${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/fence/${name}.cpp)
  target_link_libraries(fence_probe_${name} PRIVATE quillon_core)
  set_target_properties(fence_probe_${name} PROPERTIES AUTOMOC OFF)
  quillon_fence(fence_probe_${name})
  list(APPEND probes "fence_probe_${name}=${header}")
endforeach()
string(JOIN "|" probes ${probes})
add_test(NAME RulesFence.ForbiddenHeadersStopTheBuild
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DPROBES=${probes}"
                 -P ${PROJECT_SOURCE_DIR}/cmake/fence/CheckFence.cmake)
set_tests_properties(RulesFence.ForbiddenHeadersStopTheBuild PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
