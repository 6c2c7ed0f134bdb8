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

// The department revoked on `day` as the department window revokes it (its open posts end with it).
inline void revokeDepartmentOn(q::Db& db, const QString& code, const QDate& day)
{
    ASSERT_EQ(q::organisation::revokeDepartment(db, code, QDateTime(day, QTime(0, 0)), QStringLiteral("撤消"),
                                                false),
              QString())
        << qPrintable(code);
}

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
    if (s.ended.isValid())
        revokeDepartmentOn(db, s.code, s.ended);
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

// The post as the post editor shows it, changed by `change(input, department)` and saved.
template <class Change>
inline void editPost(q::Db& db, const QString& code, const Change& change)
{
    namespace posts = q::organisation::posts;
    const std::optional<posts::PostRecord> p = posts::readPost(code, db);
    ASSERT_TRUE(p.has_value()) << qPrintable(code);
    posts::PostInput in;
    in.code = code;
    // As stored: the editor shows none where the category row is gone, which the test may not have.
    in.categoryCode =
        db.scalar(QStringLiteral("SELECT 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {code}).toString();
    in.name = p->name;
    in.duties = p->duties;
    in.notes = p->notes;
    in.setupDate = p->setupDate;
    in.level = p->level;
    in.head = p->head;
    QString dept =
        db.scalar(QStringLiteral("SELECT 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {code}).toString();
    change(in, dept);
    ASSERT_EQ(posts::savePost(db, code, dept, in, QStringLiteral("OP"), posts::stampPost(db, code)), QString())
        << qPrintable(code);
}

// The department as the department window shows it, changed by `change` and saved.
template <class Change>
inline void editDepartment(q::Db& db, const QString& code, const Change& change)
{
    std::optional<q::organisation::DepartmentRecord> d = q::organisation::readDepartment(db, code);
    ASSERT_TRUE(d.has_value()) << qPrintable(code);
    const q::RowStamp loaded = q::organisation::stampDepartment(db, code);
    change(*d);
    ASSERT_EQ(q::organisation::updateDepartment(db, *d, QStringLiteral("OP"), loaded), QString()) << qPrintable(code);
}

} // namespace qt_test
