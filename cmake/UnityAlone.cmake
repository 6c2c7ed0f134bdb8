# Files compiled on their own, outside the batches of the unity build: their file-local
# helpers (in an anonymous namespace) share names with another file's of the same target.
# Paths from the project's root.
set(QUILLON_UNITY_ALONE
  src/attendance/AttendanceItemWindow.cpp
  src/attendance/AttendanceSheetWindow.cpp
  src/attendance/AutoProcessingSettings.cpp
  src/attendance/CardWindows.cpp
  src/attendance/HourBasedWindow.cpp
  src/attendance/MembershipWindow.cpp
  src/attendance/PeriodWindow.cpp
  src/attendance/PunchImportWindow.cpp
  src/attendance/SheetApprovalRules.cpp
  src/attendance/SheetApprovalWindow.cpp
  src/attendance/TerminalWindows.cpp
  src/core/ConnectionString.cpp
  src/organisation/DepartmentCategoryRules.cpp
  src/organisation/DepartmentCategoryWindow.cpp
  src/organisation/PostCategoryWindow.cpp
  src/personnel/DocumentTypeWindow.cpp
  src/personnel/EmployeeRecordWindow.cpp
  src/personnel/RecordDetailRules.cpp
  src/scheduling/PersonRosterWindow.cpp
  src/scheduling/PlanWindow.cpp
  src/scheduling/RosterCalendar.cpp
  src/scheduling/ShiftWindows.cpp
  src/ui/Desktop.cpp
  tests/core/BulkInsertTest.cpp
  tests/organisation/PostRulesTest.cpp
)
foreach(f IN LISTS QUILLON_UNITY_ALONE)
  get_filename_component(dir ${PROJECT_SOURCE_DIR}/${f} DIRECTORY)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/${f} DIRECTORY ${dir}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
