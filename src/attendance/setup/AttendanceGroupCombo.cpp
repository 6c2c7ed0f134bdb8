/*
 * Fills a type combo with the operator's types while its signals are blocked.
 */
#include "attendance/setup/AttendanceGroupCombo.h"

#include "attendance/setup/AttendanceTypeRules.h"
#include "core/LoginContext.h"

#include <QComboBox>

namespace q::attendance {

void LoadAttendanceGroupList(QComboBox* combo, bool selectFirst)
{
    const auto items = LoadAttendanceGroupList(Db::shared(), viewerOf(login()));
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const AttendanceGroupItem& i : items)
            combo->addItem(i.text(), i.id);
        // addItem on an empty combo selects the first item by itself, so that choice is taken back
        // here.
        combo->setCurrentIndex(-1);
    }
    if (selectFirst && combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace q::attendance
