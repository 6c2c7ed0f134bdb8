#pragma once
// The type combos of the attendance windows: the attendance types the logged-in operator may
// choose (rules: LoadAttendanceGroupList in AttendanceTypeRules.h), as "number name" with the
// type's 考勤ID as item data.

class QComboBox;

namespace q::attendance {

// Clears the combo and fills it; with selectFirst and at least one item the first is chosen
// (its selection change runs as if the user had chosen it), otherwise nothing is chosen.
// Throws DbError.
void LoadAttendanceGroupList(QComboBox* combo, bool selectFirst);

} // namespace q::attendance
