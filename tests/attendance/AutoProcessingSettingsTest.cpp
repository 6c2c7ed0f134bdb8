#include "attendance/daysheet/AutoProcessingSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace q;
using namespace q::attendance;
using C = AutoChoice;

namespace {

std::string show(const AutoProcessingSettings& s)
{
    return autoProcessingSettingsText(s).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toStdString() +
           " items=" + s.nightItems.toStdString() + " night=" + std::to_string(s.nightCount) +
           std::to_string(s.nightItemsCount) + " late.item=" + s.late.item.toStdString() +
           " weekday.item=" + s.weekdayOvertime.item.toStdString();
}

AutoProcessingSettings everyGroupChosen()
{
    AutoProcessingSettings s;
    s.weekdayOvertime = {C::Voucher, QStringLiteral("01 事假")}; // the item is not written
    s.late = {C::Count, QStringLiteral("21 迟到,扣款")};         // a comma inside the name
    s.earlyLeave = {C::Count, QStringLiteral("22 [旧]早退")};    // a bracket inside the name
    s.abnormalPunches = {C::Normal, {}};
    s.restDayOvertime = {C::Count, QStringLiteral("31 双休𠀀加班")}; // beyond code page 936
    s.holidayOvertime = {C::Normal, {}};
    s.noPunch = {C::Normal, {}};
    s.nightCount = true;
    s.nightItemsCount = true;
    s.nightItems = QStringLiteral("41 夜班津贴,42 中班");
    return s;
}

class AutoProcessingSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("考勤自动处理设置.Ini")); }
};

} // namespace

TEST_F(AutoProcessingSettingsTest, WrittenSettingsReadBackAsTheyWere)
{
    AutoProcessingSettings expected = everyGroupChosen();
    expected.weekdayOvertime.item.clear(); // only a counted item is kept
    struct Case
    {
        AutoProcessingSettings written, read;
    } cases[] = {{AutoProcessingSettings{}, AutoProcessingSettings{}}, {everyGroupChosen(), expected}};
    for (const Case& c : cases) {
        ASSERT_EQ(writeAutoProcessingSettings(path(), c.written), QString());
        AutoProcessingSettings read;
        read.late.item = QStringLiteral("before"); // overwritten: the file names the group
        ASSERT_TRUE(readAutoProcessingSettings(path(), read));
        EXPECT_EQ(read, c.read) << show(read) << "\n" << show(c.read);
    }
}

TEST_F(AutoProcessingSettingsTest, TheFileIsCodePage936WithCrLfLines)
{
    AutoProcessingSettings s;
    s.weekdayOvertime = {C::Count, QStringLiteral("01 事假")};
    s.nightCount = true;
    ASSERT_EQ(writeAutoProcessingSettings(path(), s), QString());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // "[平时加班]" CR LF "计数,01 事假" CR LF in code page 936.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("5bc6bdcab1bcd3b0e05d0d0abcc6cafd2c303120cac2bcd90d0a")))
        << bytes.left(26).toHex().toStdString();
    EXPECT_TRUE(
        bytes.endsWith(QByteArray::fromHex("0d0a") + QByteArray("[\xd2\xb9\xb0\xe0\xb4\xa6\xc0\xed]") +
                       QByteArray::fromHex("0d0a") + QByteArray("\xd2\xb9\xb0\xe0\xbc\xc6\xca\xfd,\r\n")));
    EXPECT_EQ(bytes.count("\r\n"), 16); // eight sections, seven options, one night line
    EXPECT_EQ(bytes.count('\n'), 16);
}

TEST_F(AutoProcessingSettingsTest, ReadingOverlaysTheFileOnTheSettingsItIsGiven)
{
    AutoProcessingSettings before;
    before.late = {C::Normal, QStringLiteral("21 迟到")};
    before.noPunch = {C::Normal, {}};
    before.nightCount = true;
    before.nightItemsCount = true;
    before.nightItems = QStringLiteral("41 夜班津贴");

    struct Case
    {
        const char* text;
        std::function<void(AutoProcessingSettings&)> change; // applied to `before`
    } cases[] = {
        // Only weekday overtime named: it changes, the night boxes clear, the rest stays.
        {"[平时加班]\r\n计数,X\r\n",
         [](auto& s) {
             s.weekdayOvertime = {C::Count, "X"};
             s.nightCount = s.nightItemsCount = false;
             s.nightItems.clear();
         }},
        {"", [](auto& s) { s.nightCount = s.nightItemsCount = false, s.nightItems.clear(); }},
        // "正常" with nothing after the comma empties the item box.
        {"[迟到]\n正常,\n[夜班处理]\n夜班计数,\n",
         [](auto& s) { s.late.item.clear(), s.nightItemsCount = false, s.nightItems.clear(); }},
        // A caption the group does not offer selects nothing, but its line still sets the item.
        {"[迟到]\r\n签发调休单,Y\r\n[夜班处理]\r\n考勤项目计数,\r\n",
         [](auto& s) { s.late.item = "Y", s.nightCount = false, s.nightItems.clear(); }},
        {"[夜班处理]\r\n考勤项目计数,A,B\r\n", [](auto& s) { s.nightCount = false, s.nightItems = "A,B"; }},
        // Lines before the first section, unknown sections and a section with extra blanks
        // are ignored; later lines of a section override earlier ones.
        {"正常,\r\n[其他]\r\n正常,\r\n [未考勤]\r\n不处理,\r\n[早退]\r\n计数,A\r\n正常,\r\n",
         [](auto& s) {
             s.earlyLeave = {C::Normal, ""};
             s.nightCount = s.nightItemsCount = false, s.nightItems.clear();
         }},
        // An item holding a comma or a bracket stays whole and stays its line's.
        {"[早退]\r\n计数,22 [旧],早退\r\n[未考勤]\r\n不处理,\r\n",
         [](auto& s) {
             s.earlyLeave = {C::Count, "22 [旧],早退"};
             s.noPunch = {C::Leave, ""};
             s.nightCount = s.nightItemsCount = false, s.nightItems.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AutoProcessingSettings read = before, expected = before;
        applyAutoProcessingSettingsText(QString::fromUtf8(c.text), read);
        c.change(expected);
        EXPECT_EQ(read, expected) << show(read) << "\n" << show(expected);
    }
}

TEST_F(AutoProcessingSettingsTest, AMissingFileLeavesTheSettingsAndAnUnwritableOneIsReported)
{
    AutoProcessingSettings s = everyGroupChosen();
    EXPECT_FALSE(readAutoProcessingSettings(path(), s));
    EXPECT_EQ(s, everyGroupChosen());
    const QString refusal =
        writeAutoProcessingSettings(QDir(dir.path()).filePath(QStringLiteral("无此目录/设置.Ini")), s);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("自动处理设置无法保存："))) << refusal.toStdString();
}
