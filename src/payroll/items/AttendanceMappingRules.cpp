/*
 * Reads, checks and writes the rows that tie attendance quantities to pay items. Adding and
 * changing both require an attendance item first, then run checkMappingFormula, and only then
 * write inside a transaction. A refusal comes back as the text to show, with nothing written; an
 * empty string means the row is stored. A change also needs the stamp that stampAttendanceMapping
 * took of the same row.
 */
#include "payroll/items/AttendanceMappingRules.h"

#include "payroll/formula/Conditions.h"

#include <QRegularExpression>
#include <algorithm>

namespace q::payroll {

namespace {

const QString kMappingTable = QStringLiteral("工资项目对应考勤项目");

// The text after the first `word` of line, up to a further `word` if there is one; no value
// when the line does not hold the word.
std::optional<QString> afterFirst(const QString& line, const QString& word)
{
    const qsizetype at = line.indexOf(word);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + word.size();
    // A second word ends the text, so "if a then b then c" gives " b "; without one, the length -1
    // makes mid() run to the end of the line.
    const qsizetype next = line.indexOf(word, from);
    return line.mid(from, next < 0 ? -1 : next - from);
}

// The word must not run on into a letter: "end" is not found at 0 in "endif", as "i" follows. at
// may equal the text's size but not exceed it, as sliced() requires.
bool startsWord(QStringView text, qsizetype at, QStringView word)
{
    const qsizetype end = at + word.size();
    return text.sliced(at).startsWith(word) && (end >= text.size() || !text[end].isLetter());
}

// The text after an end line's keyword: "endif", "end if" or "end", as lineKind reads them.
QString afterEnd(const QString& keywords)
{
    qsizetype at = 0;
    while (at < keywords.size() && keywords[at].isSpace())
        ++at;
    if (startsWord(keywords, at, u"endif"))
        return keywords.mid(at + 5);
    // Relies on being called for end lines alone: the three characters are skipped unread. For
    // "end if", at becomes 3 and word 4, "if" matches and the text from 6 is empty; for "end x"
    // the result is " x".
    at += 3; // "end"
    qsizetype word = at;
    while (word < keywords.size() && keywords[word].isSpace())
        ++word;
    return keywords.mid(word > at && startsWord(keywords, word, u"if") ? word + 2 : at);
}

} // namespace

std::vector<CodeName> payStructuresInUse(Db& db)
{
    std::vector<CodeName> out;
    Query q(db, QStringLiteral("SELECT 结构编号, 结构名称 FROM 工资结构 WHERE 终止日期 IS NULL ORDER BY ID"));
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

std::vector<CodeName> mappableAttendanceQuantities(Db& db)
{
    std::vector<CodeName> out{kAttendanceDaysQuantity, kAttendanceHoursQuantity};
    Query q(db, QStringLiteral("SELECT 考勤项目编号, 考勤项目 FROM 考勤项目 ORDER BY ID"));
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

std::vector<AttendanceMapping> attendanceMappings(Db& db, const QString& structure, const QString& payItem)
{
    std::vector<AttendanceMapping> out;
    // The values follow the placeholders, pay item before structure, and the columns follow the
    // field order of AttendanceMapping, which is filled by position.
    Query q(db,
            QStringLiteral(
                "SELECT ID, 结构编号, 工资项目编号, 考勤项目编号, 设定公式, 精度 FROM 工资项目对应考勤项目 "
                "WHERE 工资项目编号 = ? AND 结构编号 = ? ORDER BY ID"),
            {payItem, structure});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2), q.str(3), q.str(4), q.str(5)});
    return out;
}

RowStamp stampAttendanceMapping(Db& db, qint64 id)
{
    return stampRow(db, kMappingTable, {QStringLiteral("ID")}, {id});
}

QString checkMappingFormula(const QString& formula)
{
    if (formula.trimmed().isEmpty())
        return kEnterFormula;
    // Keywords are read as the pay formulas read them (lineKind): words at their place, in any
    // letter case, never letters inside a reference, a parameter or a compared text.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    // Lower-casing the whole text first lets the keyword searches below work in any letter case.
    // kinds gets one entry per line, so both lists share an index.
    const QStringList lines = formula.toLower().split(lineBreak);
    std::vector<formula::LineKind> kinds;
    for (const QString& line : lines)
        kinds.push_back(formula::lineKind(line.trimmed()));
    using formula::LineKind;
    // A single condition line is enough to choose the layout check, and this branch returns
    // without looking for personnel parameters.
    if (std::any_of(kinds.begin(), kinds.end(), [](LineKind k) {
            return k == LineKind::Opening || k == LineKind::ElseIf || k == LineKind::End;
        })) {
        int opening = 0, ends = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The kind came from the trimmed line but keywords comes from the untrimmed one, so
            // afterEnd has to skip leading spaces itself.
            const QString keywords = formula::outsideTokens(lines[i]);
            switch (kinds[static_cast<size_t>(i)]) {
            case LineKind::Opening:
            case LineKind::ElseIf: {
                const auto rest = afterFirst(keywords, QStringLiteral("then"));
                if (!rest)
                    return kThenMissing;
                if (!rest->isEmpty())
                    return kNothingAfterThen;
                // An elseif line continues its block and adds nothing: if, elseif, end counts one
                // opening and one end.
                opening += kinds[static_cast<size_t>(i)] == LineKind::Opening ? 1 : 0;
                break;
            }
            case LineKind::End:
                if (!afterEnd(keywords).isEmpty())
                    return kNothingAfterEnd;
                ++ends;
                break;
            default:
                break;
            }
        }
        return opening == ends ? QString() : kIfEndIncomplete;
    }
    // contains() matches anywhere in the text, so {工龄} is refused as well as the bare word.
    static const QStringList personnel = {QStringLiteral("工龄"),   QStringLiteral("司龄"),
                                          QStringLiteral("年龄"),   QStringLiteral("学历"),
                                          QStringLiteral("职称"),   QStringLiteral("试用期内"),
                                          QStringLiteral("按工时"), QStringLiteral("户口类型")};
    for (const QString& p : personnel)
        if (formula.contains(p))
            return kNoPersonnelParameters;
    return {};
}

QString addAttendanceMapping(Db& db, const AttendanceMapping& m, qint64* id)
{
    if (m.attendanceItem.isEmpty())
        return kChooseAttendanceItem;
    if (QString r = checkMappingFormula(m.formula); !r.isEmpty())
        return r;
    Transaction t(db);
    const qint64 newId = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 工资项目对应考勤项目 (结构编号, 工资项目编号, 考勤项目编号, 设定公式, 精度) "
            "VALUES (?, ?, ?, ?, ?)"),
        {m.structure, m.payItem, m.attendanceItem, m.formula, m.precision});
    t.commit();
    // Written after the commit and after the last use of m, since a caller may pass the address of
    // m's own id, as the window does.
    if (id)
        *id = newId;
    return {};
}

QString changeAttendanceMapping(Db& db, const AttendanceMapping& m, const RowStamp& loaded)
{
    if (m.attendanceItem.isEmpty())
        return kChooseAttendanceItem;
    if (QString r = checkMappingFormula(m.formula); !r.isEmpty())
        return r;
    Transaction t(db);
    // The comparison and the update share one transaction; a refusal returns before the UPDATE.
    if (QString r = checkEditedRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    db.exec(QStringLiteral("UPDATE 工资项目对应考勤项目 SET 设定公式 = ?, 精度 = ? WHERE ID = ?"),
            {m.formula, m.precision, m.id});
    t.commit();
    return {};
}

void deleteAttendanceMapping(Db& db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM 工资项目对应考勤项目 WHERE ID = ?"), {id});
}

} // namespace q::payroll
