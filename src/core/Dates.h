#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <string_view>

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
// The number the `count` characters of `s` from `from` write in decimal digits; -1 when one of
// them is no digit. Stored dates and times are read with it in bulk, where a format parser
// costs several times the rest of the work.
int digitsAt(QStringView s, qsizetype from, qsizetype count);
int digitsAt(std::string_view utf8, size_t from, size_t count);
// The date of a day key "YYYYMMDD"; invalid when the text is no such day. Also of its bytes as
// the database gives them (ReadRow::bytes).
QDate dateOfDayKey(QStringView s);
QDate dateOfDayKey(std::string_view utf8);
// The moment a text of the form "YYYY-MM-DD hh:mm:ss" names, in seconds from the start of the
// Julian day count; -1 for a text of any other form or naming no moment. Made for tens of
// thousands of stored times: no date-time object is built.
qint64 momentOfText(QStringView s);
// The same moment as a local date and time; invalid for a text momentOfText does not read.
QDateTime dateTimeOfText(QStringView s);

// A stored time of day. The windows store "hh:mm:ss" (班次设置, 班组时间段设置, 常日班上下班时间设置),
// the rosters, the vouchers and older rows "HH:MM", so every reader of a stored time of day goes
// through these three and both forms mean the same. Taken: hours and minutes of one or two
// digits each ("8:5" is 08:05, as the roster calendar accepts what is typed), optionally followed
// by ":SS", 24-hour, blanks around it ignored; anything else (an empty text, a date in front,
// "24:00", a letter) is no time of day.
// The time, seconds kept; invalid for a text that is no time of day.
QTime timeOfDay(QStringView s);
// Minutes after midnight, seconds cut; -1 for a text that is no time of day. Made for tens of
// thousands of roster times: no time object is built.
int minuteOfDay(QStringView s);
// The time as "HH:MM" (seconds cut); empty for a text that is no time of day.
QString clockText(QStringView s);

} // namespace q
