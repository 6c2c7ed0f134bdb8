/*
 * Loads, saves and deletes identity-document types, and converts a birth rule between box texts,
 * its stored form, the grid's sentence and plain numbers. readDocumentType returns a type with a
 * stamp of its row, and a change or a delete compares that stamp inside its own transaction before
 * it writes. Refusals are returned ahead of the first write, so a refused action changes nothing.
 * A rename also updates the tables that store the type by name.
 */
#include "personnel/settings/DocumentTypes.h"

#include "core/Db.h"

#include <cmath>

namespace q::personnel {

namespace {

// read() takes these columns by position, so the two must change together; the callers append
// their own ORDER BY or WHERE.
const QString kSelectTypes = QStringLiteral("SELECT ID, 名称, 长度, 生日验证, 外籍 FROM 证件类型");

DocumentType read(Query& r)
{
    DocumentType t;
    t.id = r.value(0).toLongLong();
    t.name = r.str(1);
    t.length = r.integer(2);
    t.birthRule = r.str(3);
    t.foreign = r.boolean(4);
    return t;
}

// The duplicate test of a name: another type (than id) whose name is the trimmed name.
QString nameRefusal(Db& db, const QString& typed, qint64 id)
{
    // Leaving out the type's own ID lets a change keep its name. A new type passes 0, the value
    // for a type not saved yet.
    if (!db.exists(QStringLiteral("SELECT 1 FROM 证件类型 WHERE 名称 = ? AND ID <> ?"),
                   {typed.trimmed(), id}))
        return {};
    if (id == 0)
        return typed + QStringLiteral("这个证件名称已经设置，请核对");
    return QStringLiteral("证件名称重复，请核对");
}

} // namespace

std::vector<DocumentType> loadDocumentTypes(Db& db)
{
    std::vector<DocumentType> out;
    Query r(db, kSelectTypes + QStringLiteral(" ORDER BY ID"));
    while (r.next())
        out.push_back(read(r));
    return out;
}

std::optional<LoadedDocumentType> readDocumentType(Db& db, qint64 id)
{
    // Stamped before it is read: a change in between makes a later save refuse, never slip by.
    LoadedDocumentType out;
    out.stamp = stampRow(db, QStringLiteral("证件类型"), {QStringLiteral("ID")}, {id});
    Query r(db, kSelectTypes + QStringLiteral(" WHERE ID = ?"), {id});
    // The row can vanish before or after the stamp is taken; in both cases the stamp is dropped
    // with the result.
    if (!r.next())
        return std::nullopt;
    out.type = read(r);
    return out;
}

QString saveDocumentType(Db& db, const LoadedDocumentType* loaded, const DocumentType& t, qint64* id)
{
    if (t.name.trimmed().isEmpty())
        return QStringLiteral("请输入证件名称");
    if (t.length < 0)
        return kNegativeNumberLength;
    const qint64 current = loaded ? loaded->type.id : 0;
    Transaction tr(db);
    // Two saves of one name at once: the second waits and sees the first.
    lockTableAgainstOtherWriters(db, QStringLiteral("证件类型"));
    // Asked only once the lock is held; asked earlier, two saves could both find the name free.
    if (QString refusal = nameRefusal(db, t.name, current); !refusal.isEmpty())
        return refusal;
    qint64 saved = current;
    if (loaded) {
        if (QString refusal = checkEditedRowUnchanged(db, loaded->stamp); !refusal.isEmpty())
            return refusal;
        db.exec(QStringLiteral("UPDATE 证件类型 SET 名称 = ?, 长度 = ?, 生日验证 = ?, 外籍 = ? WHERE ID = ?"),
                {t.name, t.length, t.birthRule, t.foreign, current});
        // Records and staged hires store the type's name: its holders follow a rename, unless
        // another type still carries the old name (then they may be that one's).
        const QString oldName = loaded->type.name;
        // Compared with the blanks kept, because names are stored as typed: adding a trailing
        // blank is a rename too, and the holders must follow it to go on matching.
        if (oldName != t.name &&
            !db.exists(QStringLiteral("SELECT 1 FROM 证件类型 WHERE 名称 = ? AND ID <> ?"), {oldName, current}))
            for (const char* table : {"员工档案", "员工档案Temp"})
                db.exec(QStringLiteral("UPDATE %1 SET 证件名 = ? WHERE 证件名 = ?").arg(QString::fromUtf8(table)),
                        {t.name, oldName});
    } else {
        saved = db.insertReturningId(
            QStringLiteral("INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍) VALUES (?, ?, ?, ?)"),
            {t.name, t.length, t.birthRule, t.foreign});
    }
    tr.commit();
    // Written only after the commit, so a refused or failed save leaves the caller's value alone.
    if (id)
        *id = saved;
    return {};
}

QString deleteDocumentType(Db& db, const LoadedDocumentType& loaded)
{
    Transaction t(db);
    // Checked in the transaction that deletes, so a type changed since it was shown is kept and
    // the user gets the refusal.
    if (QString refusal = checkEditedRowUnchanged(db, loaded.stamp); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("DELETE FROM 证件类型 WHERE ID = ?"), {loaded.type.id});
    t.commit();
    return {};
}

QString leadingNumeral(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype begin = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // A numeral needs at least one digit and takes one point: "1.2.3" gives "1.2", ".5" stays
    // ".5", and "-." gives an empty text.
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    return digits ? text.mid(begin, i - begin) : QString();
}

QString leadingNumberText(const QString& text)
{
    const double v = leadingNumber(text);
    // The test for 0 turns a negative zero into plain "0". With 15 significant digits 123456789
    // stays as it is, where the default of 6 would give "1.23457e+08".
    return QString::number(v == 0 ? 0.0 : v, 'g', 15);
}

QString birthRuleFromBoxes(const QString& start, const QString& count)
{
    return leadingNumberText(start) + QLatin1Char('|') + leadingNumberText(count);
}

BirthRuleParts splitBirthRule(const QString& stored)
{
    // Split at the first bar only: "7|8" gives "7" and "8", while "7|8|9" would give "7" and
    // "8|9".
    const qsizetype bar = stored.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    return {stored.left(bar), stored.mid(bar + 1)};
}

QString birthRuleDisplay(const QString& stored)
{
    // A rule without "|" still gives the sentence, with both places blank.
    const BirthRuleParts p = splitBirthRule(stored);
    return QStringLiteral("从第 ") + p.start + QStringLiteral(" 位开始，长度为 ") + p.count +
           QStringLiteral("字符 ");
}

BirthDatePlace birthDatePlace(const QString& stored)
{
    const BirthRuleParts p = splitBirthRule(stored);
    const double start = leadingNumber(p.start);
    const double count = leadingNumber(p.count);
    // Starts as 0 and 0, which checked() turns down; "7.5|8" leaves it so.
    BirthDatePlace place;
    // A part that is not a whole number checks nothing.
    if (start == std::floor(start) && count == std::floor(count) && std::abs(start) < 1e6 &&
        std::abs(count) < 1e6) {
        // The limits tested above keep the casts within int, since converting a double beyond its
        // range is undefined. Negative starts and other lengths do get through here and are turned
        // down by checked(). "7|8" gives 7 and 8, the characters 7 to 14.
        place.start = static_cast<int>(start);
        place.count = static_cast<int>(count);
    }
    return place;
}

} // namespace q::personnel
