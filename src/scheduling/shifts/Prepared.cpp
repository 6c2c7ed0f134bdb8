#include "scheduling/shifts/Prepared.h"

#include <algorithm>

namespace q::scheduling {

BulkInsert::BulkInsert(Db& db, const QString& table, const QStringList& columns, int rowsPerStatement)
    : db_(db), table_(table), columns_(columns),
      // Rows are kept until a few statements' worth are waiting, then written together.
      rowsPerFlush_(static_cast<std::size_t>(std::max(1, rowsPerStatement)) * 10)
{
}

void BulkInsert::add(std::vector<QVariant> row)
{
    pending_.push_back(std::move(row));
    if (pending_.size() >= rowsPerFlush_)
        flush();
}

void BulkInsert::flush()
{
    if (pending_.empty())
        return;
    db_.insertRows(table_, columns_, pending_);
    pending_.clear();
}

} // namespace q::scheduling
