#pragma once
// The time slots of a team category (班组时间段设置): listing, adding, changing and ending.
// Slots are never deleted. Refusals come back as text; database failures as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace q::scheduling {

struct SlotRecord
{
    int id = 0;
    QString start, end; // as stored
    QString dayOffset;  // 间隔天数 as text
    QString capacity;   // 容量 as text, empty when Null
    QDateTime from;     // 起始日期
    QDateTime to;       // 终止日期, invalid while current
};
// Every slot of the category, ended ones included, in the order they were added.
std::vector<SlotRecord> categorySlots(Db& db, const QString& category);

struct SlotForm
{
    QTime start, end;
    QString dayOffset; // "0", "1" or "2"
    QString capacity;  // as typed
    QDateTime from;
};

struct SlotSave
{
    QString refusal;
    int id = 0;
    int capacity = 0; // the capacity written
    bool ok() const { return refusal.isEmpty(); }
};

// id: the slot rewritten, or nothing to add one to the category.
// loaded: what the panel listed of the slot rewritten.
SlotSave saveSlot(Db& db, const QString& category, const SlotForm& f, std::optional<int> id,
                  const RowStamp& loaded = {});
RowStamp stampSlot(Db& db, int id);
// Ends a current slot at the moment given; false when it was ended already or is gone.
bool endSlot(Db& db, int id, const QDateTime& at);

} // namespace q::scheduling
