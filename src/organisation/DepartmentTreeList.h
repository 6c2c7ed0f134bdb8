#pragma once
// The departments behind the tree every window shows (no widgets here; the window side
// that fills a tree widget is organisation/DepartmentTree.h): active departments (职能部门new without
// 终止日期) under their current parent (上级部门new), node key "$" + code, node
// text "code name".
//
// Reading follows one of two rules for "the current parent":
//   - latest start (the default): the link row of the department with the greatest
//     起始日期, whatever its 终止日期; a department without a link row is a top department;
//   - open row: the link row whose 终止日期 is Null; a department without an open link
//     row is left out.
// A department whose parent is not in the list (revoked, or no such code) is left out
// together with everything below it, and so are departments whose links form a cycle.
// A Null parent and the empty text '' both mean "top level".
//
// One query per load (bound values only). Children are found through an index built
// once per load; siblings keep the order of the query.
//
// Errors: the loaders throw q::DbError; the caller reports it (the tree and the list
// keep what they held when the query fails).

#include "core/Db.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace q::organisation {

// One department as read for the tree.
struct DepartmentTreeEntry
{
    QString code;   // 职能部门编号
    QString name;   // 职能部门名称
    QString parent; // 上级部门编号; '' for a top department (Null and a missing link read as '')
};

// The order of the query, which is the order of siblings in the tree.
enum class DepartmentOrder {
    DisplayPosition,      // 显示协调位置 (the plain form)
    Code,                 // 职能部门编号 as text
    CodeLengthThenCode,   // length of 职能部门编号, then 职能部门编号
    ParentCodeLengthCode, // 上级部门编号 (top level first), then code length, then code
    NameLengthThenName,   // length of 职能部门名称, then 职能部门名称
};

enum class ParentRule {
    LatestStart, // the link with the greatest 起始日期 (default)
    OpenRow,     // the link whose 终止日期 is Null; departments without one are left out
};

struct DepartmentTreeOptions
{
    DepartmentOrder order = DepartmentOrder::DisplayPosition;
    ParentRule parentRule = ParentRule::LatestStart;
    // As of a date: departments set up on or before the date and not ended by it
    // (终止日期 empty or after the date), each under the link valid on that date
    // (起始日期 on or before, 终止日期 empty or after). parentRule is then not used.
    QDate asOf;
    // Restricted scope: when not empty, the tree holds this one department only
    // (as a top node, without sub-departments), e.g. the operator's own department
    // for an operator without the special right.
    QString onlyDepartment;
    // Further top-level nodes added after the departments: (key, text), e.g.
    // {"未入岗人员", "未入岗人员"}, {"离职人员", "离职人员"} or {"$未入岗", "未入岗员工"}.
    std::vector<std::pair<QString, QString>> extraTopNodes;
    // Clear the tree(s) before filling (a few windows add to what is there).
    bool clearTree = true;
};

// A department's place in the tree: its index in the list and its depth (0 = top).
struct DepartmentTreePlacement
{
    int index;
    int depth;
};

// The list of departments behind a tree, in query order, with an index from parent
// code to children. The window that owns the tree keeps it between loads.
class DepartmentTreeList
{
public:
    // Takes the entries in query order. A code that comes twice keeps its first entry.
    void assign(std::vector<DepartmentTreeEntry> entries);
    void clear();

    const std::vector<DepartmentTreeEntry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    const DepartmentTreeEntry& at(int i) const { return entries_[static_cast<size_t>(i)]; }
    // The entry of a code, or nullptr.
    const DepartmentTreeEntry* find(const QString& code) const;
    // Indexes of the entries whose parent is parentCode ('' = top level), in list order.
    const std::vector<int>& children(const QString& parentCode) const;
    // Every department that the tree shows, in the order the nodes are added: each top
    // department followed at once by its sub-departments (depth first).
    std::vector<DepartmentTreePlacement> arrange() const;
    // The placements under parentCode (not including it), depth 0 for its children.
    std::vector<DepartmentTreePlacement> arrangeBelow(const QString& parentCode) const;

private:
    std::vector<DepartmentTreeEntry> entries_;
    QHash<QString, int> byCode_;
    QHash<QString, std::vector<int>> children_;
};

// Node key and text of a department, and the code back from a key or a text.
QString departmentNodeKey(const QString& code);                       // "$" + code
QString departmentNodeText(const QString& code, const QString& name); // "code name"
QString departmentCodeFromKey(const QString& key);                    // the key without its leading "$"

// Reads the departments (one query) into a list; no widget involved.
DepartmentTreeList ReadDepartmentTreeList(const DepartmentTreeOptions& options = {}, Db& db = Db::shared());

} // namespace q::organisation
