/*
 * Builds a small staffed organisation before each test and reads back what a move wrote as plain
 * text. SetUp lays down the departments, posts, employees and types; holds() then puts an employee
 * on a post with his memberships, and postMove() describes a move on the holdings he has at that
 * moment. A test takes snapshot() before or after the move and compares it with expected lines.
 * Rows come out in a fixed order, so both their content and the order of writing are checked.
 */
#pragma once
// Two departments covered by one attendance type each (post category 01, employee category
// C1) and by one pay-sheet type, four posts, and readers that print every table a post move
// writes, one line per row.

#include "PayTypes.h"
#include "Categories.h"
#include "PayChanges.h"
#include "PostFixture.h"

#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/CoverageRules.h"
#include "attendance/setup/MembershipRules.h"
#include "core/Dates.h"
#include "organisation/PostHoldings.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/items/PayStandards.h"
#include "workflow/postmoves/PostMoveRules.h"

namespace qt_test {

class PostMoveTest : public PostTest
{
protected:
    // Each step writes rows that later ones name: departments before their posts, the category
    // before the employees who carry it, and all of these before the attendance and pay types that
    // cover them.
    void SetUp() override
    {
        PostTest::SetUp();
        // Repeated for each test because one of them clears the writers with
        // setPayMembershipWriters({}), and a move made without them throws.
        q::payroll::offerPayMembershipsToOtherAreas(); // as the program does at start
        department("D1", "一车间");
        department("D2", "二车间");
        // Only the first element spells out std::pair: the element type of the list is deduced
        // from it, as the bare braces have no type of their own.
        for (const auto& [code, dept] : {std::pair{"101", "D1"}, {"102", "D1"}, {"201", "D2"}, {"202", "D2"}})
            postRow({.code = code, .dept = dept});
        addCategory(db(), "C1", "正式工");
        for (const char* no : {"E1", "E2"})
            newRecord(db(), QString::fromLatin1(no), {"姓名", "员工类别"},
                      {QStringLiteral("员工") + no, QStringLiteral("正式工")});
        // D1 comes first, so its attendance type gets ID 1 and D2's gets 2; the expected
        // attendance lines begin with these numbers.
        for (const auto& [dept, name] : {std::pair{"D1", "一车间"}, {"D2", "二车间"}})
            attendanceTypeOf.insert(dept, attendanceType(dept, name));
        payType(db(), "T1", "月薪", {{"D1", "D2"}, {"01"}, {"C1"}});
    }

    // E1 holds `post` from `from` (1 January 2026), with an attendance membership (day shift) and
    // a pay membership with one current and one ended pay standard, each through its owner.
    // Returns the holding's ID.
    qint64 holds(const QString& post, bool main, bool pay = true, const QString& staff = QStringLiteral("E1"),
                 const QDate& from = QDate(2026, 1, 1))
    {
        // The holding is written first because the pay membership below refers to it by ID.
        const qint64 id = period(post, staff, main, from);
        if (main)
            q::organisation::recordMainPost(db(), staff, post);
        // The department is read from the post's own row, so 201 gives D2 and with it the
        // attendance type of D2. Only the posts of D1 and D2 have one in attendanceTypeOf.
        const QString dept =
            value("SELECT 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?", {post}).toString();
        const QString kind = main ? q::workflow::kMainPostHolding : q::workflow::kPartTimeHolding;
        q::Transaction t(db());
        EXPECT_EQ(q::attendance::addMembership(db(), {.typeId = attendanceTypeOf.value(dept),
                                                      .deptCode = dept,
                                                      .postCode = post,
                                                      .staffNo = staff,
                                                      .holding = kind,
                                                      .start = from,
                                                      .dayShift = true}),
                  QString());
        // Without pay the post has a holding and attendance only, for tests in which pay plays no
        // part.
        if (pay) {
            qint64 membership = 0;
            // The new membership's ID comes back through the last argument, and both standards
            // below are tied to it.
            EXPECT_EQ(q::payroll::addPayMembership(db(),
                                                   {.typeCode = payTypeOfDepartment.value(dept, "T1"),
                                                    .deptCode = dept,
                                                    .postCode = post,
                                                    .staffNo = staff,
                                                    .categoryName = "正式工",
                                                    .structure = "S1",
                                                    .holdingKind = kind,
                                                    .holdingId = id,
                                                    .start = from},
                                                   &membership),
                      QString());
            q::payroll::PayStandard now{.membershipId = membership,
                                        .staffNo = staff,
                                        .itemCode = "P1",
                                        .itemName = "岗位工资",
                                        .month = q::monthKey(from),
                                        .setDate = from,
                                        .payDay = 1};
            // Read at the time of the call, so a test sets standardAmount before holds(). With
            // 5000 the employee's sheet shows a gross of 5000.00 from P1 alone, as P0 ended in
            // 2025.
            if (standardAmount) {
                now.amount = standardAmount;
                now.gross = true;
            }
            // The ended standard is there to show that a move copies current standards only: after
            // a transfer from 101 to 201, P1 appears under both posts and P0 under 101 alone.
            const q::payroll::PayStandard ended{.membershipId = membership,
                                                .staffNo = staff,
                                                .itemCode = "P0",
                                                .itemName = "旧津贴",
                                                .month = "202501",
                                                .setDate = QDate(2025, 1, 1),
                                                .end = QDate(2025, 12, 31),
                                                .payDay = 1};
            // The current standard is listed before the ended one, and standardRows() prints them
            // in ID order, hence P1 ahead of P0 in the expected lines.
            EXPECT_EQ(q::payroll::addStandards(db(), {payChange(db(), membership, "202501")}, {now, ended}),
                      QString());
        }
        t.commit();
        return id;
    }
    // The attendance type of each department, covering it, post category 01 and employee category
    // C1 from 2020, made and scoped as the type window and its coverage panel make them.
    QHash<QString, qint64> attendanceTypeOf;
    qint64 attendanceType(const QString& dept, const QString& deptName)
    {
        q::attendance::AttendanceTypeForm f;
        f.adding = true;
        // The number keeps the department's digit: D1 gives K1 and D2 gives K2.
        f.number = "K" + dept.mid(1);
        f.name = deptName + "考勤";
        f.deptText = dept + ' ' + deptName;
        f.cutOffText = "0";
        f.start = QDate(2020, 1, 1);
        f.today = f.start;
        const q::attendance::SaveTypeResult saved = q::attendance::saveAttendanceType(db(), f);
        EXPECT_EQ(saved.refusal, QString());
        const auto ticked = [](const QString& code) { return std::vector<q::attendance::CoverageItem>{{code, 0, true}}; };
        // One department, one post category and one employee category are ticked, which makes the
        // 3 expected here.
        EXPECT_EQ(q::attendance::saveCoverage(db(), saved.id, {ticked(dept), ticked("01"), ticked("C1")}, "OP1", f.start),
                  3);
        return saved.id;
    }
    // The amount of the current standard holds() gives, paid on day 1 as a gross item; none
    // when not set.
    std::optional<q::Money> standardAmount;
    // The pay-sheet type holds() puts a department's posts in: T1 unless named here.
    QHash<QString, QString> payTypeOfDepartment;

    // Prints each row as its cells joined by spaces. Null becomes - and an empty text becomes '',
    // so a column cleared to Null can be told from one left empty.
    QStringList lines(const QString& select)
    {
        QStringList out;
        q::Query q(db(), select);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    cells << "-";
                else if (v.toString().isEmpty())
                    cells << "''";
                else if (const QDate d = q::Query::toDate(v); d.isValid() && q.columnName(i).contains("日期"))
                    cells << q::isoDate(d);
                else
                    cells << v.toString();
            }
            out << cells.join(' ');
        }
        return out;
    }
    // The main-post flag is compared with the dialect's own boolean literal and printed as 主 or 兼,
    // so the expected text doesn't depend on how the database stores it.
    QStringList holdingRows()
    {
        return lines("SELECT 岗位代号, 员工代号, CASE WHEN 主要岗位 = " + db().dialect().boolLiteral(true) +
                     " THEN '主' ELSE '兼' END, 入岗日期, 离岗日期, 离岗说明 FROM 岗位员工new ORDER BY ID");
    }
    QStringList holders()
    {
        return lines("SELECT 岗位代号, 工号 FROM 岗位信息new WHERE 工号 IS NOT NULL ORDER BY 岗位代号");
    }
    // Lists employees without a main post too, as "E2 -", so a move that wrongly touched the other
    // employee would show.
    QStringList mainPosts() { return lines("SELECT 工号, 岗位编号 FROM 员工档案 ORDER BY 工号"); }
    QStringList attendanceRows()
    {
        return lines("SELECT 考勤ID, 部门编号, 岗位编号, 员工编号, 岗位情况, 设置日期, 终止日期, 常日班 FROM "
                     "员工考勤部门设置 "
                     "ORDER BY ID");
    }
    // Prints the post twice, once from the membership and once through its holding, so a
    // membership tied to the wrong holding shows up as two different posts. The left join keeps a
    // membership whose holding is missing, with - in that place.
    QStringList payRows()
    {
        return lines(
            "SELECT m.工资单类型编号, m.部门编号, m.岗位编号, h.岗位代号, m.岗位情况, m.开始日期, "
            "m.终止日期, m.卡号 "
            "FROM 工资单类型对应员工 m LEFT JOIN 岗位员工new h ON m.岗位员工ID = h.ID ORDER BY m.对应ID");
    }
    QStringList standardRows()
    {
        return lines("SELECT m.岗位编号, s.项目编号, s.执行年月, s.设置日期, s.终止日期 FROM 工资福利待遇 s "
                     "JOIN 工资单类型对应员工 m "
                     "ON s.对应ID = m.对应ID ORDER BY s.ID");
    }
    QStringList logRows()
    {
        return lines("SELECT 工号, 类别, 原岗位, 新岗位, 日期, CzyDH FROM 员工岗位调动信息 ORDER BY ID");
    }
    // Everything a move writes, as one list.
    QStringList snapshot()
    {
        // The bars keep the tables apart even when one is empty. Expected lists in the tests
        // follow this same order, so a table added or moved here changes them all.
        return holdingRows() + QStringList{"|"} + holders() + QStringList{"|"} + mainPosts() +
               QStringList{"|"} + attendanceRows() + QStringList{"|"} + payRows() + QStringList{"|"} +
               standardRows() + QStringList{"|"} + logRows();
    }
    // Reads the holdings when called. After a move has changed them, a further move needs a fresh
    // call or it is refused as kHoldingsChanged.
    q::workflow::HoldingsSeen seenNow(const QString& staff = QStringLiteral("E1"))
    {
        return q::workflow::seen(q::workflow::openHoldings(db(), staff));
    }
    // A move of `staff` from post `from` to `to` on `day`, made on the holdings he has now (the
    // window's defaults otherwise).
    q::workflow::PostMove postMove(q::workflow::MoveKind kind, const QString& staff, const QString& from,
                                   const QString& to, const QDate& day)
    {
        // Fields not set here keep their defaults; a main-post change also needs chosenHolding,
        // which the test fills in. The holdings are those at the time of building, so two moves
        // built before either is made compete as two open windows would.
        q::workflow::PostMove m;
        m.kind = kind;
        m.staffNo = staff;
        m.currentPost = from;
        m.targetPost = to;
        m.holdings = seenNow(staff);
        m.date = day;
        return m;
    }
};

} // namespace qt_test
