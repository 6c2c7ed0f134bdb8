/*
 * Holds the database side of issuing attendance cards: the reader's port setting, the two employee
 * lists and the issue. Both list queries deliver the same column names and go through readList, so
 * they give the same kind of rows. For an issue the caller passes back the card it showed, and
 * issueCard compares it with the stored one before writing. Who may carry a card and how its
 * history is kept is decided by the personnel functions called here.
 */
#include "attendance/punches/PunchCardRules.h"

#include "core/RowCheck.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/CardHoldings.h"

namespace q::attendance {

// Text that is not a number gives none, like a number out of range: " 3 " is trimmed to port 3,
// while "COM3", "0" and "33" count as not set.
std::optional<int> readCardReaderPort(Db& db)
{
    Query r(db, QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ?"), {kCardReaderPortSetting});
    if (!r.next() || r.isNull(0))
        return std::nullopt;
    bool ok = false;
    const int port = r.str(0).trimmed().toInt(&ok);
    if (!ok || port < 1 || port > kMaxCardReaderPort)
        return std::nullopt;
    return port;
}

// The update's row count tells whether the setting exists: with 0 rows it is inserted. Both
// statements share one transaction.
void saveCardReaderPort(Db& db, int port)
{
    Transaction t(db);
    if (db.exec(QStringLiteral("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = ?"),
                {QString::number(port), kCardReaderPortSetting}) == 0)
        db.exec(QStringLiteral("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)"),
                {kCardReaderPortSetting, QString::number(port)});
    t.commit();
}

QString listedStaffNo(const QString& formalNo, const QString& temporaryNo, const QString& staffNo)
{
    return personnel::listedCardNumber(formalNo, temporaryNo, staffNo);
}

namespace {

// Reads the columns by name, so a query passed in must supply each of them under exactly these
// names, whether from a table or as an alias.
std::vector<CardEmployee> readList(Query& r)
{
    std::vector<CardEmployee> out;
    while (r.next()) {
        CardEmployee e;
        e.id = r.value(QStringLiteral("ID")).toLongLong();
        e.dept = r.str(QStringLiteral("职能部门编号")).trimmed() + QLatin1Char(' ') +
                 r.str(QStringLiteral("职能部门名称")).trimmed();
        e.post = r.str(QStringLiteral("岗位代号")).trimmed() + QLatin1Char(' ') +
                 r.str(QStringLiteral("岗位名称")).trimmed();
        e.staffNo = listedStaffNo(r.str(QStringLiteral("正式工号")), r.str(QStringLiteral("临时工号")),
                                  r.str(QStringLiteral("工号")));
        e.name = r.str(QStringLiteral("姓名")).trimmed();
        e.card = r.str(QStringLiteral("员工卡号")).trimmed();
        out.push_back(e);
    }
    return out;
}

// The value as a pattern of LIKE within any text: its "%" and "_" stand for any run and any
// one character; a backslash is itself (the one escape character, given on both backends, is
// doubled).
QString searchPattern(const QString& value)
{
    // For example, A\1 with blanks around it becomes A\1, then A\\1, then %A\\1%. An empty value
    // would give %%, which matches any text that is not NULL.
    QString v = value.trimmed();
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('%') + v + QLatin1Char('%');
}

const QString kEmployeeColumns = QStringLiteral("A.ID, A.工号, A.正式工号, A.临时工号, A.姓名, A.员工卡号");

// The day a list is about: today unless given.
QDate heldDay(const QDate& day)
{
    return day.isValid() ? day : QDate::currentDate();
}

} // namespace

// The department's name and code are not read from a table: they are bound as constant columns, so
// each row carries what the caller passed.
std::vector<CardEmployee> cardEmployeesOfDepartment(Db& db, const QString& deptCode, const QString& deptName,
                                                    const QDate& day)
{
    // Sorting by length before the text puts 99 ahead of 100; by text alone 100 would come first.
    const QString len = db.dialect().length(QStringLiteral("A.工号"));
    // The order follows the question marks: name and code for the two constant columns, the code
    // again for WHERE, then the values of the held-in condition.
    std::vector<QVariant> values{deptName, deptCode, deptCode};
    for (QVariant& v : q::organisation::heldInValues(heldDay(day), heldDay(day)))
        values.push_back(std::move(v));
    Query r(db,
            QStringLiteral("SELECT ") + kEmployeeColumns +
                QStringLiteral(", ? AS 职能部门名称, ? AS 职能部门编号, C.岗位代号, C.岗位名称"
                               " FROM 岗位信息new C INNER JOIN %2 B ON B.岗位代号 = C.岗位代号"
                               " INNER JOIN 员工档案 A ON B.员工代号 = A.工号"
                               " WHERE C.职能部门代号 = ? AND %3 ORDER BY %1, A.工号, A.ID")
                    .arg(len, q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("B"))),
            values);
    return readList(r);
}

std::vector<CardEmployee> searchCardEmployees(Db& db, CardSearchField field, const QString& value, const QDate& day)
{
    // A column name cannot be bound as a parameter, so it is chosen from fixed texts; the searched
    // value itself is bound.
    QString column;
    switch (field) {
    case CardSearchField::Name:
        column = QStringLiteral("A.姓名");
        break;
    case CardSearchField::IdentityCard:
        column = QStringLiteral("A.身份证号码");
        break;
    case CardSearchField::StaffNo:
        column = QStringLiteral("A.工号");
        break;
    case CardSearchField::FormalStaffNo:
        column = QStringLiteral("A.正式工号");
        break;
    }
    const QString len = db.dialect().length(QStringLiteral("A.工号"));
    // The pattern belongs to LIKE and `true` to 主要岗位, which limits the result to main posts; the
    // values of the held-in condition follow.
    std::vector<QVariant> values{searchPattern(value), true};
    for (QVariant& v : q::organisation::heldInValues(heldDay(day), heldDay(day)))
        values.push_back(std::move(v));
    Query r(db,
            QStringLiteral("SELECT ") + kEmployeeColumns +
                QStringLiteral(", C.岗位代号, C.岗位名称, D.职能部门编号, D.职能部门名称 FROM 员工档案 A"
                               " INNER JOIN %3 B ON A.工号 = B.员工代号"
                               " INNER JOIN 岗位信息new C ON B.岗位代号 = C.岗位代号"
                               " INNER JOIN 职能部门new D ON C.职能部门代号 = D.职能部门编号"
                               " WHERE %1 LIKE ? ESCAPE '\\' AND B.主要岗位 = ? AND %4"
                               " ORDER BY %2, A.工号, A.ID")
                    .arg(column, len, q::organisation::postHoldings(),
                         q::organisation::heldInCondition(QStringLiteral("B"))),
            values);
    return readList(r);
}

QString cardHolderRefusal(Db& db, qint64 employeeId, const QString& employeeName, const QString& card,
                          const QDate& day)
{
    return personnel::cardCarrierRefusal(db, employeeId, employeeName, card, day);
}

// Checks and writes in one transaction; each refusal returns before the commit.
QString issueCard(Db& db, const CardEmployee& e, const QString& shownCard, const QString& card,
                  const QDate& today)
{
    Transaction t(db);
    {
        // A NULL card is read as empty text, so an employee shown without a card matches. The
        // block ends the query before holdCard starts to write.
        Query r(db, QStringLiteral("SELECT COALESCE(员工卡号, '') FROM 员工档案 WHERE ID = ?"), {e.id});
        if (!r.next())
            return kRowDeletedByOtherUser;
        if (r.str(0).trimmed() != shownCard)
            return kRowChangedByOtherUser;
    }
    // holdCard does the writing and may still refuse, for instance when the card was taken after
    // the window's own check.
    if (QString refusal = personnel::holdCard(db, e.id, card, today, personnel::HoldingFrom::Day);
        !refusal.isEmpty())
        return refusal;
    t.commit();
    return {};
}

} // namespace q::attendance
