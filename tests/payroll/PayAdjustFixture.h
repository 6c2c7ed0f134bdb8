#pragma once
// Three members of the pay-sheet type T1 (E1 and E2 in department D1, E3 in D22) and one of T2
// (E4), all with the structure S1: 基本工资 A1 1000 (gross), 扣款 A2 100 (gross, deduction),
// 津贴 A3 = [A1]*0.1 (gross) and 系数 A4 2 (parameter). The structure S2 has A1 500 and 交通 A5
// 50. Every line is paid on the 25th. The operator (department OD, post OP) handles T1 only.

#include "Categories.h"
#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayMembers.h"
#include "PayStructures.h"
#include "PayTypes.h"
#include "PayrollFixture.h"

#include "core/Money.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PanelScope.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/structures/StructureRules.h"

namespace qt_test {

class PayAdjustTest : public PayrollTest
{
protected:
    static QVariant money(const char* text)
    {
        return QVariant::fromValue(*q::Money::parse(QString::fromUtf8(text)));
    }

    void SetUp() override
    {
        PayrollTest::SetUp();
        qt_test::payType(db(), "T1", "月薪");
        qt_test::payType(db(), "T2", "计件");
        qt_test::payHandler(db(), "T1", "OD", "OP", "OE", QDate(2020, 1, 1));
        qt_test::addCategory(db(), "C1", "正式工");
        addDepartment(db(), {"D1", "财务部"});
        addDepartment(db(), {"D22", "销售部"});
        addPost(db(), {.code = "P1", .dept = "D1", .name = "出纳", .category = "PC"});
        addPost(db(), {.code = "P2", .dept = "D22", .name = "销售", .category = "PS"});
        const char* people[][4] = {{"E1", "张三", "2010-05-01", "高级"},
                                   {"E2", "李四", "2019-12-31", nullptr},
                                   {"E3", "王五", "2015-01-01", "中级"},
                                   {"E4", "赵六", "2000-01-01", nullptr}};
        for (const auto& p : people)
            newRecord(db(), QString::fromUtf8(p[0]),
                      {"姓名", "员工类别", "参加工作日期", "入职日期", "技能等级"},
                      {QString::fromUtf8(p[1]), QStringLiteral("正式工"),
                       QDate::fromString(p[2], Qt::ISODate), QDate(2021, 3, 15),
                       p[3] ? QVariant(QString::fromUtf8(p[3])) : QVariant(QMetaType::fromType<QString>())});
        s1 = payStructure(db(), "S1", "月薪结构",
                          {line("A1", "基本工资", "1000", "g"), line("A2", "扣款", "100", "gd"),
                           line("A3", "津贴", "0", "g", "[A1]*0.1"), line("A4", "系数", "2", "p")});
        s2 = payStructure(db(), "S2", "新结构", {line("A1", "基本工资", "500", "g"), line("A5", "交通", "50", "g")});
        m1 = member("T1", "D1", "P1", "E1", "S1 月薪结构");
        m2 = member("T1", "D1", "P1", "E2", "S1 月薪结构");
        m3 = member("T1", "D22", "P2", "E3", "S1 月薪结构");
        m4 = member("T2", "D1", "P1", "E4", "S1 月薪结构");
        for (qint64 m : {m1, m2, m3, m4})
            standardsOf(m, s1, "202601");
    }

    // A line paid on the 25th, to 分; flags: g 应发项, d 扣项, p 参数项.
    static q::payroll::StructureLine line(const char* code, const char* name, const char* amount, const char* flags,
                                          const char* formula = "")
    {
        q::payroll::StructureLine l = payLine(QString::fromUtf8(code), QString::fromUtf8(name), 25,
                                              *q::Money::parse(QString::fromUtf8(amount)));
        const QString f = QString::fromLatin1(flags);
        l.gross = f.contains('g');
        l.deduction = f.contains('d');
        l.parameter = f.contains('p');
        l.formula = QString::fromUtf8(formula);
        l.precision = QStringLiteral("分");
        return l;
    }
    qint64 member(const char* type, const char* dept, const char* post, const char* staffNo,
                  const char* structureText)
    {
        return joinPayType(db(), {.type = type,
                                  .staffNo = staffNo,
                                  .department = dept,
                                  .post = post,
                                  .start = QDate(2025, 1, 1),
                                  .structure = QString::fromUtf8(structureText),
                                  .lastYearAverage = "3000"});
    }
    // The structure's lines as the member's open standards from the month, set on 2026-01-05,
    // written through the standards' owner.
    void standardsOf(qint64 membership, qint64 structureId, const char* month)
    {
        const QString staffNo = q::payroll::payMembership(db(), membership)->staffNo;
        std::vector<q::payroll::PayStandard> rows;
        int order = 0;
        for (const q::payroll::StructureLine& l : q::payroll::structureLines(db(), structureId)) {
            q::payroll::PayStandard s;
            s.membershipId = membership;
            s.staffNo = staffNo;
            s.itemCode = l.code;
            s.itemName = l.name;
            s.amount = l.amount;
            s.month = QString::fromLatin1(month);
            s.setDate = QDate(2026, 1, 5);
            s.gross = l.gross;
            s.deduction = l.deduction;
            s.parameter = l.parameter;
            s.formula = l.formula;
            s.order = ++order;
            s.precision = l.precision;
            s.payDay = l.payDay;
            rows.push_back(std::move(s));
        }
        ASSERT_EQ(q::payroll::addStandards(db(), {payChange(db(), membership, QString::fromLatin1(month))}, rows),
                  QString());
    }
    // Corrects the amount of the member's open standard of the item in place, as the pay detail
    // does without history.
    void correctOpenAmount(qint64 membership, const QString& item, const char* amount)
    {
        for (const q::payroll::PayStandard& s : q::payroll::openStandardsOf(db(), membership))
            if (s.itemCode == item)
                q::payroll::correctStandard(db(), payChange(db(), membership, s.month), s.id,
                                            *q::Money::parse(QString::fromUtf8(amount)));
    }
    // Ends the members' memberships of T1 on `end`, as its handler does in the pay settings.
    void endOfT1(const std::vector<qint64>& memberships, const QDate& end)
    {
        ASSERT_EQ(q::payroll::endMemberships(
                      db(), {QStringLiteral("OD"), QStringLiteral("OP"), QStringLiteral("OE")},
                      QStringLiteral("T1"), memberships, end, true),
                  QString());
    }
    // The open amount of an item, as "0.00"; "-" when there is no open standard.
    QString openAmountText(qint64 membership, const char* item)
    {
        q::Query q(db(),
                   "SELECT 金额 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = ? AND 终止日期 IS NULL",
                   {membership, item});
        return q.next() ? q.money(0).toString(2) : QStringLiteral("-");
    }
    int standards(qint64 membership, bool openOnly = false)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ?") +
                         (openOnly ? QStringLiteral(" AND 终止日期 IS NULL") : QString()),
                     {membership});
    }
    q::payroll::PayMemberRef ref(qint64 membership, const char* staffNo, const char* post, const char* structureText)
    {
        q::payroll::PayMemberRef r;
        r.membershipId = membership;
        r.employeeCode = staffNo;
        r.name = staffNo;
        r.categoryName = "正式工";
        r.structureText = QString::fromUtf8(structureText);
        r.postName = QString::fromUtf8(post);
        r.departmentCode = "D1";
        r.departmentName = "财务部";
        return r;
    }

    // The structure's lines paid on `day`, its 基本工资 (A1) to `basicPrecision`, saved as the
    // structure window saves them.
    void payLinesOn(qint64 structure, int day, const char* basicPrecision = "分")
    {
        editStructureLines(db(), structure, [&](q::payroll::StructureLine& l) {
            l.payDay = day;
            if (l.code == QStringLiteral("A1"))
                l.precision = QString::fromUtf8(basicPrecision);
        });
    }
    // A holding taken into T1 by its handler (OD, OP, OE) and set up with S1 from `month`, as
    // the pay settings window does it on `setOn`: the new membership.
    qint64 joined(const char* staffNo, const char* dept, const char* post, const char* month, const QDate& setOn)
    {
        q::payroll::NewMemberInput in;
        in.staffNo = QString::fromUtf8(staffNo);
        in.categoryName = QStringLiteral("正式工");
        in.departmentCode = QString::fromUtf8(dept);
        in.postCode = QString::fromUtf8(post);
        in.postSituation = QStringLiteral("主要岗位");
        std::vector<q::payroll::AddedMember> added;
        EXPECT_EQ(q::payroll::addNewMembers(db(), {"OD", "OP", "OE"}, "T1", {in}, QDate(2025, 1, 1), false, &added),
                  QString());
        if (added.size() != 1)
            return 0;
        EXPECT_EQ(q::payroll::applyUniformSetup(
                      db(), {"T1", s1, "S1 月薪结构", month, {q::payroll::seeMembership(db(), added[0].membershipId)}, setOn}),
                  QString());
        return added[0].membershipId;
    }
    // What T1's sheet of the period and pay day pays the membership for the item, as the sheet
    // shows it (to the item's precision): the amounts of its entries joined by "+", "-" when it
    // has none.
    QString paid(qint64 membership, const char* period, int payDay, const char* item)
    {
        q::payroll::paysheet::PaySheet sheet =
            q::payroll::paysheet::buildPaySheet(db(), {"T1", QString::fromLatin1(period), payDay});
        q::payroll::paysheet::computeSheet(sheet);
        QStringList amounts;
        for (int i = 0; i < sheet.size(); ++i)
            if (sheet.members[static_cast<size_t>(i)].membershipId == membership)
                for (const auto& entry : sheet.record(i).items)
                    if (entry.code == QString::fromUtf8(item))
                        amounts << q::payroll::paysheet::precisionText(entry.amount, entry.precision);
        return amounts.isEmpty() ? QStringLiteral("-") : amounts.join(QLatin1Char('+'));
    }

    qint64 s1 = 0, s2 = 0, m1 = 0, m2 = 0, m3 = 0, m4 = 0;
};

} // namespace qt_test
