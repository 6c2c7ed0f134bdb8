#pragma once
// What the bulk panels of the pay settings window share: multi-selection lists and the
// program's plain message box.

#include "ui/Messages.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>

namespace q::paykit {

// The texts of the selected entries, in list order.
inline QStringList selectedTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

// Selects or deselects every entry; the list's own signals stay quiet, the caller acts once.
inline void selectAll(QListWidget* list, bool on)
{
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(on);
}

// An OK box with the program's title.
inline void say(const QString& text)
{
    Messages::plain(text, Messages::programTitle());
}

} // namespace q::paykit
