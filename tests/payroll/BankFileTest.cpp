// Bank transfer files: a bank's layout and a card list give the exact bytes the bank reads.

#include "PayrollFixture.h"

#include "payroll/finance/BankFile.h"
#include "payroll/finance/BankLayoutRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Checks bank files from layout to disk. bankFiles, bankDataLine and bankHeaderLine turn a layout,
// a card list and a day into paths and GBK bytes; writeBankFiles puts such bytes on disk, asking
// before it replaces a file; writeBankFile does both for a layout stored under a bank. Many tests
// start from layout() and threeCards() and change just the fields they are about, and the fixed
// day keeps the header dates repeatable. The golden cases at the end take the layout, cards and
// expected files from folders.
const QDate kToday(2026, 12, 15);

// The amounts are chosen for their edges: 0.29 times 100 falls just short of 29 in binary floating
// point, so cutting off the rest would give 28, and 0.00 must still fill its picture. The total is
// a text of its own, here the sum of the rows; nothing in this function adds it up.
CardList threeCards()
{
    return {{{QStringLiteral("张三"), QStringLiteral("6222000011112222"), QStringLiteral("86.40"),
              QStringLiteral("110101199001011234")},
             {QStringLiteral("李四"), QStringLiteral("6222000033334444"), QStringLiteral("0.29"), QString()},
             {QStringLiteral("王五"), QStringLiteral("6222000055556666"), QStringLiteral("0.00"), QString()}},
            QStringLiteral("86.69")};
}

// Decimals are not kept in this layout, so amounts are written in hundredths: 86.40 becomes 8640
// and, in the picture 000000, 008640. Fields not set here keep their defaults, and a test that
// leaves oneFile alone gets two files.
BankLayout layout()
{
    BankLayout l;
    l.headerFormat = QStringLiteral("H|总数|日期|金额");
    l.headerSeparator = QStringLiteral("|");
    l.countPicture = QStringLiteral("000000");
    l.datePicture = QStringLiteral("yyyymmdd");
    l.headerAmountPicture = QStringLiteral("0000000000");
    l.dataFormat = QStringLiteral("卡号,姓名,金额");
    l.dataSeparator = QStringLiteral(",");
    l.amountPicture = QStringLiteral("000000");
    l.dataSuffix = QStringLiteral(".txt");
    l.headerSuffix = QStringLiteral(".hdr");
    return l;
}

// Decodes the bytes so that an expected line can be written as plain text; the test of the
// encoding itself compares raw bytes instead.
QString text(const QByteArray& gbk)
{
    QStringDecoder d("GBK");
    return d.decode(gbk);
}

} // namespace

TEST(BankFile, OneFileHoldsTheHeaderAndTheDataLinesInGbkWithCrLf)
{
    BankLayout l = layout();
    l.oneFile = true;
    l.headerFirst = true;
    const auto files = bankFiles(l, threeCards(), kToday, QStringLiteral("/out/pay/202612"));
    ASSERT_EQ(files.size(), 1u);
    // A single file takes the data suffix; the header suffix .hdr plays no part in its name.
    EXPECT_EQ(files[0].path, QStringLiteral("/out/pay/202612.txt"));
    // H is no known token and stays as it is, 总数 becomes the row count 3 as 000003, and 金额 becomes
    // the listed total 86.69 as 8669 filled up to ten digits. Each line ends in CR LF, the last
    // one too.
    const QByteArray expected =
        QStringEncoder("GBK").encode(QStringLiteral("H|000003|20261215|0000008669\r\n"
                                                    "6222000011112222,张三,008640\r\n"
                                                    "6222000033334444,李四,000029\r\n"
                                                    "6222000055556666,王五,000000\r\n"));
    EXPECT_EQ(files[0].bytes, expected);
    // The name is written in GBK: two bytes a character, 张 = D5 C5.
    EXPECT_TRUE(files[0].bytes.contains(QByteArray::fromHex("d5c5c8fd")));

    // With headerFirst off the header line moves behind the data lines, still in the same file.
    l.headerFirst = false;
    EXPECT_TRUE(text(bankFiles(l, threeCards(), kToday, QStringLiteral("x"))[0].bytes)
                    .endsWith(QStringLiteral("000000\r\nH|000003|20261215|0000008669\r\n")));
}

TEST(BankFile, TwoFilesAreTheHeaderFileAndTheDataFile)
{
    // The header file comes first in the list, and its name is the letter D, the base name and the
    // header suffix: pay gives Dpay.hdr. The data file has no such letter.
    const auto files = bankFiles(layout(), threeCards(), kToday, QStringLiteral("/out/pay/"));
    ASSERT_EQ(files.size(), 2u);
    // A path ending in its folder gives an empty base name.
    EXPECT_EQ(files[0].path, QStringLiteral("/out/pay/D.hdr"));
    EXPECT_EQ(text(files[0].bytes), QStringLiteral("H|000003|20261215|0000008669\r\n"));
    EXPECT_EQ(files[1].path, QStringLiteral("/out/pay/.txt"));
    // A list without payments: a zero count, the listed total, and an empty data file.
    const auto empty = bankFiles(layout(), {{}, QStringLiteral("0.00")}, kToday, QStringLiteral("pay"));
    EXPECT_EQ(empty[0].path, QStringLiteral("Dpay.hdr"));
    EXPECT_EQ(text(empty[0].bytes), QStringLiteral("H|000000|20261215|0000000000\r\n"));
    EXPECT_TRUE(empty[1].bytes.isEmpty());
}

TEST(BankFile, TokensAndAmountsFollowTheLayout)
{
    struct Case
    {
        const char* format;
        const char* separator;
        bool keepDecimals;
        const char* picture;
        const char* expected; // the first card's line
    };
    // The separator cuts the format into tokens; a known name is replaced and anything else, such
    // as X, is copied. The picture is applied to hundredths when decimals are not kept and to the
    // amount itself when they are, so 86.40 gives 008640 in one row and 86.40 in another.
    const Case cases[] = {
        {"卡号 X 金额", " ", false, "000000", "6222000011112222 X 008640"},
        {"姓名,,金额", ",", true, "0.00", "张三,,86.40"}, // two separators: an empty token
        {"金额", ",", true, "", "86.40"},                 // as listed
        {"身份证|卡号", "|", false, "0", "110101199001011234|6222000011112222"},
        {" 卡号", "", false, "0", " 卡号"},       // a blank makes it literal
        {"卡号金额", "", false, "0", "卡号金额"}, // no separator: one literal token
    };
    for (const Case& c : cases) {
        BankLayout l = layout();
        l.dataFormat = QString::fromUtf8(c.format);
        l.dataSeparator = QString::fromUtf8(c.separator);
        l.dataKeepsDecimals = c.keepDecimals;
        l.amountPicture = QString::fromUtf8(c.picture);
        EXPECT_EQ(bankDataLine(l, threeCards().rows[0]), QString::fromUtf8(c.expected)) << c.format;
    }
    BankLayout l = layout();
    l.dataKeepsDecimals = true;
    l.amountPicture = QStringLiteral("0.00");
    EXPECT_EQ(bankDataLine(l, threeCards().rows[1]), QStringLiteral("6222000033334444,李四,0.29"));
    // Without a separator the whole format is one token. 总数 is exactly a known name and is filled
    // in, while 卡号金额 above matches none and is copied as text.
    l.headerFormat = QStringLiteral("总数");
    l.headerSeparator.clear();
    EXPECT_EQ(bankHeaderLine(l, threeCards(), kToday), QStringLiteral("000003"));
    // An amount that is no amount stops the file with a message instead of writing a wrong figure.
    CardList bad = threeCards();
    // The second character is the letter O and not a zero. A conversion that stopped at the first
    // bad character would read 8.
    bad.rows[0].amount = QStringLiteral("8O.40");
    EXPECT_THROW(bankFiles(layout(), bad, kToday, QStringLiteral("x")), std::invalid_argument);
}

TEST(BankFile, ASuffixIsAFileNameEndingAndNeverAPath)
{
    struct Case
    {
        const char* headerSuffix;
        const char* dataSuffix;
        const char* refused; // the suffix named by the refusal
    } cases[] = {
        {".hdr", ".txt", nullptr},
        {"", ".tar.gz", nullptr},
        {".hdr", "/../../elsewhere/x.txt", "/../../elsewhere/x.txt"},
        {"\\..\\x.txt", ".txt", "\\..\\x.txt"},
        {".hdr", "_/x", "_/x"},
        {"..", ".txt", ".."}, // with an empty base name: the folder above
    };
    for (const Case& c : cases) {
        BankLayout l = layout();
        l.headerSuffix = QString::fromUtf8(c.headerSuffix);
        l.dataSuffix = QString::fromUtf8(c.dataSuffix);
        // A null here means both suffixes pass; a name such as .tar.gz may have several dots, just
        // not two in a row. A backslash is refused as well, although it is an ordinary character
        // in a file name on the system this test runs on.
        if (!c.refused) {
            EXPECT_EQ(bankSuffixRefusal(l), QString()) << c.dataSuffix;
            continue;
        }
        EXPECT_EQ(bankSuffixRefusal(l),
                  QStringLiteral("文件后缀名“%1”不能含有“/”、“\\”或“..”").arg(QString::fromUtf8(c.refused)));
        // bankFiles checks the suffixes itself and throws, so a caller gets no path that leads out
        // of the chosen folder.
        EXPECT_THROW(bankFiles(l, threeCards(), kToday, QStringLiteral("/out/pay")), std::invalid_argument);
    }
}

// The amount and count boxes hold number pictures: any other character would be copied into
// every amount. The refusal names the box, the text and the character, and reads a count of
// digits typed as the label reads ("金额位数") as the picture it stands for.
TEST(BankFile, APictureHoldsOnlyWhatANumberPictureHas)
{
    // The closing hint comes only with a picture made of a plain number: 12 is answered with
    // twelve zeros and 6 with six, while 0.00元 and the picture ending in a blank get no hint. An
    // empty picture is accepted.
    struct Case
    {
        // A pointer to member lets one loop put the text in whichever of the three boxes the case
        // names, leaving the rest of the layout valid so that the refusal can come from that box
        // alone.
        QString BankLayout::*box;
        const char* picture;
        const char* refused; // empty: accepted
    } cases[] = {
        {&BankLayout::amountPicture, "000000000", ""},
        {&BankLayout::amountPicture, "#,##0.00", ""},
        {&BankLayout::amountPicture, "", ""},
        {&BankLayout::amountPicture, "12",
         "数据文件的金额位数“12”中的“1”不能用在数字格式中：数字格式只能由0（一位数字，不足补0）、#"
         "（一位数字，不足不补）、."
         "（小数点）和,（千位分隔）组成。要写成12位数字，请输入000000000000。"},
        {&BankLayout::amountPicture, "0.00元",
         "数据文件的金额位数“0.00元”中的“元”不能用在数字格式中：数字格式只能由0（一位数字，不足补0）、#"
         "（一位数字，不足不"
         "补）、.（小数点）和,（千位分隔）组成。"},
        {&BankLayout::headerAmountPicture, "000 ",
         "头文件的金额位数“000 ”中的“ "
         "”不能用在数字格式中：数字格式只能由0（一位数字，不足补0）、#（一位数字，不足不补）、."
         "（小数点）和,（千位分隔）组成。"},
        {&BankLayout::countPicture, "6",
         "总数格式“6”中的“6”不能用在数字格式中：数字格式只能由0（一位数字，不足补0）、#"
         "（一位数字，不足不补）、.（小数点）"
         "和,（千位分隔）组成。要写成6位数字，请输入000000。"},
    };
    for (const Case& c : cases) {
        BankLayout l = layout();
        l.*c.box = QString::fromUtf8(c.picture);
        EXPECT_EQ(bankPictureRefusal(l), QString::fromUtf8(c.refused)) << c.picture;
        // bankFiles makes the same check, so a layout that did not come through saving is stopped
        // too.
        if (*c.refused) {
            EXPECT_THROW(bankFiles(l, threeCards(), kToday, QStringLiteral("/out/pay")),
                         std::invalid_argument);
        }
    }
}

TEST(BankFile, AFullDiskIsToldInWordsAndTheOldFileStaysWithNothingLeftBeside)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("pay.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The bytes go to a device that is always full instead of the new file.
    const DiskWriter fullDisk = [](int, const QByteArray& bytes) {
        // The descriptor handed in is ignored and the bytes go to /dev/full, where a write fails
        // for lack of space. The error number then comes from writeToDisk itself, as it would on a
        // disk that is really full.
        const int full = ::open("/dev/full", O_WRONLY);
        const int error = writeToDisk(full, bytes);
        ::close(full);
        return error;
    };
    // The callback agrees to replacing the old file, so the failure can come only from the write.
    const BankFileWrite w = writeBankFiles(
        {{path, QByteArray("new\r\n")}}, [](const QString&) { return true; }, fullDisk);
    EXPECT_FALSE(w.written);
    EXPECT_EQ(w.failure,
              QStringLiteral("不能写入文件“%1”：磁盘空间已满").arg(QDir::toNativeSeparators(path)));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old bytes survive only if the new ones are first written somewhere else and take the
    // file's place once complete. Hidden files are listed below so that a temporary file left
    // behind would show.
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pay.txt")});
}

TEST(BankFile, ALinkIsFollowedToItsFileAndAnotherUsersLinkInASharedFolderIsRefused)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    const auto bytesOf = [](const QString& p) {
        QFile f(p);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // stat follows links, so the mode is that of the file a link leads to. The struct starts
    // zeroed, so a missing file gives mode 0 and not stray bits.
    const auto modeOf = [](const QString& p) {
        struct stat st
        {
        };
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 0777;
    };
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("kept")));
    QFile kept(path("kept/pay.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("old");
    kept.close();
    // These rights are 0640, which is neither the 0600 usual for a temporary file nor the 0644 a
    // new file commonly gets, so the check after writing shows that the old mode was carried over.
    ASSERT_TRUE(kept.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The user's own links in the chosen folder: one to a file he keeps elsewhere, one to a file
    // still to be made.
    ASSERT_TRUE(QFile::link(path("kept/pay.txt"), path("out/pay.txt")));
    // The target of this link does not exist yet, so writing through it has to create
    // kept/Dpay.hdr, and no question about replacing is expected for it.
    ASSERT_TRUE(QFile::link(path("kept/Dpay.hdr"), path("out/Dpay.hdr")));
    QStringList asked;
    const BankFileWrite w = writeBankFiles(
        {{path("out/Dpay.hdr"), QByteArray("H\r\n")}, {path("out/pay.txt"), QByteArray("D\r\n")}},
        [&](const QString& p) {
            asked << p;
            return true;
        });
    ASSERT_TRUE(w.written) << w.failure.toStdString();
    EXPECT_EQ(asked, QStringList{path("out/pay.txt")}); // only the file that was there
    EXPECT_EQ(bytesOf(path("kept/pay.txt")), QByteArray("D\r\n"));
    EXPECT_EQ(bytesOf(path("kept/Dpay.hdr")), QByteArray("H\r\n"));
    EXPECT_EQ(modeOf(path("kept/pay.txt")), 0640u);
    EXPECT_TRUE(QFileInfo(path("out/pay.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("out/Dpay.hdr")).isSymLink());
    EXPECT_EQ(QDir(path("kept")).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing left beside

    // A link another user planted in a folder all may write to is not followed, nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    // 01777 is a folder everybody may write to, with the sticky bit set, as /tmp usually is.
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(path("kept/pay.txt"), path("shared/pay.txt")));
    // lchown changes the owner of the link and not of the file behind it. Giving a file to another
    // user takes root rights, so without them the test fails at this point.
    ASSERT_EQ(::lchown(QFile::encodeName(path("shared/pay.txt")).constData(), 54321, 54321), 0);
    const BankFileWrite trapped =
        writeBankFiles({{path("shared/pay.txt"), QByteArray("X\r\n")}}, [](const QString&) { return true; });
    // The refusal stands although the callback would have agreed to replacing the file.
    EXPECT_FALSE(trapped.written);
    EXPECT_EQ(trapped.failure,
              QStringLiteral("文件是其他用户建立的链接，不能写入：") + path("shared/pay.txt"));
    EXPECT_EQ(bytesOf(path("kept/pay.txt")), QByteArray("D\r\n"));
    EXPECT_TRUE(QFileInfo(path("shared/pay.txt")).isSymLink());
    // System brings broken links and special files into the listing, so whatever was left beside
    // the link would be seen.
    EXPECT_EQ(
        QDir(path("shared")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("pay.txt")});
}

class BankLayoutRules : public PayrollTest
{
};

TEST_F(BankLayoutRules, ASuffixThatWouldLeaveTheFolderIsNeitherSavedNorWritten)
{
    const qint64 id = addBank(db(), QStringLiteral("工商银行"));
    BankLayout l = layout();
    l.dataSuffix = QStringLiteral("/../elsewhere.txt");
    // Saving answers with the very text of bankSuffixRefusal and leaves the row as addBank made
    // it. The table holds this one bank, which is why the queries need no WHERE.
    EXPECT_EQ(saveBankLayout(db(), id, l, stampBank(db(), id)), bankSuffixRefusal(l));
    EXPECT_TRUE(value(QStringLiteral("SELECT 数据后缀 FROM 银行入卡文件格式")).toString().isEmpty());
    // a layout stored before suffixes were checked is refused when the file is written
    sql(QStringLiteral("UPDATE 银行入卡文件格式 SET 数据格式 = '卡号', 数据保留小数 = 1, 数据后缀 = ?"),
        {l.dataSuffix});
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("out")));
    // the chosen folder with an empty base name: "out/" + "/../elsewhere.txt" lies beside it
    const BankFileWrite w =
        writeBankFile(db(), id, threeCards(), kToday, root.filePath(QStringLiteral("out/")),
                      [](const QString&) { return true; });
    EXPECT_FALSE(w.written);
    EXPECT_EQ(w.failure, bankSuffixRefusal(l));
    // Both folders are searched: the joined path would end in root, one level above out, and a
    // file begun in the chosen folder would be in out.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

// "12" typed in 金额位数 is saved by no layout; one stored before the check writes no file (it
// would have written 126450 for 6450.00) and says which bank to correct.
TEST_F(BankLayoutRules, APictureNoNumberHasIsNeitherSavedNorWritten)
{
    const qint64 id = addBank(db(), QStringLiteral("工商银行"));
    BankLayout l = layout();
    l.amountPicture = QStringLiteral("12");
    // The save is refused and the stored picture stays empty; the UPDATE that follows puts 12 in
    // the row directly to get past that check.
    EXPECT_EQ(saveBankLayout(db(), id, l, stampBank(db(), id)), bankPictureRefusal(l));
    EXPECT_TRUE(value(QStringLiteral("SELECT 金额格式 FROM 银行入卡文件格式")).toString().isEmpty());
    sql(QStringLiteral(
        "UPDATE 银行入卡文件格式 SET 数据格式 = '卡号,金额', 数据分隔符 = ',', 数据保留小数 = 0, "
        "金额格式 = '12', 数据后缀 = '.txt'"));
    QTemporaryDir out;
    const BankFileWrite w = writeBankFile(db(), id, threeCards(), kToday, out.filePath(QStringLiteral("pay")),
                                          [](const QString&) { return true; });
    EXPECT_FALSE(w.written);
    l.bank = QStringLiteral("工商银行");
    // The writer puts the picture's refusal inside a longer message that first names the bank and
    // then says that no file was made and where to correct the layout.
    EXPECT_EQ(w.failure, QStringLiteral("银行“工商银行”的") + bankPictureRefusal(l) +
                             QStringLiteral("文件没有生成。请先在银行入卡文件格式设置中改正。"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(BankLayoutRules, ALayoutIsReadFromItsRowWithNullsAsEmptyTexts)
{
    // 保留小数 and 头后缀 are left out of the insert, to be read back as false and as an empty text. The
    // data separator is a single blank, which has to come back untrimmed.
    sql(QStringLiteral(
            "INSERT INTO 银行入卡文件格式 (银行, 头文件格式, 分隔符, 合并生成, 置顶, 数据格式,"
            " 数据分隔符, 金额格式, 数据保留小数, 数据后缀) VALUES (?, ?, ?, 1, 0, ?, ?, ?, 1, ?)"),
        {QStringLiteral("工商银行"), QStringLiteral("总数"), QString(""), QStringLiteral("卡号 金额"),
         QStringLiteral(" "), QStringLiteral("0.00"), QStringLiteral(".txt")});
    const qint64 id = value(QStringLiteral("SELECT MAX(ID) FROM 银行入卡文件格式")).toLongLong();
    const BankLayout l = readBankLayout(db(), id);
    EXPECT_EQ(l.bank, QStringLiteral("工商银行"));
    EXPECT_TRUE(l.oneFile);
    EXPECT_FALSE(l.headerFirst);
    EXPECT_FALSE(l.headerKeepsDecimals); // NULL
    EXPECT_EQ(l.dataSeparator, QStringLiteral(" "));
    EXPECT_TRUE(l.headerSuffix.isEmpty());
    // id is the highest in the table, so id + 1 has no row; reading it must throw and not give an
    // empty layout that looks real.
    EXPECT_THROW(readBankLayout(db(), id + 1), DbError);
}

// ---- golden cases: a folder per case, its case.txt (the layout as column=value lines, the
// card list as tab-separated "card" and "total" lines, the day) and the exact files expected.

namespace {

// The parameter is the name of a case folder, so each folder runs as a test of its own.
class BankFileGolden : public ::testing::TestWithParam<QString>
{
};

// An unreadable file gives a marker instead of no bytes. Otherwise a missing output would pass as
// equal to an expected file that is empty, as the data file of a list without payments is.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST_P(BankFileGolden, TheFilesWrittenAreByteForByteTheExpectedOnes)
{
    const QDir caseDir(QStringLiteral(GOLDEN_BANKFILES_DIR) + u'/' + GetParam());
    const QString text = QString::fromUtf8(fileBytes(caseDir.filePath(QStringLiteral("case.txt"))));
    QHash<QString, QString> v;
    CardList list;
    // Blank lines and lines starting with # are skipped. Lines are cut at LF alone, so a case.txt
    // saved with CR LF would carry a CR into its values.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        // A card line gives name, card number, amount and identity number in that order; value()
        // returns an empty text past the end, so trailing cells may be left off. Other lines are
        // cut at the first = only, so a value may contain that sign itself.
        if (cells[0] == QStringLiteral("card"))
            list.rows.push_back({cells.value(1), cells.value(2), cells.value(3), cells.value(4)});
        else if (cells[0] == QStringLiteral("total"))
            list.total = cells.value(1);
        else
            v.insert(line.section(u'=', 0, 0), line.section(u'=', 1)); // values untrimmed
    }
    // Only the text 1 turns a flag on; a setting missing from case.txt is off.
    const auto flag = [&](const char* c) { return v.value(QString::fromUtf8(c)) == QStringLiteral("1"); };
    BankLayout l;
    l.headerFormat = v.value(QStringLiteral("头文件格式"));
    l.headerSeparator = v.value(QStringLiteral("分隔符"));
    l.oneFile = flag("合并生成");
    l.headerFirst = flag("置顶");
    l.headerKeepsDecimals = flag("保留小数");
    l.headerAmountPicture = v.value(QStringLiteral("头金额格式"));
    l.datePicture = v.value(QStringLiteral("日期格式"));
    l.headerSuffix = v.value(QStringLiteral("头后缀"));
    l.dataFormat = v.value(QStringLiteral("数据格式"));
    l.dataSeparator = v.value(QStringLiteral("数据分隔符"));
    l.amountPicture = v.value(QStringLiteral("金额格式"));
    l.dataKeepsDecimals = flag("数据保留小数");
    l.dataSuffix = v.value(QStringLiteral("数据后缀"));
    l.countPicture = v.value(QStringLiteral("总数格式"));

    QTemporaryDir out;
    const auto files = bankFiles(l, list, QDate::fromString(v.value(QStringLiteral("today")), Qt::ISODate),
                                 out.filePath(QStringLiteral("pay")));
    // The folder is new, so there should be nothing to replace. If a question were asked, the
    // answer No would keep the file from being written and the test would fail.
    const BankFileWrite w = writeBankFiles(files, [](const QString&) { return false; });
    ASSERT_TRUE(w.written) << w.failure.toStdString();
    const QDir expected(caseDir.filePath(QStringLiteral("expected")));
    const QStringList names = expected.entryList(QDir::Files, QDir::Name);
    // The names are compared first, so an extra file fails the case and not just a missing or
    // different one.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names)
        EXPECT_EQ(fileBytes(out.filePath(name)), fileBytes(expected.filePath(name))) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BankFileGolden, ::testing::ValuesIn([] {
        // The folders are listed when the tests are registered, so a new case needs only a new
        // folder. Its name becomes part of the test name, where GoogleTest allows letters, digits
        // and underscores.
        const QStringList dirs =
            QDir(QStringLiteral(GOLDEN_BANKFILES_DIR)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return std::vector<QString>(dirs.begin(), dirs.end());
    }()),
    [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });
