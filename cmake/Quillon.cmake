# Helpers shared by every area's CMakeLists.

# quillon_area(<area> [RULES <files...>] [RULES_DEPS <targets...>]
#                     [WINDOWS <files...>] [DEPS <targets...>] [SCHEMA <files...>]
#                     [SOURCES <files...>])
# An area builds two static libraries:
# - quillon_<area>_rules from RULES: the area's rules, engines and SQL. It links Qt Core
#   and Sql through quillon_core and the RULES_DEPS (other areas' _rules libraries) only,
#   so a widget header included by a rule is a build error.
# - quillon_<area> from WINDOWS (and SOURCES, for areas that have not split yet): the
#   windows on top of the rules, linking quillon_ui and DEPS.
# SCHEMA names the area's schema files; they are bundled into every database this program
# creates and applied to existing databases that have not seen them yet.
function(quillon_area area)
  cmake_parse_arguments(A "" "" "SOURCES;RULES;RULES_DEPS;WINDOWS;DEPS;SCHEMA" ${ARGN})
  set(windows ${A_WINDOWS} ${A_SOURCES})
  if(A_RULES)
    add_library(quillon_${area}_rules STATIC ${A_RULES})
    target_include_directories(quillon_${area}_rules PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillon_${area}_rules PUBLIC quillon_core ${A_RULES_DEPS})
    list(PREPEND A_DEPS quillon_${area}_rules)
  endif()
  if(windows)
    add_library(quillon_${area} STATIC ${windows})
    target_include_directories(quillon_${area} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillon_${area} PUBLIC ${A_DEPS})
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
endfunction()

# quillon_test(<name> SOURCES <files...> LIBS <targets...>)
function(quillon_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE quillon_testsupport ${T_LIBS})
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
