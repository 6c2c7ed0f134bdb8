#pragma once
// The readers the clerks of the drawn months (GeneratedOrder.h) look at besides the sheets: the
// member and departed lists of the pay settings (June's and July's) and of the attendance types,
// the card list sent to the time clocks, the login's list of a person's posts, the pay comparison
// of July's sheet with June's, the pay reports by employee and month, the agency transfer list and
// the leavers' summary. Each is compared with what the model says, never with another reader.

#include "core/Db.h"

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qt_test::generated {

struct Action;
struct OrderModel;
enum class OrderInvariant;

// What the run lends the readers' checks.
struct ReaderRun
{
    q::Db& db;
    const std::vector<qint64>& types; // the attendance types' ids
    std::function<QString(int)> staffNo;
    std::function<int(const QString&)> personOf; // -1: not a person of the company
    // The post the holding stands on now, and the one it stood on with its k-th pay membership.
    std::function<QString(int, int)> postOf;
    std::function<QString(int, int, int)> postOfStanding;
    // The holding of the staff number that stood on the post, (-1, -1) for none.
    std::function<std::pair<int, int>(const QString&, const QString&)> holdingAt;
    std::function<QString(int month, int type, bool second)> paySheet; // empty: not built
    std::function<void(const std::string&)> fail;
    std::function<bool(OrderInvariant)> checked;
};

// After the action: the readers it may change, each against the model.
void checkReaders(ReaderRun run, const Action& a, const OrderModel& m);

} // namespace qt_test::generated
