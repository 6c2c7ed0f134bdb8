#pragma once
// Two small pay sheets of type T1 for the comparison: departments D1 生产部 and D2 销售部, posts
// P1 and P3 in D1 and P2 in D2, pay items I01 基本工资, I02 岗位津贴, I03 加班费 and I04 餐补, of
// which I02 and I03 are flagged as reminder items. Sheets and their rows are added by each test.

#include "DbFixture.h"
#include "OrgUnits.h"
#include "PayItems.h"
#include "PayTypes.h"
#include "reports/paycompare/PayCompareRules.h"

#include <QDate>
#include <optional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

namespace qt_test {

struct ItemAmount
{
    QString code;
    QString amount; // plain decimal text
    int seq = -1;   // position on the sheet; -1: the item's usual one
    QString name;   // empty: the item's usual name
};

class PayCompareTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const auto& [code, name] :
             std::vector<std::pair<QString, QString>>{{"D1", "生产部"}, {"D2", "销售部"}})
            addDepartment(db(), {code, name});
        for (const auto& [code, dept] :
             std::vector<std::pair<QString, QString>>{{"P1", "D1"}, {"P2", "D2"}, {"P3", "D1"}})
            addPost(db(), {.code = code, .dept = dept, .name = QStringLiteral("岗位") + code});
        for (const auto& [code, name, reminder] : std::vector<std::tuple<QString, QString, bool>>{
                 {"I01", "基本工资", false}, {"I02", "岗位津贴", true}, {"I03", "加班费", true}, {"I04", "餐补", false}}) {
            q::payroll::PayItem item;
            item.code = code;
            item.name = name;
            item.category = QStringLiteral("A");
            item.changeReminder = reminder;
            payItem(db(), item);
        }
        payDisplayOrder(db(), {"I01", "I02", "I03", "I04"});
        qt_test::payType(db(), "T1", "月薪");
    }

    static QString itemName(const QString& code)
    {
        static const QHash<QString, QString> names{
            {"I01", "基本工资"}, {"I02", "岗位津贴"}, {"I03", "加班费"}, {"I04", "餐补"}, {"I05", "交通费"}};
        return names.value(code, code);
    }

    void sheet(const QString& number, const QString& period, bool approved = false,
               const QString& type = "T1")
    {
        // Each sheet its own pay day, so that a month may hold several.
        sql("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号, 审批通过) VALUES (?, ?, "
            "?, ?, 1, ?)",
            {number, type, period, ++payDays_, approved ? 1 : 0});
    }

    // A pay row with its items; gross and net empty for Null; membership 0 for none.
    void payRow(const QString& sheetNo, const QString& post, const QString& staffNo, const QString& name,
                const std::vector<ItemAmount>& items, const QString& gross = "100", const QString& net = "90",
                qint64 membership = 0)
    {
        const QString dept = post == "P2" ? "D2" : "D1";
        const auto amount = [](const QString& text) {
            return text.isEmpty() ? QVariant() : QVariant::fromValue(*q::Money::parse(text));
        };
        const qint64 id = db().insertReturningId(
            "INSERT INTO 工资单明细 (工资单编号, 部门编号, 岗位编号, 员工编号, 姓名, 应发金额, 实发金额, "
            "对应ID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {sheetNo, dept, post, staffNo, name, amount(gross), amount(net),
             membership ? QVariant(membership) : QVariant(QMetaType(QMetaType::LongLong))},
            "明细ID");
        for (const ItemAmount& item : items)
            sql("INSERT INTO 工资单项目明细 (明细ID, 工资单编号, 部门编号, 岗位编号, 员工编号, 工资项目编号, "
                "工资项目名称, 显示项, 序, 金额) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
                {id, sheetNo, dept, post, staffNo, item.code,
                 item.name.isEmpty() ? itemName(item.code) : item.name,
                 item.seq >= 0 ? item.seq : item.code.right(2).toInt(), amount(item.amount)});
    }

    q::reports::paycompare::ComparisonRequest
    request(q::reports::paycompare::ItemBasis compareBy = q::reports::paycompare::ItemBasis::SheetItems,
            q::reports::paycompare::ItemBasis shownBy = q::reports::paycompare::ItemBasis::SheetItems)
    {
        return {"T1 月薪", {"202602-00000001", "202602"}, {"202601-00000001", "202601"}, compareBy, shownBy};
    }

    // The grid as lines of texts, "|" between cells.
    static QStringList lines(const q::reports::paycompare::PayComparison& g)
    {
        QStringList out;
        QStringList heading;
        for (const auto& c : g.columns)
            heading << c.heading;
        out << heading.join('|');
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.columnCount(); ++c)
                cells << g.text(r, c);
            out << cells.join('|');
        }
        return out;
    }
    // The marks of row r from column 1 on as letters: . none, C changed, I new item, E new
    // employee, R reminder, D removed item.
    static QString marks(const std::vector<q::reports::paycompare::Mark>& m, size_t from = 1)
    {
        QString out;
        for (size_t c = from; c < m.size(); ++c)
            out += QString(".RCIED").at(static_cast<int>(m[c]));
        return out;
    }
    static QString headingMarks(const q::reports::paycompare::PayComparison& g)
    {
        std::vector<q::reports::paycompare::Mark> m;
        for (const auto& c : g.columns)
            m.push_back(c.mark);
        return marks(m, 5);
    }

private:
    int payDays_ = 0;
};

} // namespace qt_test
