#pragma once
// Departments and posts made as the organisation windows make them: a department through the
// department window's save (with its first parent link), a post through the post register's add
// under the code the test names, an ended one through the window's revocation. For the test
// programs that link the organisation rules.

#include "core/Db.h"
#include "organisation/DepartmentRules.h"
#include "organisation/PostRules.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace qt_test {

struct DepartmentSetup
{
    QString code, name;
    QString parent;                  // '' : the top level
    QString category;                // 职能部门类别代号
    std::optional<int> headcount;    // 编制人数; none: not planned
    QDate start = QDate(2020, 1, 1); // 起始日期, and the first parent link's start
    QDate ended;                     // revoked on that day; invalid: active
};

inline void addDepartment(q::Db& db, const DepartmentSetup& s)
{
    q::organisation::DepartmentRecord d;
    d.code = s.code;
    d.name = s.name;
    d.category = s.category;
    d.headcount = s.headcount;
    d.start = s.start;
    ASSERT_EQ(q::organisation::insertDepartment(db, d, s.parent, QStringLiteral("OP")), QString())
        << qPrintable(s.code);
    if (s.ended.isValid()) {
        ASSERT_EQ(q::organisation::revokeDepartment(db, s.code, QDateTime(s.ended, QTime(0, 0)),
                                                    QStringLiteral("撤消"), false),
                  QString())
            << qPrintable(s.code);
    }
}

struct PostSetup
{
    QString code, dept, name;
    QString category;                // 岗位类别代号
    QDate setup = QDate(2020, 1, 1); // 起始日期
    QDate ended;                     // revoked on that day; invalid: active
    qint64 serial = 0;               // 流水号; 0: none
    QString level = q::organisation::posts::kLevelOperational;
    bool head = false;               // 部门主管
};

inline void addPost(q::Db& db, const PostSetup& s)
{
    namespace posts = q::organisation::posts;
    posts::PostInput in;
    in.categoryCode = s.category;
    in.name = s.name;
    in.setupDate = s.setup;
    in.level = s.level;
    in.head = s.head;
    ASSERT_EQ(posts::addPostWithCode(s.dept, {s.serial, s.code}, in, QStringLiteral("OP"), db), QString())
        << qPrintable(s.code);
    if (s.ended.isValid()) {
        ASSERT_EQ(posts::revokePost(db, s.code, QDateTime(s.ended, QTime(0, 0)), QStringLiteral("撤消"), s.code),
                  QString())
            << qPrintable(s.code);
    }
}

// The post's category changed in the post editor, the rest of the post as it shows it.
inline void changePostCategory(q::Db& db, const QString& code, const QString& category)
{
    namespace posts = q::organisation::posts;
    const std::optional<posts::PostRecord> p = posts::readPost(code, db);
    ASSERT_TRUE(p.has_value()) << qPrintable(code);
    posts::PostInput in;
    in.code = code;
    in.categoryCode = category;
    in.name = p->name;
    in.duties = p->duties;
    in.notes = p->notes;
    in.setupDate = p->setupDate;
    in.level = p->level;
    in.head = p->head;
    const QString dept =
        db.scalar(QStringLiteral("SELECT 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {code}).toString();
    ASSERT_EQ(posts::savePost(db, code, dept, in, QStringLiteral("OP"), posts::stampPost(db, code)), QString())
        << qPrintable(code);
}

} // namespace qt_test
