#pragma once
// The workstation's local stores of the time-clock windows, two SQLite files of the user's
// data directory: "Attendance.Ldf" holds the table Parameters (the serial port and terminal
// number of this workstation's terminal, at most one row), "Attendance.mdf" the table AttData
// (punches read from the terminal; UploadTime stays empty until they are uploaded). Rows of
// AttData are added and marked, never deleted.
//
// Database failures are thrown as DbError.

#include "core/Db.h"

#include <QString>
#include <optional>
#include <vector>

namespace q::attendance {

inline const QString kAttendanceMdfFile = QStringLiteral("Attendance.mdf");
inline const QString kAttendanceLdfFile = QStringLiteral("Attendance.Ldf");

// Creates the files that are missing, and their tables, in `dir`.
void createAttendanceStores(const QString& dir);

struct TerminalParameters
{
    int port = 0;     // 1 = COM1
    int terminal = 0; // 1-255
};

// The stored row, none when the table is empty.
std::optional<TerminalParameters> readTerminalParameters(Db& ldf);
// Replaces the stored row (adds it when there is none).
void saveTerminalParameters(Db& ldf, const TerminalParameters& p);

// A punch of AttData.
struct StoredPunch
{
    qint64 id = 0;
    QString card; // CodeNo
    QString time; // "YYYY-MM-DD hh:mm:ss"
};

// The punches not uploaded yet, in the order they were read.
std::vector<StoredPunch> readPendingPunches(Db& mdf);
// Adds a pending punch; returns its ID.
qint64 storePunch(Db& mdf, const QString& card, const QString& time);

} // namespace q::attendance
