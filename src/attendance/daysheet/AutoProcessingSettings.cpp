/*
 * Converts the automatic processing settings to and from a small sectioned text and keeps that
 * text in a file encoded in code page 936. One table, groups(), drives both directions: it ties
 * each section name to its rule in the settings and to the choices allowed there, so writer and
 * reader stay in step. The night section has its own lines and is handled apart from the table.
 * Reading changes the settings passed in, so values the text doesn't mention remain as the caller
 * set them, except the night values, which are cleared first.
 */
#include "attendance/daysheet/AutoProcessingSettings.h"

#include "core/CodePage.h"
#include "core/FileReplacement.h"
#include "core/Settings.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <vector>

namespace q::attendance {

// These captions are also the words stored in the file and matched on reading; changing one makes
// lines saved earlier unrecognised.
QString autoChoiceCaption(AutoChoice c)
{
    switch (c) {
    case AutoChoice::Leave:
        return QStringLiteral("不处理");
    case AutoChoice::Normal:
        return QStringLiteral("正常");
    case AutoChoice::Count:
        return QStringLiteral("计数");
    case AutoChoice::Voucher:
        return QStringLiteral("签发调休单");
    }
    return {};
}

QString autoProcessingSettingsPath()
{
    return Settings::dataFile(QStringLiteral("考勤自动处理设置.Ini"));
}

namespace {

using Choices = std::vector<AutoChoice>;

// One option group: its section, the captions it offers in their order on the panel, and
// whether it has an item box.
struct Group
{
    QString section;
    // A pointer to member, so the same table entry reaches the rule in whichever settings object
    // is being written or read.
    AutoRule AutoProcessingSettings::*rule;
    // The first choice doubles as the fallback when writing, so reordering the list changes more
    // than the display.
    Choices choices;
    bool hasItem;
};

// Built once, on the first call. Its order is the order of the sections in the written text; the
// reader finds sections by name and accepts them in another order.
const std::vector<Group>& groups()
{
    using C = AutoChoice;
    static const std::vector<Group> g{
        {QStringLiteral("[平时加班]"),
         &AutoProcessingSettings::weekdayOvertime,
         {C::Leave, C::Voucher, C::Normal, C::Count},
         true},
        {QStringLiteral("[迟到]"), &AutoProcessingSettings::late, {C::Leave, C::Normal, C::Count}, true},
        {QStringLiteral("[早退]"),
         &AutoProcessingSettings::earlyLeave,
         {C::Leave, C::Normal, C::Count},
         true},
        {QStringLiteral("[不正常考勤]"),
         &AutoProcessingSettings::abnormalPunches,
         {C::Leave, C::Normal},
         false},
        {QStringLiteral("[双休日加班]"),
         &AutoProcessingSettings::restDayOvertime,
         {C::Count, C::Normal, C::Leave, C::Voucher},
         true},
        {QStringLiteral("[国定假加班]"),
         &AutoProcessingSettings::holidayOvertime,
         {C::Leave, C::Normal, C::Count},
         true},
        {QStringLiteral("[未考勤]"), &AutoProcessingSettings::noPunch, {C::Leave, C::Normal}, false},
    };
    return g;
}

const QString kNightSection = QStringLiteral("[夜班处理]");
const QString kNightCount = QStringLiteral("夜班计数");
const QString kNightItemsCount = QStringLiteral("考勤项目计数");
const QString kCrLf = QStringLiteral("\r\n");


} // namespace

QString autoProcessingSettingsText(const AutoProcessingSettings& s)
{
    QString out;
    for (const Group& g : groups()) {
        const AutoRule& r = s.*g.rule;
        // A choice the group does not offer is written as the group's first option.
        const bool offered = std::find(g.choices.begin(), g.choices.end(), r.choice) != g.choices.end();
        // For example, 签发调休单 set on the late rule is written as 不处理.
        const AutoChoice c = offered ? r.choice : g.choices.front();
        // The comma is written even without an item, because the reader tells option lines from
        // section lines by it. Weekday overtime counted as "05 加班" becomes the line "计数,05 加班"
        // under its section.
        out += g.section + kCrLf + autoChoiceCaption(c) + u',';
        // An item kept beside another choice is not saved and comes back empty after reading.
        if (g.hasItem && c == AutoChoice::Count)
            out += r.item;
        out += kCrLf;
    }
    out += kNightSection + kCrLf;
    // A switched-off night option is marked by the absence of its line; the list in nightItems is
    // lost with it.
    if (s.nightCount)
        out += kNightCount + u',' + kCrLf;
    if (s.nightItemsCount)
        out += kNightItemsCount + u',' + s.nightItems + kCrLf;
    return out;
}

void applyAutoProcessingSettingsText(const QString& text, AutoProcessingSettings& s)
{
    // Needed because the text holds a line only for options that are on; without the reset an
    // option could never be read as off.
    s.nightCount = false;
    s.nightItemsCount = false;
    s.nightItems.clear();
    QString section;
    for (QString line : text.split(u'\n')) {
        // Together with the split this accepts both CRLF and plain LF line ends.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // An option line always holds a comma and a section line never does, so an item whose
        // name holds a bracket stays the item of its line.
        if (line.contains(u'[') && !line.contains(u',')) {
            section = line;
            continue;
        }
        const QString caption = line.section(u',', 0, 0);
        // Everything after the first comma is the item, commas in its name included.
        const QString rest = line.contains(u',') ? line.section(u',', 1) : QString();
        if (section == kNightSection) {
            if (caption == kNightCount) {
                s.nightCount = true;
            } else if (caption == kNightItemsCount) {
                s.nightItemsCount = true;
                s.nightItems.clear();
                // Empty pieces at the front vanish, since no comma is added while the list is
                // still empty: ",A,,B" becomes "A,,B".
                for (const QString& f : rest.split(u','))
                    s.nightItems += s.nightItems.isEmpty() ? f : u',' + f;
            }
            continue;
        }
        // A line under an unknown section, or before the first one, matches no group and is
        // ignored.
        for (const Group& g : groups()) {
            if (g.section != section)
                continue;
            AutoRule& r = s.*g.rule;
            // The item is taken whatever the caption says, and an empty rest clears the previous
            // item.
            if (g.hasItem)
                r.item = rest;
            // A caption the group does not offer leaves the rule's choice as it was.
            for (AutoChoice c : g.choices)
                if (autoChoiceCaption(c) == caption) {
                    r.choice = c;
                    break;
                }
        }
    }
}

// Returns false with the settings untouched when the file can't be opened, so the caller's values
// stand.
bool readAutoProcessingSettings(const QString& path, AutoProcessingSettings& settings)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder decode(kCodePage936);
    const QString text = decode(f.readAll());
    applyAutoProcessingSettingsText(text, settings);
    return true;
}

// Returns an empty string on success, otherwise a message ready to show, with the system's text
// for the error code from replaceFile.
QString writeAutoProcessingSettings(const QString& path, const AutoProcessingSettings& settings)
{
    QStringEncoder encode(kCodePage936);
    const QByteArray bytes = encode(autoProcessingSettingsText(settings));
    if (const int error = replaceFile(path, bytes); error != 0)
        return QStringLiteral("自动处理设置无法保存：%1").arg(QString::fromLocal8Bit(std::strerror(error)));
    return {};
}

} // namespace q::attendance
