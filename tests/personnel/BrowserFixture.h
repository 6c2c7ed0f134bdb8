#pragma once
// A company small enough to read at a glance for the records browser tests:
//   D1 生产部 (top) with D11 装配车间 below it, D2 销售部 (top);
//   E1 张三 (男) holds P1 (main) and P2 (part-time) in D1, with the current contract HT1;
//   E2 李四 (女) holds P3 in D11; E3 王五 has no post; E4 赵六 has left.

#include "PersonnelFixture.h"

#include <QDate>

namespace qt_test {

class BrowserTest : public PersonnelTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        department("D1", "生产部", "");
        department("D11", "装配车间", "D1");
        department("D2", "销售部", "");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('K1', '操作岗'), ('K2', '管理岗')");
        post("P1", "装配工", "D1", "K1");
        post("P2", "安全员", "D1", "K2");
        post("P3", "质检员", "D11", "K1");
        post("P4", "销售员", "D2", "K2");
        person("E1", "张三", "男", "P1");
        person("E2", "李四", "女", "P3");
        person("E3", "王五", "男", "");
        person("E4", "赵六", "女", "", QDate(2025, 1, 1));
        holding("E1", "P1", true);
        holding("E1", "P2", false, {}, partTimeEntered);
        holding("E2", "P3", true);
        contract("HT1", "E1", today().addDays(100), true, true);
    }

    static QDate today() { return QDate::currentDate(); }
    // The day E1 entered his part-time post P2 (a test may set it before SetUp).
    QDate partTimeEntered = QDate(2024, 1, 1);

    void department(const QString& code, const QString& name, const QString& parent)
    {
        addDepartment(db(), {code, name, parent});
    }
    // A post; its holder is named by the holdings (holding).
    void post(const QString& code, const QString& name, const QString& dept, const QString& category)
    {
        addPost(db(), {.code = code, .dept = dept, .name = name, .category = category});
    }
    qint64 person(const QString& no, const QString& name, const QString& sex, const QString& post,
                  const QDate& left = {})
    {
        return newRecord(db(), no, {"姓名", "性别", "员工类别", "岗位编号", "离职日期"},
                         {name, sex, QStringLiteral("正式工"), q::nullIfEmpty(post),
                          left.isValid() ? QVariant(left) : QVariant()});
    }
    // He enters the post through the post holdings' owner, and leaves it on `left` when given.
    void holding(const QString& no, const QString& post, bool main, const QDate& left = {},
                 const QDate& entered = QDate(2024, 1, 1))
    {
        q::Transaction t(db());
        holdPost(db(), post, no, main, entered, left);
        t.commit();
    }
    // A contract; an approved one has ended its circulation unless inApproval.
    void contract(const QString& number, const QString& no, const QDate& end, bool submitted, bool approved,
                  bool circulationEnded = true)
    {
        enterContract(db(), number, no, {QDate(2024, 1, 1), end, {}, {}, {}, {}, {}},
                      submitted ? QVariant(QDate(2024, 1, 1)) : QVariant(),
                      circulationEnded ? QVariant(QDate(2024, 1, 2)) : QVariant(), approved);
    }
    // The personnel right: level 1 for the department, level 2 when it also names the post.
    void right(const QString& dept, const QString& post = {})
    {
        sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', ?, ?)",
            {dept, q::nullIfEmpty(post)});
    }
    QString text(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return db().scalar(sqlText, params).toString();
    }
};

} // namespace qt_test
