# Proof that the fence holds: probe targets fenced as the rules are, each including one header
# a rule may not use, never built with the rest; the test RulesFence.ForbiddenHeadersStopTheBuild
# builds them and expects each to stop at the fence with the header named after the '='. The
# Relative probes name their header by a path relative to the including file, which the
# compiler resolves beside that file before it looks at any include directory.
# A widget header of Qt named by its path relative to the probe (the path differs from machine
# to machine, so this probe is written here).
get_target_property(widget_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
find_file(QUILLON_QWIDGET_HEADER QWidget PATHS ${widget_dirs} NO_DEFAULT_PATH REQUIRED)
set(fence_probe_dir ${CMAKE_BINARY_DIR}/fence_probes)
file(RELATIVE_PATH qwidget_relative ${fence_probe_dir} ${QUILLON_QWIDGET_HEADER})
file(CONFIGURE OUTPUT ${fence_probe_dir}/RelativeWidgetHeader.cpp @ONLY CONTENT
"// Must not build in a fenced target: a widget header named by a path relative to this file.
#include \"@qwidget_relative@\"
")
set(probes "")
foreach(probe WidgetHeader=QtWidgets/qtwidgetsglobal.h GuiHeader=QtGui/qtguiglobal.h
              KitHeader=ui/Messages.h RelativeKitHeader=ui/Kit.h
              RelativeWindowHeader=ui/MdiChild.h RelativeWidgetHeader=QtWidgets/qtwidgetsglobal.h)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 header)
  set(source ${PROJECT_SOURCE_DIR}/cmake/fence/${name}.cpp)
  if(NOT EXISTS ${source})
    set(source ${fence_probe_dir}/${name}.cpp)
  endif()
  add_library(fence_probe_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(fence_probe_${name} PRIVATE quillon_core)
  set_target_properties(fence_probe_${name} PROPERTIES AUTOMOC OFF)
  quillon_fence(fence_probe_${name})
  list(APPEND probes "fence_probe_${name}=${header}")
endforeach()
string(JOIN "|" probes ${probes})
add_test(NAME RulesFence.ForbiddenHeadersStopTheBuild
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DPROBES=${probes}"
                 -P ${PROJECT_SOURCE_DIR}/cmake/fence/CheckFence.cmake)
set_tests_properties(RulesFence.ForbiddenHeadersStopTheBuild PROPERTIES TIMEOUT 300)
