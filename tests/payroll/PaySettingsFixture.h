#pragma once
// The pay-sheet type T1 "月薪" covering departments D1 and D2, post categories PC1 and PC2 and
// employee categories C1 "正式工" and C2 "合同工", handled by the operator's department OD and
// post OP; D9, PC9 and C9 "临时工" lie outside it. Dates are counted from the first day of the
// present month, so that the window, which lists the present month, sees the same sets.

#include "Categories.h"
#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayTypes.h"
#include "PayrollFixture.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "payroll/items/StructureInForce.h"
#include "payroll/paysettings/MemberTableRules.h"

namespace qt_test {

// Base: PayrollTest for the rules, PayrollWindowTest for the window.
template <class Base> class PaySettingsFixture : public Base
{
protected:
    using Base::db;
    using Base::sql;

    void SetUp() override
    {
        Base::SetUp();
        month0 = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        for (const auto& [code, name] : {std::pair{"D1", "一车间"}, {"D2", "二车间"}, {"D9", "外协"}})
            addDepartment(db(), {QString::fromUtf8(code), QString::fromUtf8(name)});
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('PC1', '生产'), ('PC2', '管理'), "
            "('PC9', '后勤')");
        for (const auto& [code, name] : {std::pair{"C1", "正式工"}, {"C2", "合同工"}, {"C9", "临时工"}})
            qt_test::addCategory(db(), code, name);
        qt_test::payType(db(), "T1", "月薪", {{"D1", "D2"}, {"PC1", "PC2"}, {"C1", "C2"}});
        qt_test::payType(db(), "T2", "计件", {{"D9"}, {"PC9"}, {"C9"}});
        qt_test::payHandler(db(), "T1", "OD", "OP", "OE", QDate(2020, 1, 1));
        q::login().OperatorDeptCode = QStringLiteral("OD");
        q::login().OperatorPostCode = QStringLiteral("OP");
        q::login().OperatorNo = QStringLiteral("OE");
        for (const char* p : {"P11", "P12", "P21"})
            postIn(QString::fromUtf8(p), QStringLiteral("D") + QChar::fromLatin1(p[1]),
                   QStringLiteral("PC1"));
        postIn(QStringLiteral("P13"), QStringLiteral("D1"), QStringLiteral("PC9"));
        postIn(QStringLiteral("P91"), QStringLiteral("D9"), QStringLiteral("PC1"));
    }

    QDate m(int months, int day = 1) const { return month0.addMonths(months).addDays(day - 1); }
    QString month(int months = 0) const { return q::monthKey(m(months)); }
    q::payroll::PayOperator handler() const
    {
        return {QStringLiteral("OD"), QStringLiteral("OP"), QStringLiteral("OE"), false};
    }

    void person(const QString& no, const QString& name, const QString& category = QStringLiteral("正式工"))
    {
        newRecord(db(), no, {QStringLiteral("姓名"), QStringLiteral("员工类别")}, {name, category});
    }
    void postIn(const QString& code, const QString& dept, const QString& category, const QDate& ended = {})
    {
        addPost(db(), {.code = code,
                       .dept = dept,
                       .name = QStringLiteral("岗位") + code,
                       .category = category,
                       .ended = ended});
    }
    // A post holding; returns its ID.
    qint64 hold(const QString& post, const QString& staff, bool main, const QDate& entered,
                const QDate& left = {})
    {
        return holdPost(db(), post, staff, main, entered, left);
    }
    // A membership of the holding in T1 (or another type), added (computing income tax when
    // `tax`, as the rules allow it), ended and put under its structure through the pay settings'
    // rules as the handlers do; returns its 对应ID.
    qint64 member(qint64 holding, const QDate& start, const QDate& end = {}, const QString& type = "T1",
                  const QString& structure = {}, bool tax = false)
    {
        Query h(db(),
                QStringLiteral(
                    "SELECT A.员工代号, A.岗位代号, P.职能部门代号, E.员工类别 FROM 岗位员工new A JOIN "
                    "岗位信息new P ON P.岗位代号 = A.岗位代号 JOIN 员工档案 E ON E.工号 = A.员工代号 "
                    "WHERE A.ID = ?"),
                {holding});
        EXPECT_TRUE(h.next());
        const q::payroll::PayOperator anyType{QStringLiteral("OD"), QStringLiteral("OP"),
                                              QStringLiteral("OE"), true};
        std::vector<q::payroll::AddedMember> added;
        EXPECT_EQ(q::payroll::addNewMembers(
                      db(), anyType, type,
                      {{holding, h.str(0), h.str(3), h.str(2), h.str(1), QStringLiteral("主要岗位")}}, start,
                      tax, &added),
                  QString());
        if (added.size() != 1)
            return 0;
        const qint64 id = added.front().membershipId;
        if (end.isValid()) {
            EXPECT_EQ(q::payroll::endMemberships(db(), anyType, type, {id}, end, true), QString());
        }
        if (!structure.isEmpty())
            q::payroll::setStructureFrom(db(), payChange(db(), id, q::monthKey(start)), structure, q::monthKey(start));
        return id;
    }
    // An open (or closed) pay standard, written through the standards' owner as the pay windows
    // write one: set from its month on, then ended on `end` when given; returns its ID.
    qint64 standard(qint64 membership, const QString& code, const QString& name, const char* amount,
                    const QString& firstMonth, int order, const QDate& end = {}, const QString& remark = {},
                    const QDate& setOn = QDate(2020, 1, 1))
    {
        q::payroll::PayStandard s;
        s.membershipId = membership;
        s.staffNo = q::payroll::payMembership(db(), membership)->staffNo;
        s.itemCode = code;
        s.itemName = name;
        s.amount = *q::Money::parse(QString::fromUtf8(amount));
        s.month = firstMonth;
        s.setDate = setOn;
        s.remark = remark;
        s.payDay = 15;
        s.shown = s.gross = true;
        s.order = order;
        s.precision = QStringLiteral("分");
        s.description = QStringLiteral("说明");
        s.print = 1;
        const q::payroll::PayChange change =
            payChange(db(), membership, end.isValid() ? std::min(firstMonth, q::monthKey(end)) : firstMonth);
        qint64 id = 0;
        EXPECT_EQ(q::payroll::setStandardFrom(db(), change, s, {}, &id), QString());
        if (end.isValid())
            q::payroll::endStandardsFrom(db(), change, end, {code});
        return id;
    }
    q::Money amountOf(qint64 standardId)
    {
        Query r(db(), QStringLiteral("SELECT 金额 FROM 工资福利待遇 WHERE ID = ?"), {standardId});
        EXPECT_TRUE(r.next());
        return r.money(0);
    }
    // The open standard of an item of a membership: its amount as text with two places and its
    // remark; empty when there is none.
    QString openStandard(qint64 membership, const QString& itemName)
    {
        Query r(db(),
                QStringLiteral("SELECT 金额, 备注, 执行年月 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目名称 "
                               "= ? AND 终止日期 "
                               "IS NULL"),
                {membership, itemName});
        if (!r.next())
            return {};
        return r.money(0).toString(2) + QLatin1Char('|') + r.str(1) + QLatin1Char('|') + r.str(2);
    }

    using Query = q::Query;
    QDate month0;
};

using PaySettingsTest = PaySettingsFixture<PayrollTest>;

} // namespace qt_test
