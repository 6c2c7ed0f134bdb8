/*
 * Turns approval trail rows into the grid model of the pay-sheet windows and passes the engine's
 * questions and messages on to Messages. Each column is a small text function wrapped by one
 * shared helper, which also answers for the row colour.
 */
#include "payroll/paysheet/PayApprovalParts.h"

#include "ui/Messages.h"

#include <QColor>

#include <memory>

namespace q::payroll::paysheet {

namespace {
const QColor kPendingColor(17, 192, 128);
} // namespace

QString trailApproverText(const approval::TrailRow& r)
{
    QStringList parts;
    for (const QString& p : {r.deptName, r.postName, r.approver})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QLatin1Char(' '));
}

TrailRows* payTrailRows(QObject* owner, bool markLast)
{
    // The columns need the model's size to find the last row: they reach it once it exists.
    auto self = std::make_shared<const TrailRows*>(nullptr);
    using Text = std::function<QString(const approval::TrailRow&, int)>;
    auto cell = [self, markLast](Text f) -> TrailRows::Column {
        // self is captured by value, so the shared pointer lives as long as the columns do, well
        // after payTrailRows has returned.
        return [self, markLast, f = std::move(f)](const approval::TrailRow& r, int i, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return f(r, i);
            // *self is null until the model has been created, hence the test before size(). With
            // four steps the row at index 3 is coloured, in all six columns.
            if (role == Qt::BackgroundRole && markLast && *self && i == (*self)->size() - 1)
                return kPendingColor;
            return {};
        };
    };
    // Only the opinion is blanked here while a step is open; date and result are shown as the
    // trail row carries them.
    auto* rows = new TrailRows(
        {cell([](const approval::TrailRow&, int i) { return QString::number(i + 1); }),
         cell([](const approval::TrailRow& r, int) { return trailApproverText(r); }),
         cell([](const approval::TrailRow& r, int) { return r.date; }),
         cell([](const approval::TrailRow& r, int) { return r.open() ? QString() : r.opinion; }),
         cell([](const approval::TrailRow& r, int) { return r.result; }),
         cell([](const approval::TrailRow& r, int) { return QString::number(r.stepId); })},
        owner);
    *self = rows;
    return rows;
}

bool MessagesAsker::ask(const QString& text, const QString& title)
{
    return Messages::ask(text, title);
}

void MessagesAsker::inform(const QString& text, const QString& title)
{
    Messages::info(text, title);
}

} // namespace q::payroll::paysheet
