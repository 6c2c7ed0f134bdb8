#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace q {

QString dayKey(const QDate& d);   // "YYYYMMDD"
QString monthKey(const QDate& d); // "YYYYMM"
QString isoDate(const QDate& d);  // "YYYY-MM-DD"
// The operator stamp written into UpdateDate columns: "YYYY/MM/DD HH:mm:SS".
QString updateStamp(const QDateTime& t = QDateTime::currentDateTime());
// The zero date (30 December 1899, 00:00) that stands for "no date".
QDateTime zeroDate();
// Reads "YYYY-MM-DD", "YYYY/MM/DD" or "YYYYMMDD"; invalid otherwise.
QDate parseDate(const QString& s);
QDate fromMonthKey(const QString& yyyymm); // first day of that month
// The moment a text of the form "YYYY-MM-DD hh:mm:ss" names, in seconds from the start of the
// Julian day count; -1 for a text of any other form or naming no moment. Made for tens of
// thousands of stored times: no date-time object is built.
qint64 momentOfText(QStringView s);

} // namespace q
