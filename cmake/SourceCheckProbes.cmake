# Proof that the source check holds: probe targets, never built with the rest, each running the
# check of quillon_check_sources on src with one or two files of cmake/check/probes added at a
# place under src. The test SourceCheck.ClimbingIncludesAndTwiceDefinedTypesStopTheBuild builds
# them (also the inline functions defined twice, the room reaching above through its area's top
# header, SQL naming an owned fact's tables outside its owner's files, also through a constant or
# a statement built in pieces, or reading a guarded column, a header's using-directive, a
# using-directive of another area's namespace and an area's code in a namespace not named after
# its folder) and expects each to
# stop with its message, and the one that only does what is allowed to
# build. A probe is <name>|<file>=<path under src>[,<file>=<path>]|<message> (no message: must
# build).
set(probe_dir ${PROJECT_SOURCE_DIR}/cmake/check/probes)
set(source_probes
  "LaterArea|LaterArea.cpp=payroll/paysheet/ProbeLaterArea.cpp|payroll includes reports/statistics/HeadcountRules.h of reports, an area built after it"
  "EngineIncludesAnArea|EngineIncludesAnArea.cpp=approval/ProbeArea.cpp|approval includes payroll/paysheet/PaySheetRules.h of payroll, an area built after it"
  "CoreIncludesAnArea|CoreIncludesAnArea.cpp=core/ProbeArea.cpp|core includes personnel/settings/EmployeeCategories.h of personnel, an area built after it"
  "RoomAbove|RoomAbove.cpp=attendance/sheetbase/ProbeRoomAbove.cpp|attendance/sheetbase includes attendance/daysheet/AttendanceSheetRules.h of the room daysheet, above it"
  "RelativeRoomAbove|RelativeRoomAbove.cpp=attendance/sheetbase/ProbeRelative.cpp|attendance/sheetbase includes attendance/daysheet/AttendanceSheetRules.h of the room daysheet, above it"
  "SameTypeName|SameTypeName.h=payroll/paysettings/ProbeRow.h,SameTypeName.h=payroll/items/ProbeRow.h|q::payroll::ProbeRow is defined in 2 files"
  "SameInlineFunction|SameInlineFunction.h=payroll/paysettings/ProbeInline.h,SameInlineFunction.h=payroll/items/ProbeInline.h|the inline function q::payroll::probeLeadingNumber is defined in 2 files"
  "RoomAboveThroughTop|RoomAboveThroughTop.cpp=attendance/sheetbase/ProbeThroughTop.cpp,TopHeaderReachesRoom.h=attendance/ProbeTop.h|attendance/sheetbase reaches attendance/daysheet/AttendanceSheetRules.h of the room daysheet, above it, through its area's top header attendance/ProbeTop.h"
  "PayStandardsOutsideOwner|OwnedTableRead.cpp=reports/summaries/ProbeOwnedRead.cpp|an SQL statement names 工资福利待遇, which keeps pay standards, outside its owner's files"
  "CardWrittenOnRecord|OwnedColumnWrite.cpp=personnel/record/ProbeCardWrite.cpp|an SQL statement writes 员工档案.员工卡号, which keeps card holdings"
  "NumberWrittenByBuiltList|OwnedColumnBuiltList.cpp=workflow/hiring/ProbeNumberWrite.cpp|an SQL statement writes 员工档案.工号, which keeps numbers"
  "NumberWrittenByAnotherList|OwnedColumnListMisplaced.cpp=workflow/hiring/ProbeListMisplaced.cpp|an SQL statement writes 员工档案.工号, which keeps numbers"
  "IdentityCopiedOntoTheRecord|OwnedIdentityCopied.cpp=workflow/personnel_desk/ProbeIdentityCopy.cpp|an SQL statement writes 员工档案.身份证号码, which keeps identities"
  "IdentityStagedByBuiltList|OwnedIdentityStagedList.cpp=workflow/hiring/ProbeIdentityStaged.cpp|an SQL statement writes 员工档案Temp.身份证号码, which keeps identities"
  "CardLookedUp|OwnedColumnLookup.cpp=attendance/daysheet/ProbeCardLookup.cpp|an SQL statement finds 员工档案 by 员工卡号, which keeps card holdings"
  "CardsLookedUpByList|OwnedColumnLookupIn.cpp=attendance/daysheet/ProbeCardsIn.cpp|an SQL statement finds 员工档案 by 员工卡号, which keeps card holdings"
  "NumberInWrittenList|OwnedColumnInsertList.cpp=workflow/hiring/ProbeNumberInsert.cpp|an SQL statement writes 员工档案.工号, which keeps numbers"
  "CardJoinedOn|OwnedColumnJoinOn.cpp=attendance/punches/ProbeCardJoin.cpp|an SQL statement finds 员工档案 by 员工卡号, which keeps card holdings"
  "HoldingsTableInAConstant|OwnedTableConstant.cpp=reports/summaries/ProbeConstant.cpp|an SQL statement names 岗位员工new, which keeps post holdings"
  "HoldingsTableInABuiltStatement|OwnedTableBuiltStatement.cpp=reports/summaries/ProbeBuilt.cpp|an SQL statement names 岗位员工new, which keeps post holdings"
  "HoldingsTableJoinedByPlus|OwnedTableJoinedByPlus.cpp=reports/summaries/ProbeJoined.cpp|an SQL statement names 岗位员工new, which keeps post holdings"
  "HolderColumnRead|HolderColumnRead.cpp=workflow/approval_paths/ProbeHolder.cpp|an SQL statement reads 岗位信息new.工号, which keeps post holder column"
  "ContractWrittenByTheEngine|OwnedContractWrite.cpp=approval/ProbeContract.cpp|an SQL statement names 员工合同信息, which keeps contracts"
  "ContractReadByTheRegister|OwnedContractRead.cpp=workflow/contracts/ProbeContract.cpp|an SQL statement names 员工合同信息, which keeps contracts"
  "UsingInHeader|UsingInHeader.h=reports/summaries/ProbeUsing.h|a header opens namespace q::personnel to every file that includes it"
  "UsingAnotherArea|UsingAnotherArea.cpp=workflow/hiring/ProbeUsingArea.cpp|a using-directive opens personnel, the namespace of the area personnel, in code of src/workflow"
  "NamespaceNotItsArea|StrayNamespace.h=attendance/daysheet/ProbeStray.h|the namespace q::att holds code of src/attendance"
  "Allowed|Allowed.cpp=attendance/daysheet/ProbeAllowed.cpp,AllowedHeader.h=attendance/daysheet/ProbeAllowed.h|")
# The tests, checked for their writes of owned facts alone: the same form, each file placed under
# tests, with the probes' own stands lines (probes/TestStands.txt) read beside the owners file.
set(test_probes
  "TestWritesOwnedTable|TestWritesOwnedTable.cpp=tests/payroll/ProbeStandards.cpp|an SQL statement writes 工资福利待遇, which keeps pay standards: a test sets up an owned fact through its owner"
  "TestWritesOwnedColumn|TestWritesOwnedColumn.cpp=tests/personnel/ProbeCard.cpp|tests/personnel/ProbeCard.cpp:9: an SQL statement writes 员工档案.员工卡号, which keeps card holdings"
  "TestWritesFoundByCard|TestWritesFoundByCard.cpp=tests/personnel/ProbeFound.cpp|an SQL statement writes 员工档案 found by 员工卡号, which keeps card holdings"
  "TestStandsNamesNothing|TestStandsNamesNothing.cpp=tests/payroll/ProbeStale.cpp|TestStands.txt:12: the stands line for AMembershipSetUpThroughItsOwner in tests/payroll/ProbeStale.cpp names no write of an owned fact"
  "TestStandsAndReads|TestStandsAndReads.cpp=tests/payroll/ProbeStands.cpp|")
set(probes "")
foreach(probe IN LISTS source_probes)
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 files)
  string(REPLACE "," ";" files "${files}")
  list(TRANSFORM files PREPEND ${probe_dir}/)
  add_custom_target(source_probe_${name}
    COMMAND quillon_source_check ${PROJECT_SOURCE_DIR}/src ${QUILLON_SOURCE_ORDER} ${QUILLON_SOURCE_OWNERS} ${files}
    VERBATIM)
  list(APPEND probes "${probe}")
endforeach()
foreach(probe IN LISTS test_probes)
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 files)
  string(REPLACE "," ";" files "${files}")
  list(TRANSFORM files PREPEND --owned-facts-file=${probe_dir}/)
  add_custom_target(source_probe_${name}
    COMMAND quillon_source_check ${PROJECT_SOURCE_DIR}/src ${QUILLON_SOURCE_ORDER} ${QUILLON_SOURCE_OWNERS}
            --owners=${probe_dir}/TestStands.txt ${files}
    VERBATIM)
  list(APPEND probes "${probe}")
endforeach()
string(REPLACE ";" "^" probes "${probes}")
add_test(NAME SourceCheck.ClimbingIncludesAndTwiceDefinedTypesStopTheBuild
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DPROBES=${probes}"
                 -P ${PROJECT_SOURCE_DIR}/cmake/check/CheckProbes.cmake)
set_tests_properties(SourceCheck.ClimbingIncludesAndTwiceDefinedTypesStopTheBuild PROPERTIES TIMEOUT 300)
# The tests' writes of owned facts checked, on demand (the build checks them too where
# QUILLON_CHECK_TESTS is on): cmake --build build --target quillon_source_check_tests
add_custom_target(quillon_source_check_tests
  COMMAND quillon_source_check ${PROJECT_SOURCE_DIR}/src ${QUILLON_SOURCE_ORDER} ${QUILLON_SOURCE_OWNERS}
          --owned-facts-in=${PROJECT_SOURCE_DIR}/tests
  VERBATIM)
