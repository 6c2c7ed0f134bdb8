#include "personnel/settings/StaffNumber.h"

#include "core/Codes.h"
#include "core/Db.h"

#include <limits>
#include <optional>

namespace q::personnel {

namespace {

struct Rule
{
    int option = 0;
    QString mask;
    QString code;
};

struct Counter
{
    qint64 id = 0;
    QString deptText;
    QString postText;
    qint64 last = 0;
};

// The condition that the number given by the SQL expression `number` is free.
QString numberFree(bool formal, const QString& number)
{
    if (formal)
        return QStringLiteral("NOT EXISTS (SELECT 1 FROM 员工档案 WHERE 正式工号 = %1)").arg(number);
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 held WHERE held.工号 = %2)")
        .arg(staffNumbersHeld(), number);
}

QString serialColumn(bool formal)
{
    return formal ? QStringLiteral("正式流水号") : QStringLiteral("流水号");
}

// The category's rule and the counter row it draws from, read together: which counter row
// belongs to the rule depends on the rule's option (one for the company, per post category, per
// department, or per department and post category).
struct RuleAndCounter
{
    Rule rule;
    std::optional<Counter> counter;
};

// The rule and counter columns of a category, first category row first. Binds the post
// category, the department twice, the post category again and the category's name.
QString ruleAndCounterSelect(bool formal)
{
    return QStringLiteral("SELECT n.类别码, n.编码规则, n.流水号位数, c.ID, c.部门代码, c.岗位代码, c.%1"
                          " FROM 员工类别 k LEFT OUTER JOIN 员工工号编码规则名称 n ON k.类别码 = n.类别码"
                          " LEFT OUTER JOIN 员工工号编码规则 c ON c.类别代码 = COALESCE(n.类别码, '') AND ("
                          "(COALESCE(n.编码规则, 0) IN (0, 1) AND c.部门编号 IS NULL AND c.岗位类别 IS NULL)"
                          " OR (n.编码规则 = 2 AND c.部门编号 IS NULL AND c.岗位类别 = ?)"
                          " OR (n.编码规则 IN (3, 6) AND c.部门编号 = ? AND c.岗位类别 IS NULL)"
                          " OR (n.编码规则 IN (4, 5) AND c.部门编号 = ? AND c.岗位类别 = ?))"
                          " WHERE k.类别名称 = ? ORDER BY k.ID, c.ID")
        .arg(serialColumn(formal));
}

std::optional<RuleAndCounter> findRuleAndCounter(Db& db, const QString& categoryName, const QString& dept,
                                                 const QString& post, bool formal)
{
    Query r(db, ruleAndCounterSelect(formal), {post, dept, dept, post, categoryName});
    if (!r.next())
        return std::nullopt;
    RuleAndCounter out;
    Rule& rule = out.rule;
    rule.code = r.isNull(0) ? QString() : r.str(0);
    rule.option = r.isNull(1) ? 0 : r.integer(1);
    rule.mask = r.isNull(2) ? kDefaultSerialMask : r.str(2);
    if (rule.code.isNull())
        rule.code = QStringLiteral("");
    if (!r.isNull(3)) {
        Counter c;
        c.id = r.value(3).toLongLong();
        c.deptText = r.str(4);
        c.postText = r.str(5);
        c.last = r.isNull(6) ? 0 : r.value(6).toLongLong();
        out.counter = c;
    }
    return out;
}

QString badOptionMessage(int option)
{
    return QStringLiteral(
               "工号编号规则的编码规则“%1”无效（只能是0到6），不能采用自动编号，请在工号编号规则设置中改正")
        .arg(option);
}

// The rule and the counter row of a category, or the refusal.
struct Source
{
    StaffNumberResult refusal;
    Rule rule;
    Counter counter;
    bool found = false;
};

Source findSource(Db& db, const QString& categoryName, const QString& dept, const QString& post, bool formal)
{
    Source s;
    const std::optional<RuleAndCounter> found = findRuleAndCounter(db, categoryName, dept, post, formal);
    if (!found)
        return s;
    if (!isStaffNumberOption(found->rule.option)) {
        s.refusal.outcome = StaffNumberResult::Outcome::BadOption;
        s.refusal.message = badOptionMessage(found->rule.option);
        return s;
    }
    if (!found->counter)
        return s;
    s.rule = found->rule;
    s.counter = *found->counter;
    s.found = true;
    return s;
}

// The first serial from last + 1 on whose number is not in use.
StaffNumberResult firstFree(Db& db, const Rule& rule, const Counter& counter, bool formal)
{
    const QString prefix = staffNumberPrefix(rule.option, rule.code, counter.deptText, counter.postText);
    const QString usedSql =
        formal ? QStringLiteral("SELECT 1 FROM 员工档案 WHERE 正式工号 = ?")
               : QStringLiteral("SELECT 1 FROM %1 held WHERE held.工号 = ?").arg(staffNumbersHeld());
    StaffNumberResult out;
    qint64 serial = counter.last + 1;
    for (int tries = 0; tries < kStaffNumberMaxTries && serial <= std::numeric_limits<qint32>::max();
         ++tries, ++serial) {
        const QString candidate = prefix + formatSerial(serial, rule.mask);
        if (db.exists(usedSql, {candidate}))
            continue;
        out.outcome = StaffNumberResult::Outcome::Ok;
        out.number = candidate;
        out.counterId = QString::number(counter.id);
        out.serial = static_cast<qint32>(serial);
        return out;
    }
    out.outcome = StaffNumberResult::Outcome::Exhausted;
    out.message = QStringLiteral("从“%1”起连续的工号均已被使用，不能采用自动编号，请检查工号编号规则的流水号")
                      .arg(prefix + formatSerial(counter.last + 1, rule.mask));
    return out;
}

} // namespace

QString staffNumbersHeld()
{
    return QStringLiteral("(SELECT 工号 FROM 员工档案 UNION ALL SELECT 工号 FROM 招聘人员信息 "
                          "UNION ALL SELECT 工号 FROM 员工档案Temp)");
}

bool staffNumberHeld(Db& db, const QString& number)
{
    return db.exists(QStringLiteral("SELECT 1 FROM %1 held WHERE held.工号 = ?").arg(staffNumbersHeld()),
                     {number});
}

bool isStaffNumberOption(int option)
{
    return option >= 0 && option < kStaffNumberOptionCount;
}

QString formatSerial(qint64 serial, const QString& mask)
{
    return zeroPad(serial, static_cast<int>(mask.size()));
}

QString staffNumberPrefix(int option, const QString& ruleCode, const QString& deptText,
                          const QString& postText)
{
    switch (option) {
    case 0:
        return QString();
    case 1:
        return ruleCode;
    case 2:
        return ruleCode + postText;
    case 3:
        return deptText;
    case 4:
        return deptText + postText;
    case 5:
        return deptText + ruleCode + postText;
    case 6:
        return deptText + ruleCode;
    default:
        return QString();
    }
}

StaffNumberResult NextStaffNumber(Db& db, const QString& categoryName, const QString& deptCode,
                                  const QString& postCategoryCode, bool formal)
{
    const Source s = findSource(db, categoryName, deptCode, postCategoryCode, formal);
    if (!s.found)
        return s.refusal;
    return firstFree(db, s.rule, s.counter, formal);
}

namespace {

// The usual claim on the embedded database, after the rule and counter were read: one writing
// statement moves the counter on by one when the number that serial gives is free, and reports
// the serial it reached. A second user's claim waits for the write lock and then counts from the
// serial this one left. Empty when the number is taken (or the serials are used up): the locked
// search runs.
std::optional<StaffNumberResult> quickClaim(Db& db, const Source& s, bool formal)
{
    const QString col = serialColumn(formal);
    const QString next = QStringLiteral("CAST(COALESCE(员工工号编码规则.%1, 0) + 1 AS VARCHAR(20))").arg(col);
    // The serial padded with zeros to the mask's width, never cut (as formatSerial does).
    const QString number =
        QStringLiteral("? || CASE WHEN length(%1) >= ? THEN %1 ELSE substr(? || %1, length(%1) + 1) END")
            .arg(next);
    QString prefix = staffNumberPrefix(s.rule.option, s.rule.code, s.counter.deptText, s.counter.postText);
    if (prefix.isNull())
        prefix = QStringLiteral(""); // bound as text: a null would make the whole number Null
    const int width = static_cast<int>(s.rule.mask.size());
    const QVariant serial = db.scalar(
        QStringLiteral(
            "UPDATE 员工工号编码规则 SET %1 = COALESCE(%1, 0) + 1 WHERE ID = ? AND COALESCE(%1, 0) < ? "
            "AND %2 RETURNING %1")
            .arg(col, numberFree(formal, number)),
        {s.counter.id, std::numeric_limits<qint32>::max(), prefix, width, QString(width, QLatin1Char('0'))});
    if (!serial.isValid())
        return std::nullopt;
    StaffNumberResult out;
    out.outcome = StaffNumberResult::Outcome::Ok;
    out.serial = serial.toInt();
    out.number = prefix + formatSerial(out.serial, s.rule.mask);
    out.counterId = QString::number(s.counter.id);
    return out;
}

// The usual claim on a server, in one round trip: the rule and counter lookup travels with the
// update, so two users claiming at once wait for the counter row rather than for the network.
// The server holds that row for this one statement only. The statement composes the number as
// staffNumberPrefix and formatSerial do. Empty whenever the quick claim does not apply (no rule
// or counter, a bad option, the number taken): the full claim then finds out why.
std::optional<StaffNumberResult> serverQuickClaim(Db& db, const QString& categoryName, const QString& dept,
                                                  const QString& post, bool formal)
{
    const QString col = serialColumn(formal);
    const QString width = QStringLiteral("length(COALESCE(s.位数, ?))");
    const QString prefix = QStringLiteral(
        "CASE COALESCE(s.规则, 0) WHEN 1 THEN s.代码 WHEN 2 THEN s.代码 || s.岗位 WHEN 3 THEN s.部门 "
        "WHEN 4 THEN s.部门 || s.岗位 WHEN 5 THEN s.部门 || s.代码 || s.岗位 WHEN 6 THEN s.部门 || s.代码 "
        "ELSE '' END");
    // The number of a serial: the prefix, then the serial padded to the mask's width, never cut.
    const auto numberOf = [&](const QString& serial) {
        const QString text = QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(serial);
        return QStringLiteral("%1 || CASE WHEN length(%2) >= %3 THEN %2 ELSE lpad(%2, %3, '0') END")
            .arg(prefix, text, width);
    };
    const QString sql =
        QStringLiteral(
            "WITH f (代码, 规则, 位数, 计数ID, 部门, 岗位, 流水) AS (%1 LIMIT 1), "
            "s AS (SELECT COALESCE(代码, '') AS 代码, 规则, 位数, 计数ID, COALESCE(部门, '') AS 部门, "
            "COALESCE(岗位, '') AS 岗位 FROM f) "
            "UPDATE 员工工号编码规则 u SET %2 = COALESCE(u.%2, 0) + 1 FROM s "
            "WHERE u.ID = s.计数ID AND COALESCE(s.规则, 0) >= 0 AND COALESCE(s.规则, 0) < ? "
            "AND COALESCE(u.%2, 0) < ? AND %3 "
            "RETURNING u.%2, %4, u.ID")
            .arg(ruleAndCounterSelect(formal), col,
                 numberFree(formal, numberOf(QStringLiteral("COALESCE(u.%1, 0) + 1").arg(col))),
                 numberOf(QStringLiteral("u.%1").arg(col)));
    // Each number binds the default mask twice (for its width).
    Query r(db, sql,
            {post, dept, dept, post, categoryName, kStaffNumberOptionCount,
             std::numeric_limits<qint32>::max(), kDefaultSerialMask, kDefaultSerialMask, kDefaultSerialMask,
             kDefaultSerialMask});
    if (!r.next())
        return std::nullopt;
    StaffNumberResult out;
    out.outcome = StaffNumberResult::Outcome::Ok;
    out.serial = r.integer(0);
    out.number = r.str(1);
    out.counterId = QString::number(r.value(2).toLongLong());
    return out;
}

} // namespace

StaffNumberResult ClaimStaffNumber(Db& db, const QString& categoryName, const QString& deptCode,
                                   const QString& postCategoryCode, bool formal)
{
    if (db.dialect().statementsAreRoundTrips()) {
        if (std::optional<StaffNumberResult> quick =
                serverQuickClaim(db, categoryName, deptCode, postCategoryCode, formal))
            return *quick;
    } else {
        const Source s = findSource(db, categoryName, deptCode, postCategoryCode, formal);
        if (!s.found)
            return s.refusal;
        if (std::optional<StaffNumberResult> quick = quickClaim(db, s, formal))
            return *quick;
    }
    // Another user was first or the number is taken: lock the counter and search.
    Transaction t(db);
    Source s = findSource(db, categoryName, deptCode, postCategoryCode, formal);
    if (!s.found)
        return s.refusal;
    const QString col = serialColumn(formal);
    // Lock the counter row first, then read its serial as it stands now.
    db.exec(QStringLiteral("UPDATE 员工工号编码规则 SET %1 = %1 WHERE ID = ?").arg(col), {s.counter.id});
    const QVariant last =
        db.scalar(QStringLiteral("SELECT %1 FROM 员工工号编码规则 WHERE ID = ?").arg(col), {s.counter.id});
    s.counter.last = last.isNull() ? 0 : last.toLongLong();
    StaffNumberResult out = firstFree(db, s.rule, s.counter, formal);
    if (!out.ok())
        return out;
    db.exec(QStringLiteral("UPDATE 员工工号编码规则 SET %1 = ? WHERE ID = ?").arg(col),
            {out.serial, s.counter.id});
    t.commit();
    return out;
}

bool AdvanceStaffCounter(Db& db, qint64 counterId, qint32 serial, bool formal)
{
    const QString col = serialColumn(formal);
    db.exec(
        QStringLiteral("UPDATE 员工工号编码规则 SET %1 = ? WHERE ID = ? AND COALESCE(%1, 0) < ?").arg(col),
        {serial, counterId, serial});
    return db.exists(QStringLiteral("SELECT 1 FROM 员工工号编码规则 WHERE ID = ?"), {counterId});
}

} // namespace q::personnel
