# Helpers shared by every area's CMakeLists.

# Precompiled headers: the standard library, Qt and the core headers that nearly every file
# includes, compiled once per kind of target and reused by every target of that kind, which
# has the same compile flags: rules (Qt Core and Sql), windows (and Widgets), and the test
# programs of each (and Google Test). Off by default: a precompiled header of these is
# 150-220 MB, and loading it costs about as much system time as the parsing it saves on the
# virtual machines measured; the batched (unity) build removes most of the parsing instead.
option(QUILLON_PCH "Precompile the Qt and core headers" OFF)
option(QUILLON_CHECK_TESTS "The source check refuses the tests' SQL writes of owned facts too" ON)

set(QUILLON_PCH_RULES
  <algorithm> <functional> <map> <memory> <optional> <set> <stdexcept> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QFile> <QHash> <QList> <QMap> <QRegularExpression> <QSet>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord> <QString> <QStringList> <QVariant>
  ${PROJECT_SOURCE_DIR}/src/core/Db.h ${PROJECT_SOURCE_DIR}/src/core/Dates.h
  ${PROJECT_SOURCE_DIR}/src/core/Codes.h ${PROJECT_SOURCE_DIR}/src/core/LoginContext.h
  ${PROJECT_SOURCE_DIR}/src/core/RowCheck.h)
set(QUILLON_PCH_WINDOWS ${QUILLON_PCH_RULES}
  <QAbstractButton> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QFrame> <QGroupBox>
  <QHeaderView> <QKeyEvent> <QLabel> <QLayout> <QLineEdit> <QListWidget> <QMdiArea>
  <QMdiSubWindow> <QMouseEvent> <QPlainTextEdit> <QPointer> <QPushButton> <QRadioButton>
  <QScrollBar> <QStatusBar> <QTableView> <QTreeWidget> <QWidget>)

# quillon_pch(<target> RULES|WINDOWS|RULES_TESTS|WINDOWS_TESTS)
# Gives the target the precompiled headers of its kind: the first target of a kind builds
# them, every later one reuses them.
function(quillon_pch target kind)
  if(NOT QUILLON_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY QUILLON_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  if(kind STREQUAL "RULES")
    set(headers ${QUILLON_PCH_RULES})
  elseif(kind STREQUAL "WINDOWS")
    set(headers ${QUILLON_PCH_WINDOWS})
  elseif(kind STREQUAL "RULES_TESTS")
    set(headers ${QUILLON_PCH_RULES} <gtest/gtest.h>)
  elseif(kind STREQUAL "WINDOWS_TESTS")
    set(headers ${QUILLON_PCH_WINDOWS} <gtest/gtest.h> <QTest>)
  else()
    message(FATAL_ERROR "quillon_pch: unknown kind ${kind}")
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY QUILLON_PCH_OWNER_${kind} ${target})
endfunction()

# Sets <out> to RULES when the libraries given are rules libraries (quillon_core,
# quillon_schema, quillon_<area>_rules, Qt Core and Sql, and other libraries without widgets),
# to WINDOWS when one of them brings widgets.
function(quillon_kind_of out)
  set(kind RULES)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^Qt6::(Gui|Widgets|PrintSupport)$"
       OR (lib MATCHES "^quillon_" AND NOT lib MATCHES "^quillon_(core|schema|.*_rules)$"))
      set(kind WINDOWS)
    endif()
  endforeach()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The fence around rules. Core, the rules libraries and their test programs are built with
# Qt Core and Sql only: quillon_fence() puts a directory in front of the system's Qt headers
# whose stand-ins for the Gui, Widgets and PrintSupport modules' global headers (which every
# header of those modules includes first) and for every header of src/ui stop the build with
# a message, and quillon_check_fence() fails the configuration when such a target would link
# a widget library. A header reached by a path relative to the including file skips the
# stand-in of its own name but not those of what it includes: a Qt header its module's global
# header, a kit header ui/Kit.h.
set(QUILLON_FENCE_DIR ${CMAKE_BINARY_DIR}/fence)
function(quillon_fence_header header)
  file(CONFIGURE OUTPUT ${QUILLON_FENCE_DIR}/${header} @ONLY CONTENT
"#pragma once
#error \"Rules are built without widgets: ${header} belongs to the windows. Rules, core and their tests use Qt Core and Sql only; let the window turn its controls into plain values for the rule.\"
")
endfunction()
foreach(header QtGui/qtguiglobal.h QtWidgets/qtwidgetsglobal.h QtPrintSupport/qtprintsupportglobal.h)
  quillon_fence_header(${header})
endforeach()
file(GLOB QUILLON_UI_HEADERS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
     ${PROJECT_SOURCE_DIR}/src/ui/*.h)
foreach(header IN LISTS QUILLON_UI_HEADERS)
  quillon_fence_header(${header})
  # A rule may name a kit header by a path relative to its own file ("../ui/Messages.h"), which
  # the compiler finds beside that file before any include directory, past the stand-ins. So
  # every kit header includes ui/Kit.h by its path from src/: that one always meets its stand-in.
  file(STRINGS ${PROJECT_SOURCE_DIR}/src/${header} marked REGEX "^#include \"ui/Kit\\.h\"")
  if(NOT header STREQUAL "ui/Kit.h" AND NOT marked)
    message(FATAL_ERROR "src/${header} does not include \"ui/Kit.h\": add it, so that rules cannot "
                        "reach the header by a relative path past the fence")
  endif()
endforeach()

function(quillon_fence target)
  target_include_directories(${target} BEFORE PRIVATE ${QUILLON_FENCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QUILLON_FENCED_TARGETS ${target})
endfunction()

# Every library a target links, its own and theirs.
function(quillon_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND libs ${own})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    foreach(lib IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(TARGET ${lib})
        get_target_property(alias ${lib} ALIASED_TARGET)
        if(alias)
          set(lib ${alias})
        endif()
      endif()
      list(APPEND todo ${lib})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(quillon_check_fence)
  get_property(targets GLOBAL PROPERTY QUILLON_FENCED_TARGETS)
  foreach(t IN LISTS targets)
    quillon_link_closure(${t} closure)
    foreach(lib IN LISTS closure)
      if(lib MATCHES "^Qt6::(Gui|Widgets|PrintSupport|OpenGL)$|^quillon_(ui|testsupport|app)$"
         OR lib MATCHES "^quillon_" AND NOT lib MATCHES "^quillon_(core|schema|.*_rules|testsupport_core|testmain_rules)$")
        message(FATAL_ERROR "${t} is built without widgets but links ${lib}")
      endif()
    endforeach()
  endforeach()
endfunction()

# quillon_area(<area> [ROOMS <rooms...>] [RULES <files...>] [RULES_DEPS <targets...>]
#                     [WINDOWS <files...>] [DEPS <targets...>] [SCHEMA <files...>]
#                     [SOURCES <files...>])
# An area builds two static libraries:
# - quillon_<area>_rules from RULES: the area's rules, engines and SQL. It links Qt Core
#   and Sql through quillon_core and the RULES_DEPS (other areas' _rules libraries) only,
#   and is fenced: a widget or src/ui header included by a rule is a build error.
# - quillon_<area> from WINDOWS (and SOURCES, for areas that have not split yet): the
#   windows on top of the rules, linking quillon_ui and DEPS.
# SCHEMA names the area's schema files; they are bundled into every database this program
# creates and applied to existing databases that have not seen them yet. ROOMS names the
# area's rooms (its folders), beneath first: a room includes only itself and the rooms before
# it (quillon_check_sources).
function(quillon_area area)
  cmake_parse_arguments(A "" "" "ROOMS;SOURCES;RULES;RULES_DEPS;WINDOWS;DEPS;SCHEMA" ${ARGN})
  set_property(GLOBAL PROPERTY QUILLON_ROOMS_${area} ${A_ROOMS})
  set(windows ${A_WINDOWS} ${A_SOURCES})
  if(A_RULES)
    add_library(quillon_${area}_rules STATIC ${A_RULES})
    target_include_directories(quillon_${area}_rules PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillon_${area}_rules PUBLIC quillon_core ${A_RULES_DEPS})
    quillon_fence(quillon_${area}_rules)
    quillon_pch(quillon_${area}_rules RULES)
    list(PREPEND A_DEPS quillon_${area}_rules)
  endif()
  if(windows)
    add_library(quillon_${area} STATIC ${windows})
    target_include_directories(quillon_${area} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillon_${area} PUBLIC ${A_DEPS})
    quillon_kind_of(kind ${A_DEPS})
    if(kind STREQUAL "RULES")
      quillon_fence(quillon_${area})
    endif()
    quillon_pch(quillon_${area} ${kind})
  else()
    add_library(quillon_${area} INTERFACE)
    target_include_directories(quillon_${area} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillon_${area} INTERFACE ${A_DEPS})
  endif()
  foreach(f IN LISTS A_SCHEMA)
    get_filename_component(abs ${f} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY QUILLON_SCHEMA_FILES ${abs})
  endforeach()
endfunction()

# Generates quillon_schema: every schema file as text, ordered by the subsystem number
# that starts its name (NN_...), and within one subsystem in the order the area's SCHEMA
# list gives: NN_name.sql creates the subsystem's tables, later changes are new files
# NN_2_what.sql, NN_3_what.sql ... listed after it. Applied files are never edited.
function(quillon_schema_bundle)
  get_property(files GLOBAL PROPERTY QUILLON_SCHEMA_FILES)
  set(keyed "")
  set(seq 1000)
  foreach(f IN LISTS files)
    get_filename_component(n ${f} NAME)
    string(REGEX MATCH "^[0-9]+" nn "${n}")
    if(nn STREQUAL "")
      message(FATAL_ERROR "Schema file ${f} does not start with its subsystem number")
    endif()
    math(EXPR nn "${nn} + 1000")
    math(EXPR seq "${seq} + 1")
    list(APPEND keyed "${nn}-${seq}|${f}")
  endforeach()
  list(SORT keyed)
  set(sorted "")
  foreach(k IN LISTS keyed)
    string(REGEX REPLACE "^[^|]*\\|" "" f "${k}")
    list(APPEND sorted ${f})
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/generated/SchemaBundle.cpp)
  string(REPLACE ";" "|" joined "${sorted}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFILES=${joined}" -P ${PROJECT_SOURCE_DIR}/cmake/BundleSchema.cmake
    DEPENDS ${sorted} ${PROJECT_SOURCE_DIR}/cmake/BundleSchema.cmake
    COMMENT "Bundling schema files"
    VERBATIM)
  add_library(quillon_schema STATIC ${out})
  target_link_libraries(quillon_schema PUBLIC quillon_core)
  quillon_fence(quillon_schema)
  quillon_pch(quillon_schema RULES)
endfunction()

# quillon_test(<name> SOURCES <files...> LIBS <targets...>)
# A test program of rules (LIBS are rules libraries only) is fenced like them and links the
# test support without widgets; one that links windows gets the offscreen application,
# recorded message boxes and the window driver.
function(quillon_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  quillon_kind_of(kind ${T_LIBS})
  if(kind STREQUAL "RULES")
    target_link_libraries(test_${name} PRIVATE quillon_testmain_rules ${T_LIBS})
    quillon_fence(test_${name})
  else()
    target_link_libraries(test_${name} PRIVATE quillon_testmain ${T_LIBS})
  endif()
  quillon_pch(test_${name} ${kind}_TESTS)
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# The order of includes and the one definition of each type, checked before anything is built
# (cmake/check/SourceCheck.cpp): an include that climbs (an area including an area built after
# it, core including an area, a room including a room above it) and two types of one name in
# one namespace stop the build with a message. Every area shares the src include folder, so
# the compiler alone would find any header. `areas` are the folders of src in build order; the
# rooms of each come from its quillon_area(ROOMS). The check runs again whenever a file of src
# changes.
set(QUILLON_SOURCE_ORDER ${CMAKE_BINARY_DIR}/source_order.txt)
# The owned facts' tables and the files allowed to name them in SQL.
set(QUILLON_SOURCE_OWNERS ${PROJECT_SOURCE_DIR}/cmake/check/owners.txt)
function(quillon_check_sources)
  set(lines "")
  foreach(area IN LISTS ARGN)
    get_property(rooms GLOBAL PROPERTY QUILLON_ROOMS_${area})
    string(JOIN " " line ${area} ${rooms})
    string(APPEND lines "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${QUILLON_SOURCE_ORDER} CONTENT "${lines}")
  add_executable(quillon_source_check ${PROJECT_SOURCE_DIR}/cmake/check/SourceCheck.cpp)
  set_target_properties(quillon_source_check PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
  # The tests set owned facts up through their owners: with QUILLON_CHECK_TESTS the check also
  # refuses a test's SQL that writes one (but the writes owners.txt names as standing), and runs
  # again when a test changes.
  set(checked_tests "")
  if(QUILLON_CHECK_TESTS)
    list(APPEND checked_tests --owned-facts-in=${PROJECT_SOURCE_DIR}/tests)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp)
    list(APPEND sources ${test_sources})
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/source_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND quillon_source_check ${PROJECT_SOURCE_DIR}/src ${QUILLON_SOURCE_ORDER} ${QUILLON_SOURCE_OWNERS}
            ${checked_tests}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS quillon_source_check ${QUILLON_SOURCE_ORDER} ${QUILLON_SOURCE_OWNERS} ${sources}
    COMMENT "Checking the includes' order, the one definition of each type and inline function, and the owners' tables"
    VERBATIM)
  add_custom_target(quillon_sources_checked DEPENDS ${stamp})
  add_dependencies(quillon_core quillon_sources_checked)
endfunction()
