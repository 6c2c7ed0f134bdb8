/*
 * Turns a department list into nodes of one or more tree widgets. A load reads the list, arranges
 * it depth first once and replays that arrangement in each tree, so a parent is added before its
 * children. The list is replaced before a tree is touched, which is why a failed query leaves the
 * trees alone. Adding below an existing department runs the same fill with another starting key.
 */
#include "organisation/DepartmentTree.h"

#include "ui/KeyedTree.h"

namespace q::organisation {

namespace {

void fill(KeyedTree& tree, const DepartmentTreeList& list,
          const std::vector<DepartmentTreePlacement>& placements, const QString& topParentKey)
{
    int skipBelow = -1; // depth of a node that could not be added: its branch is skipped
    for (const DepartmentTreePlacement& p : placements) {
        // With a node refused at depth 1, the placements at depth 2 and 3 that follow belong to it
        // and are passed over; the next one at depth 1 or 0 ends the skipping.
        if (skipBelow >= 0) {
            if (p.depth > skipBelow)
                continue;
            skipBelow = -1;
        }
        const DepartmentTreeEntry& e = list.at(p.index);
        // Depth 0 means directly below the starting point, so its parent key comes from the
        // caller.
        const QString parentKey = p.depth == 0 ? topParentKey : departmentNodeKey(e.parent);
        if (!tree.addNode(parentKey, departmentNodeKey(e.code), departmentNodeText(e.code, e.name)))
            skipBelow = p.depth;
    }
}

} // namespace

void LoadDepartmentTree(KeyedTree& tree, DepartmentTreeList& list, const DepartmentTreeOptions& options,
                        Db& db)
{
    LoadDepartmentTree(QList<KeyedTree*>{&tree}, list, options, db);
}

void LoadDepartmentTree(const QList<KeyedTree*>& trees, DepartmentTreeList& list,
                        const DepartmentTreeOptions& options, Db& db)
{
    list = ReadDepartmentTreeList(options, db);
    const std::vector<DepartmentTreePlacement> placements = list.arrange();
    for (KeyedTree* tree : trees) {
        // The former state is put back, so a caller that has switched updates off keeps them off.
        const bool wasEnabled = tree->updatesEnabled();
        tree->setUpdatesEnabled(false);
        if (options.clearTree)
            tree->clearNodes();
        fill(*tree, list, placements, QString());
        for (const auto& [key, text] : options.extraTopNodes)
            tree->addNode(QString(), key, text);
        tree->setUpdatesEnabled(wasEnabled);
    }
}

void AddChildDepartments(KeyedTree& tree, const DepartmentTreeList& list, const QString& parentCode)
{
    fill(tree, list, list.arrangeBelow(parentCode), departmentNodeKey(parentCode));
}

} // namespace q::organisation
