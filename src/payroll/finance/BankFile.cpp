#include "payroll/finance/BankFile.h"

#include "core/CodePage.h"
#include "core/FileReplacement.h"
#include "core/Money.h"
#include "core/Pictures.h"
#include "shell/FileToWrite.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q::payroll {

BankLayout readBankLayout(Db& db, qint64 bankId)
{
    Query r(db,
            QStringLiteral(
                "SELECT 银行, 头文件格式, 分隔符, 合并生成, 置顶, 保留小数, 头金额格式, 日期格式, 头后缀,"
                " 数据格式, 数据分隔符, 金额格式, 数据保留小数, 数据后缀, 总数格式"
                " FROM 银行入卡文件格式 WHERE ID = ?"),
            {bankId});
    if (!r.next())
        throw DbError(-1, QStringLiteral("所选银行的文件格式已不存在。"));
    const auto flag = [&](int c) { return !r.isNull(c) && r.integer(c) != 0; };
    BankLayout l;
    l.bank = r.str(0);
    l.headerFormat = r.str(1);
    l.headerSeparator = r.str(2);
    l.oneFile = flag(3);
    l.headerFirst = flag(4);
    l.headerKeepsDecimals = flag(5);
    l.headerAmountPicture = r.str(6);
    l.datePicture = r.str(7);
    l.headerSuffix = r.str(8);
    l.dataFormat = r.str(9);
    l.dataSeparator = r.str(10);
    l.amountPicture = r.str(11);
    l.dataKeepsDecimals = flag(12);
    l.dataSuffix = r.str(13);
    l.countPicture = r.str(14);
    return l;
}

QString bankSuffixRefusal(const BankLayout& layout)
{
    for (const QString& suffix : {layout.headerSuffix, layout.dataSuffix})
        if (suffix.contains(u'/') || suffix.contains(u'\\') || suffix.contains(QStringLiteral("..")))
            return QStringLiteral("文件后缀名“%1”不能含有“/”、“\\”或“..”").arg(suffix);
    return {};
}

QString bankPictureRefusal(const BankLayout& layout)
{
    const struct
    {
        const char* box;
        const QString& picture;
    } boxes[] = {{"头文件的金额位数", layout.headerAmountPicture},
                 {"数据文件的金额位数", layout.amountPicture},
                 {"总数格式", layout.countPicture}};
    for (const auto& b : boxes) {
        const auto other = std::find_if(b.picture.begin(), b.picture.end(), [](QChar c) {
            return c != u'0' && c != u'#' && c != u'.' && c != u',';
        });
        if (other == b.picture.end())
            continue;
        QString refusal =
            QStringLiteral("%1“%2”中的“%3”不能用在数字格式中：数字格式只能由0（一位数字，不足补0）、"
                           "#（一位数字，不足不补）、.（小数点）和,（千位分隔）组成。")
                .arg(QString::fromUtf8(b.box), b.picture, QString(*other));
        // A count of digits typed as the box's label reads: the picture it stands for.
        bool count = false;
        const int digits = b.picture.toInt(&count);
        if (count && digits > 0 && digits <= 30 && b.picture == QString::number(digits))
            refusal += QStringLiteral("要写成%1位数字，请输入%2。").arg(digits).arg(QString(digits, u'0'));
        return refusal;
    }
    return {};
}

namespace {

// An amount of the list as its picture writes it: as listed (or by the picture) when decimals
// are kept, else as a whole number of cents by the picture.
QString amountText(const QString& listed, bool keepDecimals, const QString& picture)
{
    const std::optional<Money> m = Money::parse(listed.trimmed());
    if (!m)
        throw std::invalid_argument(QStringLiteral("金额“%1”不是有效的金额。").arg(listed).toStdString());
    if (keepDecimals)
        return picture.isEmpty() ? listed : formatNumber(*m, picture);
    const qint64 cents = fixed::round(m->units(), 2) / (fixed::kScale / 100);
    // The usual picture of a bank, zeros only, is a number padded to its width: the same text
    // formatNumber gives, without reading the picture anew for each of thousands of lines.
    if (cents >= 0 && !picture.isEmpty() &&
        std::all_of(picture.begin(), picture.end(), [](QChar c) { return c == u'0'; }))
        return QString::number(cents).rightJustified(picture.size(), u'0');
    return formatNumber(cents, picture);
}

} // namespace

QStringList formatTokens(const QString& format, const QString& separator)
{
    if (separator.isEmpty())
        return {format};
    return format.split(separator, Qt::KeepEmptyParts);
}

bool dataFormatHoldsData(const BankLayout& layout)
{
    const QStringList tokens = formatTokens(layout.dataFormat, layout.dataSeparator);
    return std::any_of(tokens.begin(), tokens.end(), [](const QString& t) {
        return t == QStringLiteral("卡号") || t == QStringLiteral("姓名") || t == QStringLiteral("金额") ||
               t == QStringLiteral("身份证");
    });
}

QString noDataTokenRefusal(const BankLayout& layout)
{
    return QStringLiteral("银行“%1”的数据格式“%2”按数据分隔符“%3”分开后没有“卡号”、“姓名”、“金额”或“身份证”，"
                          "每行只会写这段文字，文件没有生成。请先在银行入卡文件格式设置中改正数据格式。")
        .arg(layout.bank, layout.dataFormat, layout.dataSeparator);
}

QString firstNonGbk(const QString& text)
{
    return firstOutsideGbk(text);
}

namespace {

// The refusal for the first text of the lines that GBK cannot encode: an employee's value names
// the employee, the field and the character; else it is the layout's own text.
QString nonGbkRefusal(const BankLayout& layout, const CardList& list)
{
    const QStringList tokens = formatTokens(layout.dataFormat, layout.dataSeparator);
    const auto uses = [&](const char* token) { return tokens.contains(QString::fromUtf8(token)); };
    struct Field
    {
        const char* token;
        const char* label;
        const QString& value;
    };
    for (const CardPayment& row : list.rows) {
        const Field fields[] = {
            {"姓名", "姓名", row.name}, {"卡号", "卡号", row.cardNo}, {"身份证", "身份证号码", row.idNumber}};
        for (const Field& f : fields) {
            if (!uses(f.token))
                continue;
            if (const QString c = firstNonGbk(f.value); !c.isEmpty())
                return QStringLiteral("员工%1的%2“%3”中的“%4”不能用银行文件的GBK编码写入，文件没有生成。"
                                      "请改用银行能读的字后再生成。")
                    .arg(row.staffNo.isEmpty() ? row.name : row.staffNo + u' ' + row.name,
                         QString::fromUtf8(f.label), f.value, c);
        }
    }
    for (const QString& text :
         {layout.headerFormat, layout.dataFormat, layout.headerSeparator, layout.dataSeparator})
        if (const QString c = firstNonGbk(text); !c.isEmpty())
            return QStringLiteral("银行“%1”的文件格式中的“%2”不能用银行文件的GBK编码写入，文件没有生成。")
                .arg(layout.bank, c);
    return QStringLiteral("银行文件中有GBK编码不能写入的字，文件没有生成。");
}

} // namespace

QString bankHeaderLine(const BankLayout& layout, const CardList& list, const QDate& today)
{
    QStringList values;
    for (const QString& t : formatTokens(layout.headerFormat, layout.headerSeparator)) {
        if (t == QStringLiteral("总数"))
            values << formatNumber(qint64(list.rows.size()), layout.countPicture);
        else if (t == QStringLiteral("日期"))
            values << formatDate(today, layout.datePicture);
        else if (t == QStringLiteral("金额"))
            values << amountText(list.total, layout.headerKeepsDecimals, layout.headerAmountPicture);
        else
            values << t;
    }
    return values.join(layout.headerSeparator);
}

namespace {

// A data line of the row from the data format's tokens, cut once for all rows.
void appendDataLine(QString& out, const BankLayout& layout, const QStringList& tokens, const CardPayment& row)
{
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i > 0)
            out += layout.dataSeparator;
        const QString& t = tokens[i];
        if (t == QStringLiteral("卡号"))
            out += row.cardNo;
        else if (t == QStringLiteral("姓名"))
            out += row.name;
        else if (t == QStringLiteral("金额"))
            out += amountText(row.amount, layout.dataKeepsDecimals, layout.amountPicture);
        else if (t == QStringLiteral("身份证"))
            out += row.idNumber;
        else
            out += t;
    }
}

} // namespace

QString bankDataLine(const BankLayout& layout, const CardPayment& row)
{
    QString line;
    appendDataLine(line, layout, formatTokens(layout.dataFormat, layout.dataSeparator), row);
    return line;
}

std::vector<BankFileOut> bankFiles(const BankLayout& layout, const CardList& list, const QDate& today,
                                   const QString& path)
{
    if (QString refused = bankSuffixRefusal(layout); !refused.isEmpty())
        throw std::invalid_argument(refused.toStdString());
    // A layout saved before its pictures were checked would write wrong amounts.
    if (QString refused = bankPictureRefusal(layout); !refused.isEmpty())
        throw std::invalid_argument((QStringLiteral("银行“%1”的").arg(layout.bank) + refused +
                                     QStringLiteral("文件没有生成。请先在银行入卡文件格式设置中改正。"))
                                        .toStdString());
    if (!dataFormatHoldsData(layout))
        throw std::invalid_argument(noDataTokenRefusal(layout).toStdString());
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const QString folder = path.left(cut);
    const QString name = path.mid(cut);
    // The data lines as one text, every line ended by CR LF, encoded once.
    const QStringList tokens = formatTokens(layout.dataFormat, layout.dataSeparator);
    QString data;
    data.reserve(qsizetype(list.rows.size()) * 64);
    for (const CardPayment& row : list.rows) {
        appendDataLine(data, layout, tokens, row);
        data += QStringLiteral("\r\n");
    }
    const bool header = !layout.headerFormat.isEmpty();
    const QString headerLine =
        header ? bankHeaderLine(layout, list, today) + QStringLiteral("\r\n") : QString();
    // A file that pays a wrong name is refused whole: every character must be one GBK has, by
    // the table the file is then written with.
    if (!firstOutsideGbk(headerLine + data).isEmpty())
        throw std::invalid_argument(nonGbkRefusal(layout, list).toStdString());
    std::vector<BankFileOut> files;
    if (layout.oneFile) {
        const QString all = !header ? data : layout.headerFirst ? headerLine + data : data + headerLine;
        files.push_back({folder + name + layout.dataSuffix, toGbk(all)});
    } else {
        if (header)
            files.push_back({folder + QStringLiteral("D") + name + layout.headerSuffix, toGbk(headerLine)});
        files.push_back({folder + name + layout.dataSuffix, toGbk(data)});
    }
    return files;
}

QString folderMissing(const QString& folder)
{
    return QStringLiteral("文件夹“%1”不存在，请重新设置生成的文件存放路径。").arg(folder);
}

QString folderNotWritable(const QString& folder)
{
    return QStringLiteral("文件夹“%1”不能写入文件，请重新设置生成的文件存放路径。").arg(folder);
}

int writeToDisk(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        at += n;
        left -= n;
    }
    // A file system may find the disk full only when the data leave the cache.
    return ::fsync(fd) == 0 ? 0 : errno;
}

BankFileWrite writeBankFiles(const std::vector<BankFileOut>& files,
                             const std::function<bool(const QString& path)>& replaceExisting,
                             DiskWriter write)
{
    BankFileWrite out;
    const auto cannotWrite = [&](const QString& path, int error) {
        out.failure = QStringLiteral("不能写入文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), shell::systemErrorText(error));
        return out;
    };
    // Where each file really goes: a symbolic link is followed to its file, as for every file the
    // program writes, unless another user planted it in a shared folder.
    std::vector<QString> targets;
    for (const BankFileOut& f : files) {
        QString refusal;
        targets.push_back(shell::fileToWrite(f.path, &refusal));
        if (targets.back().isEmpty()) {
            out.failure = refusal;
            return out;
        }
    }
    // The new files, complete, beside their targets, written as every user file is; removed
    // unless they took their places. A file replaced keeps its mode; a new one is the user's alone.
    std::vector<std::unique_ptr<FileReplacement>> pending;
    for (size_t i = 0; i < files.size(); ++i) {
        const BankFileOut& f = files[i];
        const QFileInfo target(targets[i]);
        const QString folder = QDir::toNativeSeparators(target.absolutePath());
        const QFileInfo dir(target.absolutePath());
        if (!dir.isDir()) {
            out.failure = folderMissing(folder);
            return out;
        }
        if (!dir.isWritable()) {
            out.failure = folderNotWritable(folder);
            return out;
        }
        pending.push_back(std::make_unique<FileReplacement>(target.absoluteFilePath(), FileMode::NewOwnerOnly));
        FileReplacement& file = *pending.back();
        if (!file.open())
            return cannotWrite(f.path, file.error());
        // The bytes go in by the temporary's name (through `write`, which tests point at a full
        // disk); the commit puts them on the disk.
        const int fd = ::open(QFile::encodeName(file.path()).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return cannotWrite(f.path, errno);
        int error = write(fd, f.bytes);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            return cannotWrite(f.path, error);
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (QFileInfo::exists(targets[i]) && !replaceExisting(files[i].path))
            return out; // the new files are removed; the old ones stay as they were
    for (size_t i = 0; i < pending.size(); ++i)
        if (!pending[i]->commit())
            return cannotWrite(files[i].path, pending[i]->error());
    out.written = true;
    return out;
}

BankFileWrite writeBankFile(Db& db, qint64 bankId, const CardList& list, const QDate& today,
                            const QString& path,
                            const std::function<bool(const QString& path)>& replaceExisting)
{
    const BankLayout layout = readBankLayout(db, bankId);
    std::vector<BankFileOut> files;
    try {
        files = bankFiles(layout, list, today, path);
    } catch (const std::invalid_argument& e) {
        return {false, QString::fromUtf8(e.what())};
    }
    return writeBankFiles(files, replaceExisting);
}

QByteArray bankFileBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += toGbk(line);
        out += "\r\n";
    }
    return out;
}

} // namespace q::payroll
