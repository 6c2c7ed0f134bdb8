#pragma once
// The departure approval paths (员工离职审批路径设置): one current path per employee category,
// each with a code no other current path has. Both rules are checked inside the saving
// transaction, for new paths and for edits alike (the schema keeps them unique among current
// paths as well); ended paths (终止日期 set) are history and take no part. Steps are kept by
// ApprovalPathRules (kDepartureSteps). Refusals come back as the text to show (empty = done);
// database failures are thrown as DbError.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::workflow {

inline const QString kDeparturePathCodeEmpty = QStringLiteral("路径代号不能为空!");
inline const QString kDeparturePathNameEmpty = QStringLiteral("路径名称不能为空!");
inline const QString kDepartureCategoryEmpty = QStringLiteral("员工类别不能为空!");
inline const QString kNothingToEdit = QStringLiteral("没有可以编辑的信息,请重新查询!");
inline const QString kDeparturePathHasSteps = QStringLiteral("员工离职审批路径已经关联,不能删除！");
inline const QString kDeparturePathDeleteQuestion = QStringLiteral("确定要删除选中的员工离职审批路径吗？");
// "已经存员工类别代号为 " + code + "的审批路径，不能重复设置！"
QString categoryHasDeparturePath(const QString& categoryCode);

struct DeparturePath
{
    qint64 id = 0;
    QString code, name, categoryCode, categoryName;
    bool parallel = false; // 单级流转, shown as "平行会签"
    QString notes;         // empty when Null
};
// The current paths whose category exists, by category code length and code.
std::vector<DeparturePath> listDeparturePaths(Db& db);
std::optional<DeparturePath> readDeparturePath(Db& db, qint64 id);

struct DeparturePathForm
{
    QString code, name, categoryCode;
    bool parallel = false;
    QString notes;
};
struct DeparturePathSave
{
    QString refusal; // empty: done
    qint64 id = 0;
};
// A new current path starting on `day`.
DeparturePathSave addDeparturePath(Db& db, const DeparturePathForm& f, const QDate& day);
// Rewrites path `id` (its 起始日期 becomes `day`); refused when another current path has the
// category or the code, and when the path was deleted meanwhile.
QString changeDeparturePath(Db& db, qint64 id, const DeparturePathForm& f, const QDate& day);
// Deletes a path no step row (current or ended) points to.
QString deleteDeparturePath(Db& db, qint64 id);

} // namespace q::workflow
