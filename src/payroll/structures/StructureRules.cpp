/*
 * Reads and writes pay structures and their lines, answering each write with a refusal text or an
 * empty string. A write opens a transaction, locks or checks the structure first and then tests
 * what the rules forbid, so the decision rests on the database and not on what a window showed
 * earlier. Use by memberships is found through the structure's code, while lines belong to its ID.
 * Positions in 顺序 count from 1: removing a line closes the gap and saving renumbers the whole
 * list.
 */
#include "payroll/structures/StructureRules.h"

#include "payroll/items/StructureInForce.h"

#include <QDate>
#include <algorithm>
#include <set>

namespace q::payroll {

namespace {

const QString kHeaderTable = QStringLiteral("工资结构");
// structureLines reads these columns by index, from 0 for ID to 11 for 精度, so a column added or
// moved here has to be matched there.
const QString kLineColumns =
    QStringLiteral("ID, 项目编号, 项目名称, 显示项, 应发项, 计税项, 扣项, 参数项, 金额, "
                   "发放日期, 公式, 精度");

int flag(bool on)
{
    return on ? 1 : 0;
}

QVariant money(const Money& m)
{
    return QVariant::fromValue(m);
}

std::optional<QString> codeOf(Db& db, qint64 id)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT 结构编号 FROM 工资结构 WHERE ID = ?"), {id});
    // A missing row and a Null code both come back as no code.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString().trimmed();
}

// Locks the structure's row until the transaction ends, so that line changes of two users on
// one structure run one after the other. Nothing when the structure is gone.
std::optional<QString> lockStructure(Db& db, qint64 id)
{
    // The column is set to itself, so no data changes but the row is locked; a count of 0 means
    // there is no such structure. The code is read after the lock is held.
    if (db.exec(QStringLiteral("UPDATE 工资结构 SET 结构编号 = 结构编号 WHERE ID = ?"), {id}) == 0)
        return std::nullopt;
    return codeOf(db, id);
}

bool inUseByCode(Db& db, const QString& code)
{
    return !structureTextsOf(db, code).isEmpty();
}

std::optional<Money> wageOf(const QString& typed)
{
    return Money::parse(typed.trimmed());
}

} // namespace

QString structureText(const QString& code, const QString& name)
{
    // Trimming both parts leaves one blank between them, and structureCodeOf cuts at that blank: "
    // A01 " and "Office " become "A01 Office", which gives back A01.
    return code.trimmed() + QLatin1Char(' ') + name.trimmed();
}

QString precisionText(const QString& stored)
{
    const QString s = stored.trimmed();
    if (s == QStringLiteral("元"))
        return QStringLiteral("元【0】");
    if (s == QStringLiteral("角"))
        return QStringLiteral("角【0.0】");
    return QStringLiteral("分【0.00】");
}

QString precisionOf(const QString& shown)
{
    // The first character is enough for both forms: "角" and "角【0.0】" each give 角, so a stored unit
    // survives the trip through precisionText and back.
    const QString unit = shown.trimmed().left(1);
    if (unit == QStringLiteral("元") || unit == QStringLiteral("角"))
        return unit;
    return QStringLiteral("分");
}

QString payDayText(int day)
{
    if (day <= 0)
        return {};
    const QString n = QString::number(day);
    return n + (n.size() == 1 ? QStringLiteral("  日") : QStringLiteral(" 日"));
}

int payDayOf(const QString& shown)
{
    const int day = shown.trimmed().section(QLatin1Char(' '), 0, 0).toInt();
    // "5  日" gives 5. Text without a leading number gives 0 from toInt, and 32 is out of range and
    // gives 0 too, which saving stores as Null.
    return day >= 1 && day <= 31 ? day : 0;
}

std::vector<PayStructure> payStructures(Db& db, bool withVoided)
{
    std::vector<PayStructure> out;
    Query q(db,
            QStringLiteral(
                "SELECT ID, 结构编号, 结构名称, 说明, 最低工资, 终止日期 FROM 工资结构%1 ORDER BY 结构编号")
                .arg(withVoided ? QString() : QStringLiteral(" WHERE 终止日期 IS NULL")));
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1).trimmed(), q.str(2).trimmed(), q.str(3), q.money(4),
                       !q.isNull(5)});
    return out;
}

std::optional<PayStructure> readPayStructure(Db& db, qint64 id)
{
    Query q(
        db,
        QStringLiteral("SELECT ID, 结构编号, 结构名称, 说明, 最低工资, 终止日期 FROM 工资结构 WHERE ID = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    return PayStructure{
        q.value(0).toLongLong(), q.str(1).trimmed(), q.str(2).trimmed(), q.str(3), q.money(4), !q.isNull(5)};
}

RowStamp stampPayStructure(Db& db, qint64 id)
{
    return stampRow(db, kHeaderTable, {QStringLiteral("ID")}, {id});
}

bool structureInUse(Db& db, qint64 id)
{
    const auto code = codeOf(db, id);
    return code && inUseByCode(db, *code);
}

QString addPayStructure(Db& db, const QString& code, const QString& name, const QString& notes,
                        const QString& minimumWage, qint64* newId)
{
    if (code.trimmed().isEmpty())
        return kStructureCodeEmpty;
    const TypedCode typed = typedCode(
        db, code,
        {QStringLiteral("工资结构编号"), kHeaderTable, QStringLiteral("结构编号"), kStructureCodeBlank});
    if (!typed.ok())
        return typed.refusal;
    const QString& c = typed.code;
    if (name.trimmed().isEmpty())
        return kStructureNameEmpty;
    const auto wage = wageOf(minimumWage);
    if (!wage)
        return kMinimumWageInvalid;
    // The typed text is checked before this point, so the table lock covers just the duplicate
    // test and the insert.
    Transaction t(db);
    lockTableForNewCodes(db, kHeaderTable); // two users adding one code: the second is told
    if (db.exists(QStringLiteral("SELECT 1 FROM 工资结构 WHERE 结构编号 = ?"), {c}))
        return c + kStructureCodeTaken;
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 工资结构 (结构编号, 结构名称, 说明, 最低工资) VALUES (?, ?, ?, ?)"),
        {c, name.trimmed(), nullIfEmpty(notes.trimmed()), money(*wage)});
    t.commit();
    // Handed out after the commit, so the caller gets no ID for a row that was not kept.
    if (newId)
        *newId = id;
    return {};
}

QString changePayStructure(Db& db, qint64 id, const QString& name, const QString& notes,
                           const QString& minimumWage, const RowStamp& loaded)
{
    if (name.trimmed().isEmpty())
        return kStructureNameEmpty;
    const auto wage = wageOf(minimumWage);
    if (!wage)
        return kMinimumWageInvalid;
    Transaction t(db);
    // A row that another user changed after it was loaded is refused here, before the update could
    // overwrite that change.
    if (QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    const auto s = readPayStructure(db, id);
    if (!s)
        return kStructureGone;
    if (s->voided)
        return s->listText() + QStringLiteral("已经作废，不能修改。");
    db.exec(QStringLiteral("UPDATE 工资结构 SET 结构名称 = ?, 说明 = ?, 最低工资 = ? WHERE ID = ?"),
            {name.trimmed(), nullIfEmpty(notes.trimmed()), money(*wage), id});
    // Memberships, and the months they were paid under it, keep showing the structure under its
    // current name.
    const QString text = structureText(s->code, name);
    // Each stored text that carries the code is replaced in the same transaction as the header,
    // for example "A01 Old" by "A01 New". The code in front stays the same, so the link holds.
    for (const QString& old : structureTextsOf(db, s->code))
        renameStructureText(db, old, text);
    t.commit();
    return {};
}

QString voidPayStructure(Db& db, qint64 id)
{
    Transaction t(db);
    if (!lockStructure(db, id))
        return kStructureGone;
    // Voiding a structure a second time matches no row, so the first end date stays, and the call
    // still reports success.
    db.exec(QStringLiteral("UPDATE 工资结构 SET 终止日期 = ? WHERE ID = ? AND 终止日期 IS NULL"),
            {QDate::currentDate(), id});
    t.commit();
    return {};
}

QString deletePayStructure(Db& db, qint64 id)
{
    Transaction t(db);
    const auto code = lockStructure(db, id);
    if (!code)
        return kStructureGone;
    if (inUseByCode(db, *code))
        return *code + kStructureUsedNoDelete;
    // The lines go before their header, so none is left pointing at a structure that no longer
    // exists.
    db.exec(QStringLiteral("DELETE FROM 工资结构明细 WHERE 结构ID = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM 工资结构 WHERE ID = ?"), {id});
    t.commit();
    return {};
}

std::vector<CodeName> unassignedPayItems(Db& db, qint64 structureId)
{
    std::vector<CodeName> out;
    Query q(db,
            QStringLiteral("SELECT 项目编号, 项目名称 FROM 工资项目 WHERE 项目编号 NOT IN "
                           "(SELECT 项目编号 FROM 工资结构明细 WHERE 结构ID = ?) ORDER BY 项目编号"),
            {structureId});
    while (q.next())
        out.push_back({q.str(0).trimmed(), q.str(1).trimmed()});
    return out;
}

std::vector<StructureLine> structureLines(Db& db, qint64 structureId)
{
    std::vector<StructureLine> out;
    // ID as the second key gives lines without a position, or with equal ones, a fixed order.
    Query q(db,
            QStringLiteral("SELECT %1 FROM 工资结构明细 WHERE 结构ID = ? ORDER BY %2, ID")
                .arg(kLineColumns, db.dialect().orderNullsLast(QStringLiteral("顺序"))),
            {structureId});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1).trimmed(), q.str(2).trimmed(), q.boolean(3),
                       q.boolean(4), q.boolean(5), q.boolean(6), q.boolean(7), q.money(8), q.integer(9),
                       q.str(10), precisionOf(q.str(11))});
    return out;
}

QString addStructureLine(Db& db, qint64 structureId, const CodeName& item, int position, qint64* newId)
{
    Transaction t(db);
    const auto code = lockStructure(db, structureId);
    if (!code)
        return kStructureGone;
    // Used without a test, because lockStructure has just found this row and holds it until the
    // transaction ends.
    const auto s = readPayStructure(db, structureId);
    if (s->voided || inUseByCode(db, *code))
        return s->listText() + kStructureUsedNoAdd;
    if (db.exists(QStringLiteral("SELECT 1 FROM 工资结构明细 WHERE 结构ID = ? AND 项目编号 = ?"),
                  {structureId, item.code}))
        return kStructureItemTaken;
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 工资结构明细 (结构ID, 结构编号, 项目编号, 项目名称, 显示项, 应发项, 计税项, 扣项, "
            "参数项, 金额, 顺序) VALUES (?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?)"),
        {structureId, *code, item.code, item.name, money(Money()), position});
    t.commit();
    if (newId)
        *newId = id;
    return {};
}

QString removeStructureLine(Db& db, qint64 structureId, qint64 lineId)
{
    Transaction t(db);
    const auto code = lockStructure(db, structureId);
    if (!code)
        return kStructureGone;
    const auto s = readPayStructure(db, structureId);
    if (s->voided || inUseByCode(db, *code))
        return s->listText() + kStructureUsedNoRemove;
    // An invalid value means that the line is missing; a Null one means that the line exists but
    // has no position.
    const QVariant pos = db.scalar(
        QStringLiteral("SELECT 顺序 FROM 工资结构明细 WHERE ID = ? AND 结构ID = ?"), {lineId, structureId});
    if (!pos.isValid())
        return {}; // already gone: what the user wanted
    db.exec(QStringLiteral("DELETE FROM 工资结构明细 WHERE ID = ?"), {lineId});
    // Removing position 2 of 1, 2, 3, 4 turns 3 into 2 and 4 into 3. A line without a position
    // leaves the others as they are.
    if (!pos.isNull())
        db.exec(QStringLiteral("UPDATE 工资结构明细 SET 顺序 = 顺序 - 1 WHERE 结构ID = ? AND 顺序 > ?"),
                {structureId, pos.toInt()});
    t.commit();
    return {};
}

QString saveStructureLines(Db& db, qint64 structureId, const std::vector<StructureLine>& lines)
{
    Transaction t(db);
    if (!lockStructure(db, structureId))
        return kStructureGone;
    // The IDs are compared as sets, so a changed order passes but a changed membership does not:
    // stored 4, 5, 6 against shown 4, 5 is refused. Without this test a line added by another user
    // would keep an old position among the renumbered ones.
    std::set<qint64> stored, shown;
    for (Query q(db, QStringLiteral("SELECT ID FROM 工资结构明细 WHERE 结构ID = ?"), {structureId});
         q.next();)
        stored.insert(q.value(0).toLongLong());
    for (const StructureLine& l : lines)
        shown.insert(l.id);
    if (stored != shown)
        return kStructureLinesChanged;
    int position = 0;
    // The first line given gets position 1, so the caller's order becomes the stored order. A pay
    // day of 0 is written as Null.
    for (const StructureLine& l : lines)
        db.exec(QStringLiteral(
                    "UPDATE 工资结构明细 SET 显示项 = ?, 应发项 = ?, 计税项 = ?, 扣项 = ?, 参数项 = ?, "
                    "金额 = ?, 发放日期 = ?, 公式 = ?, 精度 = ?, 顺序 = ? WHERE ID = ?"),
                {flag(l.shown), flag(l.gross), flag(l.taxable), flag(l.deduction), flag(l.parameter),
                 money(l.amount), l.payDay > 0 ? QVariant(l.payDay) : QVariant(), nullIfEmpty(l.formula),
                 precisionOf(l.precision), ++position, l.id});
    t.commit();
    return {};
}

QString pasteStructureLines(Db& db, qint64 sourceId, qint64 targetId)
{
    Transaction t(db);
    const auto code = lockStructure(db, targetId);
    if (!code)
        return kStructureGone;
    if (inUseByCode(db, *code))
        return readPayStructure(db, targetId)->listText() + kStructureUsedNoPaste;
    // The copies are new rows with new IDs and carry the target's ID and code, so IDs read from
    // the target before a paste are no longer valid.
    db.exec(QStringLiteral("DELETE FROM 工资结构明细 WHERE 结构ID = ?"), {targetId});
    // The copies keep the source's order and precision, so the target shows them as the source does.
    db.exec(QStringLiteral(
                "INSERT INTO 工资结构明细 (结构ID, 结构编号, 项目编号, 项目名称, 金额, 显示项, 计税项, 扣项, "
                "应发项, 参数项, 发放日期, 公式, 精度, 顺序) "
                "SELECT ?, ?, 项目编号, 项目名称, 金额, 显示项, 计税项, 扣项, 应发项, 参数项, 发放日期, "
                "公式, 精度, 顺序 FROM 工资结构明细 WHERE 结构ID = ?"),
            {targetId, *code, sourceId});
    t.commit();
    return {};
}

} // namespace q::payroll
