# Proof that the source check holds: probe targets, never built with the rest, each running the
# check of quillon_check_sources on src with one or two files of cmake/check/probes added at a
# place under src. The test SourceCheck.ClimbingIncludesAndTwiceDefinedTypesStopTheBuild builds
# them and expects each to stop with its message, and the one that only does what is allowed to
# build. A probe is <name>|<file>=<path under src>[,<file>=<path>]|<message> (no message: must
# build).
set(probe_dir ${PROJECT_SOURCE_DIR}/cmake/check/probes)
set(source_probes
  "LaterArea|LaterArea.cpp=payroll/paysheet/ProbeLaterArea.cpp|payroll includes reports/statistics/HeadcountRules.h of reports, an area built after it"
  "EngineIncludesAnArea|EngineIncludesAnArea.cpp=approval/ProbeArea.cpp|approval includes payroll/paysheet/PaySheetRules.h of payroll, an area built after it"
  "CoreIncludesAnArea|CoreIncludesAnArea.cpp=core/ProbeArea.cpp|core includes personnel/settings/EmployeeCategories.h of personnel, an area built after it"
  "RoomAbove|RoomAbove.cpp=attendance/sheetbase/ProbeRoomAbove.cpp|attendance/sheetbase includes attendance/daysheet/AttendanceSheetRules.h of the room daysheet, above it"
  "RelativeRoomAbove|RelativeRoomAbove.cpp=attendance/sheetbase/ProbeRelative.cpp|attendance/sheetbase includes attendance/daysheet/AttendanceSheetRules.h of the room daysheet, above it"
  "SameTypeName|SameTypeName.h=payroll/paysettings/ProbeRow.h,SameTypeName.h=attendance/setup/ProbeRow.h|q::ProbeRow is defined in 2 files"
  "Allowed|Allowed.cpp=attendance/daysheet/ProbeAllowed.cpp|")
set(probes "")
foreach(probe IN LISTS source_probes)
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 files)
  string(REPLACE "," ";" files "${files}")
  list(TRANSFORM files PREPEND ${probe_dir}/)
  add_custom_target(source_probe_${name}
    COMMAND quillon_source_check ${PROJECT_SOURCE_DIR}/src ${QUILLON_SOURCE_ORDER} ${files}
    VERBATIM)
  list(APPEND probes "${probe}")
endforeach()
string(REPLACE ";" "^" probes "${probes}")
add_test(NAME SourceCheck.ClimbingIncludesAndTwiceDefinedTypesStopTheBuild
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DPROBES=${probes}"
                 -P ${PROJECT_SOURCE_DIR}/cmake/check/CheckProbes.cmake)
set_tests_properties(SourceCheck.ClimbingIncludesAndTwiceDefinedTypesStopTheBuild PROPERTIES TIMEOUT 300)
