/*
 * Helpers that give the settings windows the same behaviour for text boxes, grids and combo boxes.
 * An event filter handles focus colouring and the Enter key, while the free functions act once on
 * the widget passed in and keep no state.
 */
#include "attendance/items/SettingsWindowBits.h"

#include "core/Codes.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace q::attendance {

namespace {

// One filter serves one box and is its child, so it is deleted with the box. It only borrows
// next_, which must outlive the use of the box.
class FocusBehaviour : public QObject
{
public:
    FocusBehaviour(QWidget* box, QWidget* next) : QObject(box), next_(next) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = static_cast<QWidget*>(watched);
        if (e->type() == QEvent::FocusIn)
            HighlightFocused(w);
        else if (e->type() == QEvent::FocusOut)
            ClearFocusHighlight(w);
        else if (e->type() == QEvent::KeyPress && next_) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                next_->setFocus();
                // Consumes the key, so the box does not act on Enter as well; the focus events
                // return false and still reach it.
                return true;
            }
        }
        return false;
    }

private:
    QWidget* next_;
};

} // namespace

void focusBehaviour(QWidget* box, QWidget* next)
{
    box->installEventFilter(new FocusBehaviour(box, next));
}

void listGrid(FlexGrid* g)
{
    for (int c = 0; c < g->cols(); ++c) {
        g->setFixedAlignment(c, flexAlignCenterCenter);
        g->setColAlignment(c, flexAlignLeftCenter);
    }
    // Comes after the loop because the loop has just set column 0 to left like the others.
    g->setColAlignment(0, flexAlignCenterCenter);
    g->setRows(1);
}

void widenToRow(FlexGrid* g, int r)
{
    const QFontMetrics fm = g->fontMetrics();
    for (int c = 0; c < g->cols(); ++c) {
        // Width 0 marks a hidden column, such as one holding IDs; widening it would bring it into
        // view.
        if (g->colWidth(c) == 0)
            continue;
        const int need = pxToTwips(fm.horizontalAdvance(g->textMatrix(r, c))) + 90;
        // Columns only grow: a text of 1500 twips needs 1590, so a column of 1500 is widened and
        // one of 2000 stays.
        if (need > g->colWidth(c))
            g->setColWidth(c, need);
    }
}

void renumber(FlexGrid* g)
{
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        g->setTextMatrix(r, 0, QString::number(r));
}

void selectEqual(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchExactly);
    if (i >= 0)
        box->setCurrentIndex(i);
}

bool selectByName(QComboBox* box, const QString& name)
{
    for (int i = 0; i < box->count(); ++i)
        if (nameOf(box->itemText(i)) == name) {
            box->setCurrentIndex(i);
            return true;
        }
    return false;
}

} // namespace q::attendance
