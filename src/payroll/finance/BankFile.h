#pragma once

#include "core/Db.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace q::payroll {

// A bank's layout of its transfer file, one row of 银行入卡文件格式 (NULL texts read as empty,
// a flag is set when not zero).
struct BankLayout
{
    QString bank;
    QString headerFormat, headerSeparator; // header tokens "总数", "日期", "金额"; others literal
    bool oneFile = false;                  // header and data lines in one file
    bool headerFirst = false;              // one file: the header line before the data lines
    bool headerKeepsDecimals = false;      // the total as listed, else in cents
    QString headerAmountPicture, datePicture, headerSuffix;
    QString dataFormat, dataSeparator; // data tokens "卡号", "姓名", "金额", "身份证"; others literal
    QString amountPicture;
    bool dataKeepsDecimals = false;
    QString dataSuffix, countPicture;
};

BankLayout readBankLayout(Db& db, qint64 bankId); // throws DbError when the bank is gone

// A suffix is the end of a file name in the folder the user chose: one that holds a path
// separator or ".." would put the file elsewhere. The refusal of the layout's first such suffix
// (the header's, then the data's), or empty.
QString bankSuffixRefusal(const BankLayout& layout);

// The amount and count boxes ("金额位数", "总数格式") hold number pictures: 0, #, "." and ","
// alone, for another character would be written into every amount as it stands ("12" typed as
// a count of digits gives "126450" for 6450.00). The refusal of the first box with another
// character, naming the box, the text and the character (and, for a count of digits typed, the
// picture of that many digits), or empty. Every picture may be empty.
QString bankPictureRefusal(const BankLayout& layout);

// One card payment of the list a file is written from, its amount as the list shows it
// ("86.40"), and the list's total row.
struct CardPayment
{
    QString name, cardNo, amount, idNumber;
    QString staffNo; // names the employee in a refusal; never written
};
struct CardList
{
    std::vector<CardPayment> rows;
    QString total;
};

// A file to write: where, and its bytes (GBK, every line ending in CR LF).
struct BankFileOut
{
    QString path;
    QByteArray bytes;
};

// The format cut at every separator, exactly (an empty separator: one token).
QStringList formatTokens(const QString& format, const QString& separator);

// Whether the data format, cut at its separator, holds at least one of the data tokens. One
// that holds none writes the same literal text on every line and pays nobody: saving such a
// layout asks first, and writing a file with it is refused (noDataTokenRefusal).
bool dataFormatHoldsData(const BankLayout& layout);
QString noDataTokenRefusal(const BankLayout& layout);
inline const QString kNoDataTokenQuestion = QStringLiteral(
    "数据格式按数据分隔符分开后没有“卡号”、“姓名”、“金额”或“身份证”，每行只会写这段文字。确定这样保存吗？");

// The first character of the text that GBK has no two-byte code for (a whole surrogate pair, or
// "€", which only Microsoft's table gives a single byte), or empty: core's firstOutsideGbk.
QString firstNonGbk(const QString& text);

// The lines of the transfer file. Throws std::invalid_argument with the text to show when an
// amount of the list is not a plain amount.
QString bankHeaderLine(const BankLayout& layout, const CardList& list, const QDate& today);
QString bankDataLine(const BankLayout& layout, const CardPayment& row);

// The files of a list for `path` (a folder, then the base name): one file folder + name + the
// data suffix, or a header file folder + "D" + name + header suffix and the data file. A layout
// without a header format writes no header line (and no header file). Throws
// std::invalid_argument with the text to show when a suffix would leave the folder
// (bankSuffixRefusal), when a picture holds what no number picture holds (bankPictureRefusal,
// with the bank named), when the data format holds no data token (noDataTokenRefusal), or when a
// character GBK cannot encode would be written as "?" (the employee and the character named).
std::vector<BankFileOut> bankFiles(const BankLayout& layout, const CardList& list, const QDate& today,
                                   const QString& path);

// Writes the files so that an existing file of the user's is never lost to a run that fails or
// is called off: the folder must exist and be writable; every file is first written completely
// beside its target, and only then is each existing target offered to `replaceExisting` (Yes
// goes on). When all are answered Yes the new files replace the old ones; otherwise nothing is
// changed. Returns the refusal or failure text to show; empty with `written` set when done, empty
// without it when called off.
// A path that is a symbolic link is written as fileToWrite rules: the file the link points to is
// replaced (keeping its mode) and the link stays; another user's link in a shared folder is refused.
// A failure to write tells the system's reason in the user's words ("磁盘空间已满").
struct BankFileWrite
{
    bool written = false;
    QString failure;
};
// Puts all of `bytes` into the open file `fd` and onto the disk: 0, or the system's error number.
int writeToDisk(int fd, const QByteArray& bytes);
using DiskWriter = int (*)(int fd, const QByteArray& bytes);
BankFileWrite writeBankFiles(const std::vector<BankFileOut>& files,
                             const std::function<bool(const QString& path)>& replaceExisting,
                             DiskWriter write = writeToDisk);
// The payment window's whole run: the bank's layout read (DbError when it is gone), the files of
// the list built for `path` and written as writeBankFiles does; an amount of the list that is no
// amount comes back as the failure, with nothing written.
BankFileWrite writeBankFile(Db& db, qint64 bankId, const CardList& list, const QDate& today,
                            const QString& path,
                            const std::function<bool(const QString& path)>& replaceExisting);
// The refusals of writeBankFiles for the output folder.
QString folderMissing(const QString& folder);
QString folderNotWritable(const QString& folder);

// The lines as a bank reads them: GBK, each line, the last included, ended by CR LF.
QByteArray bankFileBytes(const QStringList& lines);

} // namespace q::payroll
