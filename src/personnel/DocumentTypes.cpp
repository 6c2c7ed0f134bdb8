/*
 * Reads and writes identity-document types and converts their birth-date rule between box text,
 * stored text, grid text and numbers. What is typed goes through leadingNumber into the stored
 * form; birthRuleDisplay and birthDatePlace both take that apart again through splitBirthRule. The
 * rule helpers and the name test work on their arguments alone, without the database.
 */
#include "personnel/DocumentTypes.h"

#include "core/Db.h"

#include <cmath>

namespace q {

std::vector<DocumentType> loadDocumentTypes(Db& db)
{
    std::vector<DocumentType> out;
    // The loop reads the columns by position, so their order here must match the indexes 0 to 4.
    Query r(db, QStringLiteral("SELECT ID, 名称, 长度, 生日验证, 外籍 FROM 证件类型 ORDER BY ID"));
    while (r.next()) {
        DocumentType t;
        t.id = r.value(0).toLongLong();
        t.name = r.str(1);
        t.length = r.integer(2);
        t.birthRule = r.str(3);
        t.foreign = r.boolean(4);
        out.push_back(t);
    }
    return out;
}

qint64 saveDocumentType(Db& db, const DocumentType& t)
{
    const QString name = t.name.isNull() ? QStringLiteral("") : t.name;
    if (t.id > 0) {
        db.exec(QStringLiteral("UPDATE 证件类型 SET 名称 = ?, 长度 = ?, 生日验证 = ?, 外籍 = ? WHERE ID = ?"),
                {name, t.length, t.birthRule, t.foreign, t.id});
        return t.id;
    }
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍) VALUES (?, ?, ?, ?)"),
        {name, t.length, t.birthRule, t.foreign});
}

void deleteDocumentType(Db& db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM 证件类型 WHERE ID = ?"), {id});
}

double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype begin = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false, point = false;
    // Takes digits and at most one point, then stops: "1.2.3" gives 1.2 and "1e5" gives 1. A sign
    // or point without a digit counts as no number.
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    return text.mid(begin, i - begin).toDouble();
}

QString leadingNumberText(const QString& text)
{
    const double v = leadingNumber(text);
    // The test on 0 turns a negative zero, as from "-0", into plain "0".
    return QString::number(v == 0 ? 0.0 : v, 'g', 15);
}

QString birthRuleFromBoxes(const QString& start, const QString& count)
{
    return leadingNumberText(start) + QLatin1Char('|') + leadingNumberText(count);
}

BirthRuleParts splitBirthRule(const QString& stored)
{
    const qsizetype bar = stored.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    // Cuts at the first bar: "7|8" has it at index 1 and gives "7" and "8".
    return {stored.left(bar), stored.mid(bar + 1)};
}

QString birthRuleDisplay(const QString& stored)
{
    const BirthRuleParts p = splitBirthRule(stored);
    return QStringLiteral("从第 ") + p.start + QStringLiteral(" 位开始，长度为 ") + p.count +
           QStringLiteral("字符 ");
}

BirthDatePlace birthDatePlace(const QString& stored)
{
    const BirthRuleParts p = splitBirthRule(stored);
    const double start = leadingNumber(p.start);
    const double count = leadingNumber(p.count);
    BirthDatePlace place;
    // A part that is not a whole number checks nothing.
    if (start == std::floor(start) && count == std::floor(count) && std::abs(start) < 1e6 &&
        std::abs(count) < 1e6) {
        // The limit of 1e6 keeps both casts within the range of int. A start of 2.5 leaves both
        // fields at 0, so checked() is false.
        place.start = static_cast<int>(start);
        place.count = static_cast<int>(count);
    }
    return place;
}

QString documentTypeNameRefusal(const QStringList& names, const QString& typed, bool adding, int currentIndex)
{
    const QString wanted = typed.trimmed();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] != wanted)
            continue;
        if (adding)
            return typed + QStringLiteral("这个证件名称已经设置，请核对");
        // A change may keep its own name, so the loop passes the current row and goes on looking
        // for a second one.
        if (i != currentIndex)
            return QStringLiteral("证件名称重复，请核对");
    }
    return {};
}

} // namespace q
