#pragma once
// The window side of the department tree: fills a tree widget with the departments read
// by ReadDepartmentTreeList (organisation/DepartmentTreeList.h).
//
// Typical use in a window:
//
//     q::organisation::DepartmentTreeList departments_;           // member: kept from one load to the next
//     q::organisation::LoadDepartmentTree(*TreeView1, departments_);                 // plain form
//     q::organisation::LoadDepartmentTree(*TreeView1, departments_,
//                           {.order = q::DepartmentOrder::CodeLengthThenCode});
//
// Errors: the loaders throw q::DbError; the caller reports it (the tree and the list
// keep what they held when the query fails).

#include "organisation/DepartmentTreeList.h"

#include <QList>

namespace q {
class KeyedTree;
}

namespace q::organisation {

// Fills the tree (cleared first unless options.clearTree is false) and replaces the
// list. Nodes are collapsed. Throws DbError.
void LoadDepartmentTree(KeyedTree& tree, DepartmentTreeList& list, const DepartmentTreeOptions& options = {},
                        Db& db = Db::shared());
// The same nodes into several trees (node n is the same department in every tree).
void LoadDepartmentTree(const QList<KeyedTree*>& trees, DepartmentTreeList& list,
                        const DepartmentTreeOptions& options = {}, Db& db = Db::shared());
// Adds under the node "$" + parentCode every department of the list whose parent is
// parentCode, each followed at once by its own sub-departments. Nodes whose key is
// already in the tree are skipped together with their branch.
void AddChildDepartments(KeyedTree& tree, const DepartmentTreeList& list, const QString& parentCode);

} // namespace q::organisation
