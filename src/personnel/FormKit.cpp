/*
 * Builds named controls at twips positions for the personnel settings windows, and handles
 * refusals caused by another user's change. The place functions create a child of the given
 * parent, so Qt deletes it with that parent.
 */
#include "personnel/FormKit.h"

#include "core/RowCheck.h"
#include "organisation/PostWindowKit.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace q {

QLabel* placeLabel(QWidget* parent, const QString& text, int left, int top, int width, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    placeTwips(l, left, top, width, 255);
    return l;
}

QLineEdit* placeLineEdit(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    placeTwips(b, left, top, width, 300);
    return b;
}

QPushButton* placeButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                         int width, int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    placeTwips(b, left, top, width, height);
    return b;
}

KeyedTree* placeTree(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* t = new KeyedTree(parent);
    t->setObjectName(QString::fromLatin1(name));
    placeTwips(t, left, top, width, height);
    return t;
}

void setUpListingGrid(FlexGrid* grid, const QString& format, std::initializer_list<int> widths)
{
    grid->setRows(1);
    grid->setFixedRows(1);
    applyFormatString(grid, format);
    grid->setFixedCols(1);
    int c = 0;
    // Widths go to the columns from the left: {600, 1800} sets column 0 to 600 and column 1 to
    // 1800. The alignment call must come first, because c++ moves on to the next column.
    for (int w : widths) {
        grid->setFixedAlignment(c, flexAlignCenterCenter);
        grid->setColWidth(c++, w);
    }
}

void placeInLine(QWidget* parent, int left, int top, std::initializer_list<QWidget*> pieces)
{
    constexpr int gapPx = 4;
    int x = twipsToPx(left);
    const int y = twipsToPx(top);
    const int h = twipsToPx(300);
    for (QWidget* w : pieces) {
        // The new parent is set before the geometry, because setParent moves a widget to the
        // parent's origin.
        w->setParent(parent);
        const int width = qobject_cast<QLabel*>(w) ? w->sizeHint().width() : w->width();
        w->setGeometry(x, y, width, h);
        // With x at 10, a label 60 wide puts the next piece at 74. Boxes need their final width
        // before the call.
        x += width + gapPx;
    }
}

bool rowCheckRefused(const QString& refusal, const std::function<void()>& reload)
{
    if (refusal != kRowChangedByOtherUser && refusal != kRowDeletedByOtherUser)
        return false;
    Messages::exclamation(refusal);
    // Answering No still returns true: the refusal has been shown and the caller must stop.
    if (Messages::ask(kReloadQuestion))
        reload();
    return true;
}

} // namespace q
