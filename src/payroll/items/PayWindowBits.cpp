/*
 * Gives an input box its focus highlight and Enter-to-advance behaviour through an event filter,
 * and refills combo boxes from code entries.
 */
#include "payroll/items/PayWindowBits.h"

#include "core/Codes.h"
#include "ui/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace q::payroll {

namespace {

class EnterMovesOn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = static_cast<QWidget*>(watched);
        if (e->type() == QEvent::FocusIn) {
            HighlightFocused(w);
        } else if (e->type() == QEvent::FocusOut) {
            ClearFocusHighlight(w);
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (QWidget* next = w->nextInFocusChain())
                    next->setFocus(Qt::TabFocusReason);
                // Enter is consumed here, so the box never handles it itself.
                return true;
            }
        }
        return false;
    }
};

} // namespace

void enterMovesOn(QWidget* box)
{
    // The box is the filter's parent and deletes it on its own destruction.
    box->installEventFilter(new EnterMovesOn(box));
}

void fillCodeNames(QComboBox* box, const std::vector<CodeName>& entries)
{
    box->clear();
    for (const CodeName& e : entries)
        box->addItem(e.text(), e.code);
    // Adding to an empty combo selects its first entry, which this undoes.
    box->setCurrentIndex(-1);
}

} // namespace q::payroll
