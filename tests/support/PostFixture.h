#pragma once
// Departments with categories and headcount, post categories, posts, employees and
// holder periods for the post tests.

#include "OrgFixture.h"

namespace qt_test {

class PostTest : public OrgTest
{
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        sql("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('A', '行政'), ('B', '生产')");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 备注) VALUES ('01', '管理', '管理职责'),"
            " ('02', '技术', NULL), ('10', '操作', '操作职责')");
    }
    // An active top department of category A (or the one given) with a headcount (null = none).
    void department(const QString& code, const QString& name, const QVariant& planned = 10,
                    const QString& category = QStringLiteral("A"), int position = 0)
    {
        dept(code, name, position);
        link(code, QString());
        sql("UPDATE 职能部门new SET 编制人数 = ?, 职能部门类别代号 = ? WHERE 职能部门编号 = ?",
            {planned.isNull() ? QVariant() : QVariant(planned.toInt()), category, code});
    }
    struct P
    {
        QString code;
        QString dept = QStringLiteral("D1");
        QString category = QStringLiteral("01");
        QString name = QStringLiteral("职员");
        qint64 serial = 0; // 0: from the code
        QDate ended;
        int head = 0;
        QVariant level;
        QDate setup = QDate(2020, 1, 1);
        QString reservedBy; // a waiting hire's temporary number: the post reserved for him
    };
    // A post; its holder comes from the holdings (period), a reservation from the holdings'
    // owner as a staged hire makes it.
    void postRow(const P& p)
    {
        sql("INSERT INTO 岗位信息new (岗位代号, 流水号, 岗位名称, 职能部门代号, 岗位类别代号, 主要职责, "
            "起始日期, 层次, 部门主管, 备注, 终止日期) VALUES (?, ?, ?, ?, ?, '职责', ?, ?, ?, '', ?)",
            {p.code, p.serial ? p.serial : p.code.toLongLong(), p.name, p.dept, p.category, p.setup, p.level,
             p.head, p.ended.isValid() ? QVariant(p.ended) : QVariant()});
        if (!p.reservedBy.isEmpty()) {
            q::Transaction t(db());
            q::organisation::reservePost(db(), p.code, p.reservedBy);
            t.commit();
        }
    }
    qint64 person(const QString& no, const QString& name)
    {
        return newRecord(db(), no, {QStringLiteral("姓名")}, {name});
    }
};

// Posts and holders as an older database or a writer that went around the holdings' owner
// left them, which no rule of this system makes: a holder column naming somebody without
// a holding, two open holdings of one post, a holding without an entry day or without its
// main-post flag. The readers must show such rows as they are.
class OlderPostTest : public PostTest
{
protected:
    void holderColumnOnly(const QString& post, const QString& staff)
    {
        sql("UPDATE 岗位信息new SET 工号 = ? WHERE 岗位代号 = ?", {staff, post});
    }
    void periodAsWritten(const QString& post, const QString& staff, const QVariant& main,
                         const QDate& entered, const QDate& left = {}, const QString& note = {})
    {
        sql("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期, 离岗日期, 离岗说明) VALUES (?, "
            "?, ?, ?, ?, ?)",
            {post, staff, main, entered.isValid() ? QVariant(entered) : QVariant(),
             left.isValid() ? QVariant(left) : QVariant(), note.isEmpty() ? QVariant() : QVariant(note)});
    }
};

} // namespace qt_test
