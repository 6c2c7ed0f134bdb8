#pragma once
// The named contract approval paths (员工合同信息审批路径设置) and the employee categories whose
// contracts follow each (员工合同信息审批路径对应员工类别). A path's code is unique over all
// paths, ended ones included, and never changes; a category follows at most one path. Both are
// checked inside the saving transaction (the schema keeps them unique as well). Steps are kept by
// ApprovalPathRules (kContractSteps). Refusals come back as the text to show (empty = done);
// database failures are thrown as DbError.

#include "core/Codes.h"
#include "core/Db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::workflow {

inline const QString kContractPathCodeEmpty = QStringLiteral("路径代号不能为空!");
inline const QString kContractPathNameEmpty = QStringLiteral("路径名称不能为空!");
inline const QString kPathCodeTaken = QStringLiteral("审批路径代号已经存在,请重新设置!");
inline const QString kContractPathHasSteps = QStringLiteral("员工合同信息审批路径已经关联,不能删除！");
inline const QString kContractPathDeleteQuestion = QStringLiteral("确定要删除选中的员工合同信息审批路径吗？");
inline const QString kCategoryElsewhere = QStringLiteral(" 已经有设置，一个员工类别只能设置一次");

struct ContractPath
{
    qint64 id = 0;
    QString code, name;
    bool singleLevel = false; // 单级流转: every step has the contract at once
    QString notes;            // empty when Null
    bool ended = false;       // 终止日期 set
};
// The paths by code length and code; ended ones only when asked.
std::vector<ContractPath> listContractPaths(Db& db, bool withEnded);
std::optional<ContractPath> readContractPath(Db& db, qint64 id);

struct ContractPathForm
{
    QString code, name;
    bool singleLevel = false;
    QString notes;
};
struct ContractPathSave
{
    QString refusal; // empty: done
    qint64 id = 0;
};
// A new path starting on `day`; its remark is stored as typed.
ContractPathSave addContractPath(Db& db, const ContractPathForm& f, const QDate& day);
// Rewrites the name, the flag and the remark (Null when empty) of path `id`; the code stays
// whatever f.code holds (it is only checked for being filled in, as the form asks).
// A path deleted meanwhile is refused.
QString changeContractPath(Db& db, qint64 id, const ContractPathForm& f);
// Deletes a path that has no step, and with it its category assignments, which would otherwise
// keep those categories from every other path.
QString deleteContractPath(Db& db, qint64 id);

// The codes of the categories assigned to a path.
QStringList contractPathCategories(Db& db, const QString& pathCode);
// Makes the categories of path `pathCode` exactly `marked`, all or nothing: when a marked
// category follows another path, nothing is written and the refusal names its entry
// ("code name" + kCategoryElsewhere).
QString assignContractCategories(Db& db, const QString& pathCode, const std::vector<CodeName>& marked);

} // namespace q::workflow
