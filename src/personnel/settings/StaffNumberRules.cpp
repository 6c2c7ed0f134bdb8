/*
 * Reads, checks and writes the rules that compose staff numbers from a department text, a rule
 * code, a post text and a zero-padded serial. A rule row holds the option that picks the parts and
 * the mask for the serial; counter rows hang on it by its code, and employee categories join it by
 * carrying that code. Functions that can refuse return a message, and an empty string means the
 * work was done. Edits of existing rules and counter rows need the stamp taken when they were
 * loaded, so load first and pass the loaded value back. The example functions build a sample
 * number without touching the database.
 */
#include "personnel/settings/StaffNumberRules.h"

#include "core/Codes.h"
#include "core/Db.h"
#include "personnel/settings/StaffNumber.h"

#include <utility>

namespace q::personnel {

namespace {

// True for an empty string as well, so checkMask tests for emptiness separately.
bool onlyZeros(const QString& mask)
{
    for (const QChar c : mask)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

const QString kRuleTable = QStringLiteral("员工工号编码规则名称");
const QString kCounterTable = QStringLiteral("员工工号编码规则");

// Returns the refusal text, or an empty string when the mask is usable: "0000" passes, while ""
// and "00x0" are refused.
QString checkMask(const QString& mask)
{
    if (mask.isEmpty() || !onlyZeros(mask))
        return QStringLiteral("请输入流水号位数  提示用0的数量表示");
    return {};
}

// Columns are read by position, so each statement passed in must select the code first and the
// name second.
std::vector<CodeName> readCategories(Db& db, const QString& sql, const std::vector<QVariant>& params)
{
    std::vector<CodeName> out;
    Query r(db, sql, params);
    while (r.next())
        out.push_back({r.str(0), r.str(1)});
    return out;
}

// The text itself, never Null (a null QString binds as NULL).
QString textValue(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// readRule reads these columns by position; change the order in both places together.
const QString kSelectRules =
    QStringLiteral("SELECT ID, 编码类别名称, 类别码, 编码规则, 流水号位数 FROM 员工工号编码规则名称");

// Takes the row the query already stands on. A NULL option becomes 0 and a NULL mask becomes the
// default one, so callers need no NULL handling of their own.
RuleCategory readRule(Query& r)
{
    RuleCategory c;
    c.id = r.value(0).toLongLong();
    c.name = r.str(1);
    c.code = r.str(2);
    c.option = r.isNull(3) ? 0 : r.integer(3);
    c.mask = r.isNull(4) ? kDefaultSerialMask : r.str(4);
    return c;
}

// An empty part is left out of the number, shows the unused marker in its own field and has its
// flag off. With dept "68", no rule and post "28", the number is "6828" followed by serial 8
// formatted by the mask.
StaffNumberExample example(const QString& dept, const QString& rule, const QString& post, const QString& mask)
{
    StaffNumberExample e;
    e.dept = dept.isEmpty() ? kExampleUnused : dept;
    e.rule = rule.isEmpty() ? kExampleUnused : rule;
    e.post = post.isEmpty() ? kExampleUnused : post;
    e.deptOn = !dept.isEmpty();
    e.ruleOn = !rule.isEmpty();
    e.postOn = !post.isEmpty();
    e.serial = formatSerial(8, mask);
    e.number = dept + rule + post + e.serial;
    return e;
}

} // namespace

// The option number is the index into the captions, so their order must agree with the cases in
// checkCounterRow and optionExample. A number outside the options gives a null string.
QString staffNumberOptionCaption(int option)
{
    static const char* const captions[kStaffNumberOptionCount] = {
        "按流水号",
        "按类别码 + 流水号",
        "按类别码 + 岗位类别码 + 流水号",
        "按部门代码 + 流水号",
        "按部门代码 + 岗位类别码 + 流水号",
        "按部门代码 + 类别码 + 岗位类别码 + 流水号",
        "按部门代码 + 类别码 + 流水号",
    };
    return isStaffNumberOption(option) ? QString::fromUtf8(captions[option]) : QString();
}

std::vector<RuleCategory> loadRuleCategories(Db& db)
{
    std::vector<RuleCategory> out;
    Query r(db, kSelectRules + QStringLiteral(" ORDER BY 类别码"));
    while (r.next())
        out.push_back(readRule(r));
    return out;
}

std::optional<LoadedRuleCategory> readRuleCategory(Db& db, qint64 id)
{
    // Stamped before it is read: a change in between makes a later save refuse, never slip by.
    LoadedRuleCategory out;
    out.stamp = stampRow(db, QStringLiteral("员工工号编码规则名称"), {QStringLiteral("ID")}, {id});
    Query r(db, kSelectRules + QStringLiteral(" WHERE ID = ?"), {id});
    // The rule was deleted in the meantime; the stamp is dropped with it.
    if (!r.next())
        return std::nullopt;
    out.rule = readRule(r);
    return out;
}

std::vector<CodeName> postCategoryEntries(Db& db)
{
    return readCategories(
        db, QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY 岗位类别编号"), {});
}

// Free categories are found by NULL, which is why removeRuleMember and deleteRuleCategory write
// NULL and not an empty text.
std::vector<CodeName> unassignedEmployeeCategories(Db& db)
{
    return readCategories(
        db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 WHERE 类别码 IS NULL ORDER BY 类别编号"),
        {});
}

std::vector<CodeName> ruleMembers(Db& db, const QString& ruleCode)
{
    return readCategories(
        db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 WHERE 类别码 = ? ORDER BY 类别编号"),
        {ruleCode});
}

// Checks the typed fields first and opens the transaction once they pass. newId may be null, and
// is written after the commit, so a refusal leaves it untouched.
QString createRuleCategory(Db& db, const RuleCategory& rule, qint64* newId)
{
    if (QString refusal = checkMask(rule.mask); !refusal.isEmpty())
        return refusal;
    if (rule.name.isEmpty())
        return QStringLiteral("请输入名称");
    if (rule.code.trimmed().isEmpty())
        return QStringLiteral("请输入类别码");
    // The code begins the staff numbers the rule draws.
    const TypedCode code =
        typedCode(db, rule.code, {QStringLiteral("类别码"), kRuleTable, QStringLiteral("类别码")});
    // From here on code.code is used in place of rule.code, so the duplicate check, the insert and
    // the default counter agree on one form of the code.
    if (!code.ok())
        return code.refusal;
    if (!isStaffNumberOption(rule.option))
        return QStringLiteral("请选择编号规则");
    Transaction t(db);
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工工号编码规则名称 WHERE 类别码 = ?"), {code.code}))
        return QStringLiteral("类别码“%1”已经设置，请核对").arg(code.code);
    const qint64 id =
        db.insertReturningId(QStringLiteral("INSERT INTO 员工工号编码规则名称 (编码类别名称, 类别码, "
                                            "编码规则, 流水号位数) VALUES (?, ?, ?, ?)"),
                             {rule.name, code.code, rule.option, rule.mask});
    // Options 0 and 1 use neither department nor post, so a single counter row with just the rule
    // code serves them. The other options get their rows through saveCounterRow.
    if (rule.option <= 1)
        ensureDefaultCounter(db, code.code);
    t.commit();
    if (newId)
        *newId = id;
    return {};
}

// Writes the option and the mask; name and code stay as stored, and so do the counter rows.
// changeRuleOption is the one that adapts the counters to a new option.
QString saveRuleCategory(Db& db, const LoadedRuleCategory& loaded, int option, const QString& mask)
{
    if (QString refusal = checkMask(mask); !refusal.isEmpty())
        return refusal;
    if (!isStaffNumberOption(option))
        return QStringLiteral("请选择编号规则");
    Transaction t(db);
    // Compared inside the transaction and before the UPDATE, so a row changed since loading is
    // refused instead of overwritten.
    if (QString refusal = checkEditedRowUnchanged(db, loaded.stamp); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("UPDATE 员工工号编码规则名称 SET 编码规则 = ?, 流水号位数 = ? WHERE ID = ?"),
            {option, mask, loaded.rule.id});
    t.commit();
    return {};
}

// Works by code, not ID, since members and counters refer to the rule by its code. Both are dealt
// with before the rule row itself goes: members are set free, counters are deleted.
void deleteRuleCategory(Db& db, const QString& code)
{
    Batch b(db);
    b.add(QStringLiteral("UPDATE 员工类别 SET 类别码 = NULL WHERE 类别码 = ?"), {code});
    b.add(QStringLiteral("DELETE FROM 员工工号编码规则 WHERE 类别代码 = ?"), {code});
    b.add(QStringLiteral("DELETE FROM 员工工号编码规则名称 WHERE 类别码 = ?"), {code});
    b.run();
}

// A category holds one rule code, so adding it here takes it away from a rule it belonged to
// before.
void addRuleMember(Db& db, const QString& ruleCode, const QString& categoryCode)
{
    db.exec(QStringLiteral("UPDATE 员工类别 SET 类别码 = ? WHERE 类别编号 = ?"), {ruleCode, categoryCode});
}

void removeRuleMember(Db& db, const QString& categoryCode)
{
    db.exec(QStringLiteral("UPDATE 员工类别 SET 类别码 = NULL WHERE 类别编号 = ?"), {categoryCode});
}

// Adds a row when the rule has no counter at all; a row with a department or post counts too, and
// then nothing is inserted. Repeated calls therefore add no second row. The CAST gives the
// parameter a type, which a bare parameter in a select list lacks.
void ensureDefaultCounter(Db& db, const QString& ruleCode)
{
    db.exec(QStringLiteral("INSERT INTO 员工工号编码规则 (类别代码) SELECT CAST(? AS VARCHAR(50))"
                           " WHERE NOT EXISTS (SELECT 1 FROM 员工工号编码规则 WHERE 类别代码 = ?)"),
            {ruleCode, ruleCode});
}

QString changeRuleOption(Db& db, const LoadedRuleCategory& loaded, int option, bool deleteCounters)
{
    const qint64 id = loaded.rule.id;
    const QString& ruleCode = loaded.rule.code;
    Transaction t(db);
    if (QString refusal = checkEditedRowUnchanged(db, loaded.stamp); !refusal.isEmpty())
        return refusal;
    // Must come before ensureDefaultCounter: the other way round, the default row would be deleted
    // again, or not be created because old rows were still there.
    if (deleteCounters)
        db.exec(QStringLiteral("DELETE FROM 员工工号编码规则 WHERE 类别代码 = ?"), {ruleCode});
    db.exec(QStringLiteral("UPDATE 员工工号编码规则名称 SET 编码规则 = ? WHERE ID = ?"), {option, id});
    if (option == 0 || option == 1)
        ensureDefaultCounter(db, ruleCode);
    t.commit();
    return {};
}

std::vector<LoadedCounterRow> loadCounterRows(Db& db, const QString& ruleCode)
{
    const Dialect d = db.dialect();
    // The IDs are collected first and this query ends with its block, so it is no longer open
    // while the rows are stamped and read one by one. The order of the IDs carries over to the
    // result.
    std::vector<qint64> ids;
    {
        Query r(db,
                QStringLiteral("SELECT ID FROM 员工工号编码规则 WHERE 类别代码 = ? ORDER BY %1, %2, ID")
                    .arg(d.orderNullsFirst(QStringLiteral("部门编号")),
                         d.orderNullsFirst(QStringLiteral("岗位类别"))),
                {ruleCode});
        while (r.next())
            ids.push_back(r.value(0).toLongLong());
    }
    // Each row stamped before it is read, as a single row is.
    std::vector<LoadedCounterRow> out;
    for (qint64 id : ids) {
        LoadedCounterRow l;
        l.stamp = stampRow(db, QStringLiteral("员工工号编码规则"), {QStringLiteral("ID")}, {id});
        Query r(db,
                QStringLiteral(
                    "SELECT 部门编号, 部门代码, 岗位类别, 岗位代码 FROM 员工工号编码规则 WHERE ID = ?"),
                {id});
        // A row deleted after the IDs were collected is left out of the list.
        if (!r.next())
            continue;
        l.row = {id, r.str(0), r.str(1), r.str(2), r.str(3)};
        out.push_back(l);
    }
    return out;
}

// A part counts as set when both its picked code and its text are filled. Option 5 with a
// department but no post is refused; options 3 and 6 don't look at the post, and options 0 and 1
// accept any row.
QString checkCounterRow(int option, const CounterRow& row)
{
    const bool hasDept = !row.deptCode.isEmpty() && !row.deptText.isEmpty();
    const bool hasPost = !row.postCategoryCode.isEmpty() && !row.postText.isEmpty();
    switch (option) {
    case 2:
        return hasPost ? QString() : QStringLiteral("请设置岗位代码");
    case 3:
    case 6:
        return hasDept ? QString() : QStringLiteral("请设置部门代码");
    case 4:
    case 5:
        return hasDept && hasPost ? QString() : QStringLiteral("请设置部门代码及岗位代码");
    default:
        return {};
    }
}

// An ID above 0 updates that row, otherwise a new one is inserted. The resulting ID goes to id, if
// given, after the commit.
QString saveCounterRow(Db& db, const QString& ruleCode, int option, const CounterRow& row,
                       const RowStamp& loaded, qint64* id)
{
    if (QString refusal = checkCounterRow(option, row); !refusal.isEmpty())
        return refusal;
    // The texts go into the staff numbers the row draws.
    CounterRow typed = row;
    // The pointers lead into the copy, so the checked form replaces the typed text there and row
    // stays as passed. A blank text is skipped, because not every option needs both.
    for (auto [text, column] : {std::pair{&typed.deptText, QStringLiteral("部门代码")},
                                std::pair{&typed.postText, QStringLiteral("岗位代码")}}) {
        if (text->trimmed().isEmpty())
            continue;
        const TypedCode code = typedCode(db, *text, {column, kCounterTable, column});
        if (!code.ok())
            return code.refusal;
        *text = code.code;
    }
    Transaction t(db);
    // A rule may have one row per department and post category. COALESCE and textValue turn a
    // missing part into '' on both sides; a NULL would equal nothing and let a second row without
    // a post through. The ID test keeps an edited row from matching itself.
    const bool twin =
        db.exists(QStringLiteral("SELECT 1 FROM 员工工号编码规则 WHERE 类别代码 = ? AND ID <> ?"
                                 " AND COALESCE(部门编号, '') = ? AND COALESCE(岗位类别, '') = ?"),
                  {textValue(ruleCode), row.id, textValue(row.deptCode), textValue(row.postCategoryCode)});
    if (twin)
        return QStringLiteral("这个部门及岗位类别的编码规则已经设置，请核对");
    // A new row has no stored state to compare, so its stamp is ignored.
    if (row.id > 0)
        if (QString refusal = checkEditedRowUnchanged(db, loaded); !refusal.isEmpty())
            return refusal;
    // The order serves both statements below; the UPDATE appends the ID for its WHERE. Empty parts
    // are stored as NULL.
    const std::vector<QVariant> values{nullIfEmpty(ruleCode), nullIfEmpty(row.deptCode),
                                       nullIfEmpty(typed.deptText), nullIfEmpty(row.postCategoryCode),
                                       nullIfEmpty(typed.postText)};
    qint64 saved = row.id;
    if (row.id > 0) {
        std::vector<QVariant> params = values;
        params.push_back(row.id);
        db.exec(QStringLiteral(
                    "UPDATE 员工工号编码规则 SET 类别代码 = ?, 部门编号 = ?, 部门代码 = ?, 岗位类别 = ?,"
                    " 岗位代码 = ? WHERE ID = ?"),
                params);
    } else {
        saved =
            db.insertReturningId(QStringLiteral("INSERT INTO 员工工号编码规则 (类别代码, 部门编号, 部门代码, "
                                                "岗位类别, 岗位代码) VALUES (?, ?, ?, ?, ?)"),
                                 values);
    }
    t.commit();
    if (id)
        *id = saved;
    return {};
}

void deleteCounterRow(Db& db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM 员工工号编码规则 WHERE ID = ?"), {id});
}

// Fixed sample parts show which ones an option uses: option 5 gives "681828" plus the serial,
// option 4 "6828" plus the serial, and option 0 the serial alone.
StaffNumberExample optionExample(int option, const QString& mask)
{
    const QString d = QStringLiteral("68"), c = QStringLiteral("18"), p = QStringLiteral("28");
    switch (option) {
    case 1:
        return example({}, c, {}, mask);
    case 2:
        return example({}, c, p, mask);
    case 3:
        return example(d, {}, {}, mask);
    case 4:
        return example(d, {}, p, mask);
    case 5:
        return example(d, c, p, mask);
    case 6:
        return example(d, c, {}, mask);
    default:
        return example({}, {}, {}, mask);
    }
}

// Uses the real texts of a counter row. No option is consulted here, so the caller leaves out a
// part by passing it empty.
StaffNumberExample counterExample(const QString& deptText, const QString& ruleCode, const QString& postText,
                                  const QString& mask)
{
    return example(deptText, ruleCode, postText, mask);
}

} // namespace q::personnel
