/*
 * Moves base templates between three forms: rows in memory, local .JJM files, and the 模板 column of
 * the table. A fetch copies the stored bytes into a file that is parsed afterwards. A store reads
 * the file and not the rows, so edited rows must go through WriteTemplateFile before
 * StoreTemplateFile. The stored value has one closing byte 0 that the file lacks: it is added on
 * the way in and cut on the way out. Table changes commit only at the end of their success path,
 * and a refusal is a text that is empty on success.
 */
#include "payroll/bonus/BonusTemplates.h"

#include "core/CodePage.h"
#include "core/FileReplacement.h"
#include "core/RowCheck.h"
#include "payroll/structures/RelatedPay.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace q::payroll {

namespace {

// A file that can't be opened gives the same empty array as an empty file, so callers can't tell
// the two apart.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    return replaceFile(path, bytes) == 0;
}

// An empty file becomes a single byte 0, so a stored length of 1 means a template without content.
QByteArray storedBytes(const QString& path)
{
    QByteArray b = readAll(path);
    b.append('\0');
    return b;
}

} // namespace

TemplateContent parseTemplate(const QByteArray& fileBytes)
{
    // Decoding comes before splitting because the second byte of a character in code page 936 can
    // equal the byte of "|", and a split of raw bytes would cut such a character in two.
    QStringDecoder decode(kCodePage936);
    const QString text = decode(fileBytes);
    TemplateContent out;
    for (QString line : text.split(QStringLiteral("\r\n"))) {
        line.remove(QLatin1Char('\n'));
        // A record ends at its first ASCII comma; what follows is a record of its own.
        for (QString record : line.split(QLatin1Char(','))) {
            record = record.trimmed();
            if (record.isEmpty())
                continue;
            QStringList parts = record.split(QLatin1Char('|'));
            // Each cell follows its "|", so "|A|B" splits into an empty part, A and B, and the
            // first part goes. A record without any "|" has nothing left and is skipped.
            parts.removeFirst();
            if (parts.isEmpty())
                continue;
            // Short records are filled up and long ones cut below, so each parsed row has exactly
            // seven cells and can be indexed from 0 to 6 without a check.
            while (parts.size() < kTemplateCells)
                parts << QString();
            out.rows.push_back(parts.mid(0, kTemplateCells));
        }
    }
    out.baseTotal = templateBaseTotal(out.rows);
    return out;
}

Money templateBaseTotal(const std::vector<TemplateRow>& rows)
{
    Money total;
    // value(6) gives an empty string for a row that is too short, so rows from elsewhere than
    // parseTemplate can be summed too.
    for (const TemplateRow& r : rows)
        total += leadingAmount(r.value(6));
    return total;
}

// Both a refusal and a list with no usable rows return empty bytes. Only the refusal text tells
// them apart, so a caller that writes the result must pass `refusal` and test it first.
QByteArray formatTemplate(const std::vector<TemplateRow>& rows, QString* refusal)
{
    QString text;
    for (const TemplateRow& r : rows) {
        if (r.value(0).isEmpty())
            continue; // a row added but never given a person
        if (r.value(6).trimmed().isEmpty()) {
            if (refusal)
                *refusal = r.value(5) + kTemplateBaseMissingTail;
            return {};
        }
        for (int i = 0; i < kTemplateCells; ++i)
            text += QLatin1Char('|') + r.value(i);
        text += QStringLiteral("\r\n");
    }
    if (refusal)
        refusal->clear();
    QStringEncoder encode(kCodePage936);
    return encode(text);
}

QString templateFolder()
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/JJMK");
    QDir().mkpath(dir);
    return dir;
}

QString templateNameRefusal(const QString& name)
{
    if (name.trimmed().isEmpty() || name != name.trimmed())
        return kTemplateNameInvalid;
    // The dot is barred along with the path characters because templateNamesInFolder cuts a file
    // name at its first dot: "a.b" would be listed as "a".
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|.").contains(c))
            return kTemplateNameInvalid;
    return {};
}

QString templateFilePath(const QString& name)
{
    return QDir(templateFolder()).filePath(name + QStringLiteral(".JJM"));
}

QStringList templateNamesInFolder()
{
    QStringList out;
    const QStringList files =
        QDir(templateFolder()).entryList({QStringLiteral("*.JJM")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QString name = f.section(QLatin1Char('.'), 0, 0);
        // "a.JJM" and "a.b.JJM" both give the name "a", so duplicates are dropped.
        if (templateNameRefusal(name).isEmpty() && !out.contains(name))
            out << name;
    }
    return out;
}

TemplateContent ReadTemplateFile(const QString& path)
{
    return parseTemplate(readAll(path));
}

void takeCurrentCategories(Db& db, std::vector<TemplateRow>& rows)
{
    QHash<QString, std::optional<QString>> current; // by staff number; none: no record
    for (TemplateRow& row : rows) {
        const QString staffNo = row.value(4).trimmed();
        // A shorter row is skipped because row[3] below needs the cell to exist.
        if (staffNo.isEmpty() || row.size() < kTemplateCells)
            continue;
        auto it = current.find(staffNo);
        if (it == current.end()) {
            // When several records share a staff number, the one with the lowest ID decides. A
            // missing record is cached as nullopt, so it is not queried again for the next row
            // with that number.
            Query q(db, QStringLiteral("SELECT 员工类别 FROM 员工档案 WHERE 工号 = ? ORDER BY ID"), {staffNo});
            it = current.insert(staffNo, q.next() ? std::optional<QString>(q.str(0)) : std::nullopt);
        }
        if (*it)
            row[3] = **it;
    }
}

QString WriteTemplateFile(const QString& path, const std::vector<TemplateRow>& rows)
{
    QString refusal;
    const QByteArray bytes = formatTemplate(rows, &refusal);
    // The refusal is tested before the write, so a refused save leaves the existing file as it
    // was.
    if (!refusal.isEmpty())
        return refusal;
    if (!writeAll(path, bytes))
        return QStringLiteral("无法写入模板文件 ") + QDir::toNativeSeparators(path);
    return {};
}

bool FetchTemplateFile(Db& db, qint64 id, const QString& path)
{
    Query r(db, QStringLiteral("SELECT 模板 FROM 奖金基数模板 WHERE ID = ?"), {id});
    if (!r.next())
        return false;
    QByteArray bytes = r.value(0).toByteArray();
    // An empty value has no closing byte to cut; it is written as an empty file.
    if (!bytes.isEmpty())
        bytes.chop(1); // the stored value ends with one byte 0
    return writeAll(path, bytes);
}

QString StoreTemplateFile(Db& db, qint64 id, const QString& path)
{
    Transaction t(db);
    // A count of 0 updated rows means that the template's row is gone.
    if (db.exec(QStringLiteral("UPDATE 奖金基数模板 SET 模板 = ? WHERE ID = ?"), {storedBytes(path), id}) ==
        0)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

std::vector<StoredTemplate> listTemplates(Db& db, const QString& deptCode)
{
    std::vector<StoredTemplate> out;
    Query r(db, QStringLiteral("SELECT ID, 模板名称 FROM 奖金基数模板 WHERE 部门 = ? ORDER BY ID"),
            {deptCode});
    while (r.next())
        out.push_back({r.value(0).toLongLong(), r.str(1)});
    return out;
}

TemplateWrite createTemplate(Db& db, const QString& deptCode, const QString& name,
                             const QString& importedFile)
{
    // The name is tested before a path is built from it.
    if (QString r = templateNameRefusal(name); !r.isEmpty())
        return {r};
    const QString target = templateFilePath(name);
    Transaction t(db);
    // The department's names are unique in the table; the lock keeps two users from both
    // passing the test.
    lockTableForNewCodes(db, QStringLiteral("奖金基数模板"));
    if (db.exists(QStringLiteral("SELECT 1 FROM 奖金基数模板 WHERE 部门 = ? AND 模板名称 = ?"),
                  {deptCode, name}))
        return {name + kTemplateNameInUseTail};
    // An existing local file of the name wins, and importedFile is then ignored. The file has to
    // be in place before the insert, which reads its content back through storedBytes.
    if (!QFile::exists(target)) {
        const QByteArray content = importedFile.isEmpty() ? QByteArray() : readAll(importedFile);
        if (!writeAll(target, content))
            return {QStringLiteral("无法写入模板文件 ") + QDir::toNativeSeparators(target)};
    }
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 奖金基数模板 (部门, 模板名称, 模板) VALUES (?, ?, ?)"),
        {deptCode, name, storedBytes(target)});
    t.commit();
    return {QString(), id};
}

QString templateFileOverwriteQuestion(const QString& path)
{
    return QStringLiteral("基数模板") + QDir::toNativeSeparators(path) +
           QStringLiteral("已经存在，是否要覆盖这个文件?");
}

namespace {

// The file of the new name in the way, or empty when the rename may go on.
QString fileInTheWay(const QString& newName, bool replaceFile)
{
    const QString to = templateFilePath(newName);
    return !replaceFile && QFileInfo::exists(to) ? to : QString();
}

// Moves the old name's local file, when there is one, onto the new name's.
QString moveTemplateFile(const QString& oldName, const QString& newName)
{
    const QString to = templateFilePath(newName);
    // An old name that breaks the naming rule never had a local file made from it, so no path is
    // built and there is nothing to move.
    const QString from = templateNameRefusal(oldName).isEmpty() ? templateFilePath(oldName) : QString();
    // Equal paths must leave here, or the removal below would delete the file that is to be kept.
    if (from == to)
        return {};
    // QFile::rename doesn't overwrite an existing file, so the target is removed first. The
    // callers have already asked fileInTheWay whether this is allowed.
    QFile::remove(to);
    if (from.isEmpty() || !QFileInfo::exists(from) || QFile::rename(from, to))
        return {};
    return QStringLiteral("无法把模板文件 %1 改名为 %2")
        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
}

} // namespace

TemplateRename renameTemplate(Db& db, qint64 id, const QString& newName, bool replaceFile)
{
    if (QString r = templateNameRefusal(newName); !r.isEmpty())
        return {r};
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("奖金基数模板"));
    Query r(db, QStringLiteral("SELECT 部门, 模板名称 FROM 奖金基数模板 WHERE ID = ?"), {id});
    if (!r.next())
        return {kRowDeletedByOtherUser};
    const QString dept = r.str(0);
    const QString oldName = r.str(1);
    // The test doesn't leave out the row being renamed, so its own current name is refused as in
    // use too.
    if (db.exists(QStringLiteral("SELECT 1 FROM 奖金基数模板 WHERE 部门 = ? AND 模板名称 = ?"),
                  {dept, newName}))
        return {newName + kTemplateNameInUseTail};
    if (QString inTheWay = fileInTheWay(newName, replaceFile); !inTheWay.isEmpty())
        return {QString(), inTheWay};
    // The new name is committed only after the file has moved; a failed move returns before the
    // commit.
    db.exec(QStringLiteral("UPDATE 奖金基数模板 SET 模板名称 = ? WHERE ID = ?"), {newName, id});
    // The local file follows the name; without one the next fetch writes it from the table.
    if (QString failed = moveTemplateFile(oldName, newName); !failed.isEmpty())
        return {failed};
    t.commit();
    return {};
}

TemplateRename renameTemplateFile(const QString& oldName, const QString& newName, bool replaceFile)
{
    if (QString r = templateNameRefusal(newName); !r.isEmpty())
        return {r};
    if (QString inTheWay = fileInTheWay(newName, replaceFile); !inTheWay.isEmpty())
        return {QString(), inTheWay};
    return {moveTemplateFile(oldName, newName)};
}

// Removes the table row only; a local file of the same name stays in the folder.
QString deleteTemplate(Db& db, qint64 id)
{
    Transaction t(db);
    if (db.exec(QStringLiteral("DELETE FROM 奖金基数模板 WHERE ID = ?"), {id}) == 0)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

QStringList refreshTemplateFolder(Db& db, const QString& deptCode)
{
    QDir dir(templateFolder());
    // All files of the folder go, whatever their extension, so local edits that were not stored
    // are lost with each refresh.
    for (const QString& f : dir.entryList(QDir::Files))
        dir.remove(f);
    Query r(db, QStringLiteral("SELECT 模板名称, 模板 FROM 奖金基数模板 WHERE 部门 = ? ORDER BY ID"),
            {deptCode});
    while (r.next()) {
        QByteArray bytes = r.value(1).toByteArray();
        // The size includes the closing byte 0. One line from formatTemplate already takes nine
        // bytes, seven "|" and CR LF, so a template with a person is above this limit. A name that
        // can't be a file name is skipped as well.
        if (bytes.size() < 8 || !templateNameRefusal(r.str(0)).isEmpty())
            continue; // an empty template gets no file
        bytes.chop(1);
        writeAll(templateFilePath(r.str(0)), bytes);
    }
    return templateNamesInFolder();
}

} // namespace q::payroll
