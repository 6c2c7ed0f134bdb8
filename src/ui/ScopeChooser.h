#pragma once
// The scope chooser: the panel on which a clerk marks which departments, post categories,
// employee categories or units a type, a list or a report covers. Each column is a caption, a
// box that marks every entry (全选) and the entries below them. The window names and places the
// controls (the names and places are its own); the kit builds them and wires the box and, in
// the department tree, the tick a node passes to every node below it.

#include "ui/Kit.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QWidget;

namespace q {

class KeyedTree;

struct ScopeColumnPlace
{
    // The entries, in twips.
    const char* name;
    int left, top, width, height;
    // The caption above them.
    const char* captionName;
    QString caption;
    int captionLeft, captionTop;
    // The box that marks every entry; none when allName is null.
    const char* allName = nullptr;
    QString allText = {};
    int allLeft = 0, allTop = 0;
};

template <class Entries> struct ScopeColumn
{
    QLabel* caption = nullptr;
    QCheckBox* all = nullptr; // null when the column has no box
    Entries* entries = nullptr;
};

// A department tree with check boxes. A tick the user gives a node reaches every node below it
// (never a node above or beside it); the box ticks or clears every node. Both walk with the
// tree's signals held. A window that sets ticks itself (showing what is stored) holds the
// tree's signals (QSignalBlocker) so that its ticks stay where it puts them.
ScopeColumn<KeyedTree> scopeTreeColumn(QWidget* panel, const ScopeColumnPlace& place);

// How a list's entries are marked: ticked (a check list, see fillCheckList) or selected (the
// list takes several entries).
enum class ScopeMarks { Ticks, Selection };
// A list of entries; the box ticks or selects every entry, or clears them.
ScopeColumn<QListWidget> scopeListColumn(QWidget* panel, const ScopeColumnPlace& place,
                                         ScopeMarks marks = ScopeMarks::Ticks);

// Ticks the entries of a check list whose code (Qt::UserRole) is among codes and clears the others.
void tickCodes(QListWidget* list, const QStringList& codes);

} // namespace q
