# Files compiled on their own, outside the batches of the unity build: their file-local
# helpers (in an anonymous namespace) share names with another file's of the same target.
# Paths from the project's root.
set(QUILLON_UNITY_ALONE
  src/attendance/items/AttendanceItemWindow.cpp
  src/attendance/daysheet/AttendanceSheetWindow.cpp
  src/attendance/daysheet/AttendanceSheetPanels.cpp
  src/attendance/daysheet/AttendanceSheetGrids.cpp
  src/attendance/daysheet/AutoProcessingSettings.cpp
  src/attendance/punches/CardWindows.cpp
  src/attendance/items/HourBasedWindow.cpp
  src/attendance/setup/MembershipWindow.cpp
  src/attendance/items/PeriodWindow.cpp
  src/attendance/punches/PunchImportWindow.cpp
  src/attendance/approval/SheetApprovalRules.cpp
  src/attendance/approval/SheetApprovalWindow.cpp
  src/attendance/hoursheet/HourSheetRules.cpp
  src/attendance/punches/TerminalWindows.cpp
  src/core/ConnectionString.cpp
  src/organisation/DepartmentCategoryRules.cpp
  src/organisation/DepartmentCategoryWindow.cpp
  src/organisation/PostCategoryWindow.cpp
  src/payroll/disbursement/DisbursementWindow.cpp
  src/payroll/structures/PayAssignmentWindow.cpp
  src/payroll/structures/StructureWindow.cpp
  src/personnel/settings/DocumentTypeWindow.cpp
  src/personnel/record/EmployeeRecordWindow.cpp
  src/personnel/browser/RecordDetailRules.cpp
  src/scheduling/calendar/PersonRosterWindow.cpp
  src/scheduling/plan/PlanWindow.cpp
  src/scheduling/calendar/RosterCalendar.cpp
  src/scheduling/shifts/ShiftWindows.cpp
  src/ui/Desktop.cpp
  tests/core/BulkInsertTest.cpp
  tests/organisation/PostRulesTest.cpp
)
foreach(f IN LISTS QUILLON_UNITY_ALONE)
  # The property lives in the scope of the folder whose CMakeLists.txt adds the file: an area's
  # own folder, above the room the file sits in.
  get_filename_component(dir ${PROJECT_SOURCE_DIR}/${f} DIRECTORY)
  while(NOT EXISTS ${dir}/CMakeLists.txt)
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
  set_source_files_properties(${PROJECT_SOURCE_DIR}/${f} DIRECTORY ${dir}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
