#include "attendance/punches/PunchCardRules.h"

#include "attendance/punches/PunchImportRules.h"
#include "attendance/punches/PunchOwners.h"
#include "core/IdSlices.h"
#include "core/RowCheck.h"
#include "personnel/browser/RecordsBrowserRules.h"

namespace q::attendance {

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
    const QString no = !formalNo.isEmpty() ? formalNo : !temporaryNo.isEmpty() ? temporaryNo : staffNo;
    return sixDigitStaffNo(no);
}

namespace {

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

const QString kEmployeeColumns = QStringLiteral("A.ID, A.工号, A.正式工号, A.临时工号, A.姓名, A.员工卡号");

} // namespace

std::vector<CardEmployee> cardEmployeesOfDepartment(Db& db, const QString& deptCode, const QString& deptName)
{
    const QString len = db.dialect().length(QStringLiteral("A.工号"));
    Query r(db,
            QStringLiteral("SELECT ") + kEmployeeColumns +
                QStringLiteral(", ? AS 职能部门名称, ? AS 职能部门编号, C.岗位代号, C.岗位名称"
                               " FROM 岗位信息new C INNER JOIN 员工档案 A ON C.工号 = A.工号"
                               " WHERE C.职能部门代号 = ? ORDER BY %1, A.工号, A.ID")
                    .arg(len),
            {deptName, deptCode, deptCode});
    return readList(r);
}

std::vector<CardEmployee> searchCardEmployees(Db& db, CardSearchField field, const QString& value)
{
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
    Query r(db,
            QStringLiteral("SELECT ") + kEmployeeColumns +
                QStringLiteral(", C.岗位代号, C.岗位名称, D.职能部门编号, D.职能部门名称 FROM 员工档案 A"
                               " INNER JOIN 岗位员工new B ON A.工号 = B.员工代号"
                               " INNER JOIN 岗位信息new C ON B.岗位代号 = C.岗位代号"
                               " INNER JOIN 职能部门new D ON C.职能部门代号 = D.职能部门编号"
                               " WHERE %1 LIKE ? ESCAPE '\\' AND B.离岗日期 IS NULL AND B.主要岗位 = ?"
                               " ORDER BY %2, A.工号, A.ID")
                    .arg(column, len),
            {personnel::containsPattern(value.trimmed()), true});
    return readList(r);
}

QString cardHolderRefusal(Db& db, qint64 employeeId, const QString& employeeName, const QString& card)
{
    Query r(db,
            QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE ID <> ? AND 员工卡号 = ? AND 离职日期 IS NULL"),
            {employeeId, card});
    if (!r.next())
        return {};
    return QStringLiteral("该卡目前由") + r.str(0) + QStringLiteral("使用，不能发给") + employeeName +
           QStringLiteral("使用");
}

QString issueCard(Db& db, const CardEmployee& e, const QString& shownCard, const QString& card,
                  const QDate& today)
{
    Transaction t(db);
    // Card issues wait for each other, so that two clerks cannot give one card twice.
    lockTableForNewCodes(db, QStringLiteral("员工考勤卡信息"));
    if (QString refusal = cardHolderRefusal(db, e.id, e.name, card); !refusal.isEmpty())
        return refusal;
    QString staffNo, current;
    {
        Query r(db, QStringLiteral("SELECT 工号, COALESCE(员工卡号, '') FROM 员工档案 WHERE ID = ?"), {e.id});
        if (!r.next())
            return kRowDeletedByOtherUser;
        staffNo = r.str(0);
        current = r.str(1).trimmed();
    }
    if (current != shownCard)
        return kRowChangedByOtherUser;
    db.exec(QStringLiteral("UPDATE 员工档案 SET 员工卡号 = ? WHERE ID = ?"), {card, e.id});
    // The card leaves whoever carried it before (only someone who has left, by the refusal
    // above). A card the history never saw was his by his record alone: it enters the history
    // as his until today, so that his punches before today stay his.
    {
        Query r(db,
                QStringLiteral("SELECT ID, 工号, 正式工号, 临时工号 FROM 员工档案 WHERE ID <> ? AND 员工卡号 = ? "
                               "ORDER BY CASE WHEN 离职日期 IS NULL THEN 0 ELSE 1 END, ID"),
                {e.id, card});
        if (r.next()) {
            if (!db.exists(QStringLiteral("SELECT 1 FROM 员工考勤卡信息 WHERE CodeNo = ?"), {card}))
                db.exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 终止日期) VALUES (?, ?, ?)"),
                        {listedStaffNo(r.str(2).trimmed(), r.str(3).trimmed(), r.str(1)), card, today});
            db.exec(QStringLiteral("UPDATE 员工档案 SET 员工卡号 = NULL WHERE ID <> ? AND 员工卡号 = ?"),
                    {e.id, card});
        }
    }
    // A card has one holder on a day, and an employee carries one card: every open holding of
    // this card, whoever held it, and every open holding of this employee, under whichever
    // number the history listed him by, ends today.
    const att::ListedNumbers numbers = att::ListedNumbers::read(db);
    std::vector<qint64> ending;
    {
        Query r(db, QStringLiteral("SELECT ID, 工号, CodeNo FROM 员工考勤卡信息 WHERE 终止日期 IS NULL"));
        while (r.next())
            if (r.str(2) == card || r.str(1) == e.staffNo || numbers.staffNoOf(r.str(1)) == staffNo)
                ending.push_back(r.value(0).toLongLong());
    }
    forIdSlices(ending, [&](const QString& marks, const std::vector<QVariant>& ids) {
        std::vector<QVariant> params{today};
        params.insert(params.end(), ids.begin(), ids.end());
        db.exec(QStringLiteral("UPDATE 员工考勤卡信息 SET 终止日期 = ? WHERE ID IN (%1)").arg(marks), params);
    });
    db.exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 开始日期) VALUES (?, ?, ?)"),
            {e.staffNo, card, today});
    t.commit();
    return {};
}

} // namespace q::attendance
