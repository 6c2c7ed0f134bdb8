#pragma once
#include "core/Db.h"

#include <QString>
#include <QStringList>

namespace q {

inline const QString kSuperUserMarker = QStringLiteral("超级用户");

// One post the operator may act in; the command line carries the same ten fields.
struct PostChoice
{
    QString 工号, 姓名, 职能部门编号, 职能部门名称, 岗位代号, 岗位名称, 部门类别代号, 部门类别名称,
        岗位类别编号, 岗位类别名称;

    QStringList fields() const;
    // Missing fields are empty.
    static PostChoice fromFields(const QStringList& f);
    PostChoice trimmed() const;
};

// The logged-in operator and his post; set at login, read everywhere.
struct LoginContext
{
    QString OperatorNo, OperatorName, OperatorDeptCode, OperatorDeptName, OperatorPostCode, OperatorPostName,
        OperatorDeptCategoryCode, OperatorDeptCategoryName, OperatorPostCategoryCode,
        OperatorPostCategoryName;
    QString CompanyDisplayName, CompanyDisplayNameEn;
    bool SpecialPersonnelAudit = false;
    // Where the shared connection goes, as values; MainConnectionString is its text for a host
    // command line.
    ConnectionTarget MainTarget;
    QString MainConnectionString;

    void setFrom(const PostChoice& c);
    PostChoice asChoice() const;
    void clearOperator();
    bool isSuperUser() const { return OperatorNo == kSuperUserMarker; }
};

LoginContext& login();

} // namespace q
