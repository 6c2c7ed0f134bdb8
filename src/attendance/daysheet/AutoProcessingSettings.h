#pragma once
// The rules of the automatic processing of unprocessed days, kept between uses of the
// attendance sheet window in the text file 考勤自动处理设置.Ini in the user's data directory.
//
// The file is plain text in code page 936 (written through the GB18030 encoder, which is the
// same bytes for every character code page 936 has and keeps the others), one record a line,
// lines ended by CR LF:
//
//   [平时加班]          a section line, the eight sections always in this order
//   计数,01 事假        the caption of the chosen option, a comma, and for "计数" the item
//   [迟到]              (code, blank, name)
//   正常,
//   ...
//   [夜班处理]          zero, one or two lines: "夜班计数," and
//   考勤项目计数,A,B    "考勤项目计数," followed by the listed items joined by ","
//
// Reading overlays the file on the settings it is given: a group the file does not mention,
// and a line naming an option the group does not have, keep what the settings held. Lines
// before the first section and lines of unknown sections are ignored. A missing file leaves
// the settings as they are; a file that cannot be written is reported by the saving function.

#include <QString>

namespace q::attendance {

// What the processing does with a situation; not every group offers every choice.
enum class AutoChoice : int {
    Leave = 0,   // 不处理
    Normal = 1,  // 正常
    Count = 2,   // 计数: count the group's item
    Voucher = 3, // 签发调休单: issue a compensatory-leave voucher for the overtime hours
};

QString autoChoiceCaption(AutoChoice c);

struct AutoRule
{
    AutoChoice choice = AutoChoice::Leave;
    QString item; // the counted item as "code name"; kept while another choice is selected

    bool operator==(const AutoRule&) const = default;
};

struct AutoProcessingSettings
{
    AutoRule weekdayOvertime;     // [平时加班]   不处理 签发调休单 正常 计数
    AutoRule late;                // [迟到]       不处理 正常 计数
    AutoRule earlyLeave;          // [早退]       不处理 正常 计数
    AutoRule abnormalPunches;     // [不正常考勤] 不处理 正常
    AutoRule restDayOvertime;     // [双休日加班] 计数 正常 不处理 签发调休单
    AutoRule holidayOvertime;     // [国定假加班] 不处理 正常 计数
    AutoRule noPunch;             // [未考勤]     不处理 正常
    bool nightCount = false;      // 夜班计数: add "YB 是夜班"
    bool nightItemsCount = false; // 考勤项目计数: add every item of nightItems
    QString nightItems;           // "code name" entries joined by ","

    bool operator==(const AutoProcessingSettings&) const = default;
};

// Where the window keeps the file: 考勤自动处理设置.Ini in the user's data directory.
QString autoProcessingSettingsPath();

// Overlays the file at `path` on `settings`; false (settings untouched) when there is no
// readable file.
bool readAutoProcessingSettings(const QString& path, AutoProcessingSettings& settings);

// Writes the settings to `path`, replacing the file; the refusal text to show when the file
// cannot be written, empty when done.
QString writeAutoProcessingSettings(const QString& path, const AutoProcessingSettings& settings);

// The file's text for `settings` (what writeAutoProcessingSettings writes, before encoding),
// and the reading of such a text.
QString autoProcessingSettingsText(const AutoProcessingSettings& settings);
void applyAutoProcessingSettingsText(const QString& text, AutoProcessingSettings& settings);

} // namespace q::attendance
