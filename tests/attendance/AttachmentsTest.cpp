/*
 * Exercises attaching files to a day result, taking them off again and copying one out under a
 * usable name, all against the test database. Where a test attaches something, it first stores a
 * day result, then passes that result's ID and the path of a real temporary file to addAttachment,
 * and looks at the refusal returned or at what was stored. An empty text from addAttachment or
 * deleteAttachment means it was done; any other text is the refusal. The size limit can be passed
 * in, and by itself it comes from a setting.
 */
#include "SheetFixture.h"

#include "attendance/daysheet/Attachments.h"
#include "core/Settings.h"

#include <QFile>
#include <QTemporaryDir>

using namespace q;
using namespace q::attendance;

namespace qt_test {

namespace {

class AttachmentsTest : public SheetTest
{
protected:
    QTemporaryDir dir;
    // Returns the path of a file in dir holding exactly these bytes. The QFile closes on return,
    // so the bytes are written out before a caller reads the path. The open is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Counts the attachments of all days, not of one, so the absolute numbers expected below need
    // a table that starts empty.
    int stored() { return db().scalar("SELECT COUNT(*) FROM 考勤机数据匹配信息附件").toInt(); }
};

} // namespace

TEST_F(AttachmentsTest, AttachmentsComeAndGoWhateverTheStateOfTheSheet)
{
    sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, 提交日期, 审批日期, 审批通过) "
        "VALUES ('00000001', ?, '202406', 1, ?, ?, 1)",
        {group, june, june.addDays(2)});
    const qint64 day = result("E1", {2024, 6, 5}, 0, true);
    const QString path = file("病假证明.pdf", "%PDF");
    // The month's sheet is approved; that stops neither an attachment nor a second of the same name.
    ASSERT_EQ(addAttachment(db(), day, path), QString());
    ASSERT_EQ(addAttachment(db(), day, path), QString());
    const auto list = attachmentsOf(db(), day);
    // ASSERT, because the deletions below index both entries. They go by ID, the name being the
    // same twice.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(deleteAttachment(db(), list[0].id), QString());
    EXPECT_EQ(deleteAttachment(db(), list[1].id), QString());
    EXPECT_EQ(stored(), 0);
}

TEST_F(AttachmentsTest, AFileOverTheLimitIsRefusedBeforeItIsRead)
{
    const qint64 day = result("E1", {2024, 6, 5});
    const QString big = file("big.bin", QByteArray(11, 'x'));
    // Unreadable as well: the size alone refuses it, so nothing was read.
    QFile::setPermissions(big, QFileDevice::WriteOwner);
    EXPECT_EQ(addAttachment(db(), day, big, qint64(10)), attachmentTooLarge(11, 10));
    EXPECT_EQ(stored(), 0);
    // Ten bytes against a limit of ten: the limit itself is still allowed.
    EXPECT_EQ(addAttachment(db(), day, file("fits.bin", QByteArray(10, 'x')), qint64(10)), QString());
    EXPECT_EQ(stored(), 1);
    // 300 KB are 0.29 MB, so the size is shown rounded to one decimal as 31.3, while a whole limit
    // is shown without decimals.
    EXPECT_EQ(attachmentTooLarge(31 * 1024 * 1024 + 300 * 1024, 20 * 1024 * 1024),
              QStringLiteral("该文件有 31.3 MB，附件不能超过 20 MB，附件没有添加。"));
}

TEST_F(AttachmentsTest, TheLimitIsASettingOfWholeMegabytesTwentyUnlessSet)
{
    // A null setting means the key is absent. Blanks around the number are ignored; zero, a
    // negative number, a fraction or a text that is no number gives 20 MB, so "2.5" is not cut to
    // 2.
    const struct
    {
        const char* setting;
        qint64 mb;
    } cases[] = {{nullptr, 20}, {"5", 5}, {" 300 ", 300}, {"0", 20}, {"-4", 20}, {"十", 20}, {"2.5", 20}};
    for (const auto& c : cases) {
        if (c.setting)
            Settings::set(kAttachmentSection, kAttachmentMaxMbKey, QString::fromUtf8(c.setting));
        else
            Settings::remove(kAttachmentSection, kAttachmentMaxMbKey);
        EXPECT_EQ(attachmentSizeLimit(), c.mb * 1024 * 1024) << (c.setting ? c.setting : "unset");
    }
    // The last case leaves "2.5" stored; the key is removed so that it does not outlast the test.
    Settings::remove(kAttachmentSection, kAttachmentMaxMbKey);
}

TEST_F(AttachmentsTest, ALongChineseNameIsCopiedUnderAShortenedNameWithItsExtension)
{
    const QString stem = QString(86, QChar(0x8bc1)); // 86 × "证": 258 bytes, more than a file name holds
    const qint64 day = result("E1", {2024, 6, 5});
    ASSERT_EQ(addAttachment(db(), day, file("scan.pdf", "%PDF-1.4")), QString());
    sql("UPDATE 考勤机数据匹配信息附件 SET 文件名 = ?", {stem + ".pdf"}); // as chosen on another system

    const QString copy = privateCopyOf(db(), attachmentsOf(db(), day).at(0).id);
    ASSERT_FALSE(copy.isEmpty());
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("%PDF-1.4"));
    const QString name = QFileInfo(copy).fileName();
    EXPECT_TRUE(name.endsWith(".pdf")) << name.toStdString();
    // Without ".pdf" the name must be a plain beginning of the stored one: shortened, with nothing
    // replaced.
    EXPECT_TRUE(stem.startsWith(name.chopped(4)));
    EXPECT_LE(name.toUtf8().size(), 200);

    // The names take 254, 215 and 430 bytes in UTF-8, all over the 200 allowed. The last has no
    // extension: its end is checked for a whole emoji, which is two QChars, so a cut between the
    // two would show.
    const struct
    {
        QString stored, extension;
    } names[] = {{QString(250, 'a') + ".txt", ".txt"},
                 {QString(70, QChar(0x8bc1)) + ".docx", ".docx"},
                 {QString(10, QChar(0x8bc1)) + QStringLiteral("😀").repeated(100),
                  QStringLiteral("😀")}}; // no half character
    for (const auto& n : names) {
        const QString safe = sanitizedFileName(n.stored);
        EXPECT_LE(safe.toUtf8().size(), 200) << n.stored.toStdString();
        EXPECT_TRUE(safe.endsWith(n.extension)) << safe.toStdString();
        EXPECT_TRUE(n.stored.startsWith(safe.chopped(n.extension.size()))) << safe.toStdString();
    }
}

TEST_F(AttachmentsTest, AnAttachmentOfADayRemovedMeanwhileIsRefused)
{
    // This ID is taken before the booking below and used after it, like one held by a window still
    // open.
    const qint64 day = result("E1", {2024, 6, 5});
    {
        // Another clerk's hour entry of the day takes the result's place.
        Transaction t(db());
        const RowItemBooking entry{.typeId = group,
                                   .staffNo = QStringLiteral("E1"),
                                   .day = {2024, 6, 5},
                                   .code = QStringLiteral("01"),
                                   .quantity = dec(8),
                                   .unit = QStringLiteral("小时")};
        bookRowItem(db(), entry, {day});
        t.commit();
    }
    EXPECT_EQ(addAttachment(db(), day, file("a.txt", "a")), kDayResultGone);
    EXPECT_EQ(stored(), 0);
}

} // namespace qt_test
