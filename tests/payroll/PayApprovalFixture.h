/*
 * Gives a test program a stored pay sheet part-way through approval and ways to read back what
 * became of it. SetUp writes departments, posts, a pay type and its path through the base's
 * database and logs in the first approver; after that a test stores sheets with sheet(), which
 * writes the members through row() and submits through the real approval engine. The readers at
 * the end query the tables directly, so they check the stored outcome and not what a window or the
 * engine reports. The month in period ties the stored sheets to the month a test lists.
 */
#pragma once
// Stored pay sheets waiting for their approvers. The type T1 (月薪) belongs to 财务部 (D1); its
// path asks 主管 (A1) and then 经理 (A2) of 审核部 (DA); 经理 is held by E9. A sheet of the current
// month holds two members of two structures: 001 (S01: A01 5000, F01 500 by 元, T01 12.5 not
// shown) and 002 (S02: B01 3000.5 by 角). Base is the payroll fixture of the test program (with or
// without windows).

#include "OrgUnits.h"
#include "OwnedRows.h"
#include "approval/ApprovalStepEngine.h"
#include "core/LoginContext.h"
#include "core/Money.h"
#include "organisation/PostHoldings.h"
#include "payroll/paysheet/PayApprovalRules.h"

#include <QDate>
#include <gtest/gtest.h>

namespace qt_test {

template <class Base> class PayApprovalSetup : public Base
{
protected:
    // Today's month as yyyyMM, taken once in SetUp; sheet() falls back to it when no month is
    // given.
    QString period;

    void SetUp() override
    {
        // The base goes first, because every row below is written through its db().
        Base::SetUp();
        q::organisation::offerPostHoldersToApproval(); // as the program does at start
        const QDate today = QDate::currentDate();
        period = today.toString(QStringLiteral("yyyyMM"));
        for (const auto& [code, name] : {std::pair{"D1", "财务部"}, {"D2", "销售部"}, {"DA", "审核部"}})
            addDepartment(this->db(), {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (const auto& [code, name, dept] :
             {std::tuple{"P1", "会计", "D1"}, {"A1", "主管", "DA"}, {"A2", "经理", "DA"}})
            addPost(this->db(), {.code = QString::fromUtf8(code),
                                 .dept = QString::fromUtf8(dept),
                                 .name = QString::fromUtf8(name)});
        newRecord(this->db(), QStringLiteral("E9"), {QStringLiteral("姓名")}, {QStringLiteral("王经理")});
        // Only A2 gets a holder. An open step at A2 can therefore show a person's name, while one
        // at A1 shows just department and post.
        holdPost(this->db(), QStringLiteral("A2"), QStringLiteral("E9"), true, QDate(2020, 1, 1));
        this->sql("INSERT INTO 工资单类型 (类型编号, 类型名称, 部门编号) VALUES ('T1', '月薪', 'D1')");
        // Agreement at A1 opens step 2 at A2, and only agreement there approves the sheet.
        this->sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES "
                  "('T1', 1, 'DA', 'A1'), ('T1', 2, 'DA', 'A2')");
        loginAs("A1", "张主管");
    }

    // The department is fixed to DA and OperatorNo is left alone, so a test acting as someone from
    // another department sets the login fields itself.
    void loginAs(const QString& post, const QString& name)
    {
        q::login().OperatorDeptCode = QStringLiteral("DA");
        q::login().OperatorDeptName = QStringLiteral("审核部");
        q::login().OperatorPostCode = post;
        q::login().OperatorName = name;
    }

    // Takes only text that parses as an amount, such as "5487.5", since the result is dereferenced
    // at once.
    static QVariant money(const char* text) { return QVariant::fromValue(*q::Money::parse(QString(text))); }

    // A stored sheet of T1 for the month and pay day, submitted to its first step unless told.
    QString sheet(int payDay, bool submit = true, const QString& month = {})
    {
        const QString ym = month.isEmpty() ? period : month;
        // The pay day is padded to eight digits: day 1 of 202403 gives 202403-00000001. Two sheets
        // of one month need different pay days, or their numbers collide.
        const QString number = ym + QStringLiteral("-%1").arg(payDay, 8, 10, QLatin1Char('0'));
        this->sql(
            "INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号, 说明) VALUES (?, 'T1', "
            "?, ?, ?, ?)",
            {number, ym, payDay, payDay, QStringLiteral("三月奖金已含")});
        // The amounts hang together: 5000 + 500 = 5500 gross, less the hidden 12.5 = 5487.5 net.
        // The card amount differs from both, so a mixed-up column shows.
        row(number, 1, "001", "D1", "S01 基本", "5500", "5487.5", "1000", "62001",
            {{"A01", "5000", "分", 1}, {"F01", "500", "元", 1}, {"T01", "12.5", "分", 0}});
        row(number, 2, "002", "D2", "S02 计件", "3000.5", "3000.5", "3000.5", "62002",
            {{"B01", "3000.5", "角", 1}});
        if (submit) {
            q::approval::AgreeingAsker asker;
            // Submission runs as the handler at post P1 of D1, the department that owns T1,
            // whoever is logged in.
            q::approval::ApprovalStepEngine handler(this->db(), q::payroll::paysheet::paySheetApprovalFlow(),
                                                    {QStringLiteral("经办"), QStringLiteral("D1"),
                                                     QStringLiteral("财务部"), QStringLiteral("P1")},
                                                    asker);
            q::approval::SubmitInput in;
            in.requestKey = number;
            // An ASSERT cannot stand in a function that returns a value, so a failed submission is
            // recorded and the number is still returned.
            EXPECT_EQ(handler.submit(in).outcome, q::approval::Outcome::Submitted);
        }
        return number;
    }

    struct Item
    {
        const char* code;
        const char* amount;
        const char* precision;
        int shown;
    };
    // Writes one member and his items; a test may also call it to add a member to a sheet already
    // stored. Gross, net and card amounts are stored as given and not summed from the items.
    void row(const QString& number, int membership, const char* staffNo, const char* dept,
             const char* structure, const char* gross, const char* net, const char* card, const char* cardNo,
             std::initializer_list<Item> items)
    {
        const qint64 id =
            this->db().insertReturningId("INSERT INTO 工资单明细 (工资单编号, 工资结构, 对应ID, 部门编号, "
                                         "岗位编号, 员工编号, 姓名, 应发金额, "
                                         "实发金额, 入卡金额, 实际入卡金额, 卡号, 划账金额, 单位名称, "
                                         "对方账号) VALUES (?, ?, ?, ?, 'P1', ?, ?, ?, "
                                         "?, ?, ?, ?, ?, '', '')",
                                         {number, QString(structure), membership, QString(dept),
                                          QString(staffNo), QStringLiteral("员工") + staffNo, money(gross),
                                          money(net), money(card), money(card), QString(cardNo), money("0")},
                                         QStringLiteral("明细ID"));
        // Items keep the order of the list, numbered from 0 for each member.
        int slot = 0;
        for (const Item& i : items)
            this->sql("INSERT INTO 工资单项目明细 (明细ID, 工资单编号, 员工编号, 工资项目编号, 工资项目名称, "
                      "基础金额, 金额, 显示项, 精度, 序) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {id, number, QString(staffNo), QString(i.code), QStringLiteral("项目") + i.code,
                       money(i.amount), money(i.amount), i.shown, QString(i.precision), slot++});
    }

    // The sheet's open step, 0 when none.
    qint64 openStep(const QString& number)
    {
        // A step's row is written only when the step before it is agreed, so a sheet has at most
        // one row without a date.
        return this->db()
            .scalar("SELECT ID FROM 工资单审批 WHERE 工资单编号 = ? AND 审批日期 IS NULL", {number})
            .toLongLong();
    }
    // The trail as "number/post/result" with + agreed, - disagreed, o open.
    QString trailOf(const QString& number)
    {
        QStringList out;
        q::Query q(this->db(),
                   "SELECT 审批环节, 岗位编号, 审批日期, 同意 FROM 工资单审批 WHERE 工资单编号 = ? ORDER BY "
                   "审批环节, ID",
                   {number});
        // The date decides first: without one the step is open, whatever the agreed column holds.
        while (q.next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q.integer(0))
                       .arg(q.str(1), q.isNull(2) ? "o" : (q.integer(3) ? "+" : "-"));
        return out.join(',');
    }
    // "pending", "approved" or "rejected".
    QString stateOf(const QString& number)
    {
        // Read from the sheet's own row, not from its steps, so tests can check that the two
        // agree. The sheet must exist.
        q::Query q(this->db(), "SELECT 审批日期, 审批通过 FROM 工资单 WHERE 工资单编号 = ?", {number});
        q.next();
        if (q.isNull(0))
            return "pending";
        return q.integer(1) ? "approved" : "rejected";
    }
};

} // namespace qt_test
