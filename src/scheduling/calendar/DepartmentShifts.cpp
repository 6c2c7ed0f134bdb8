/*
 * Loads the shift master joined with one department's offer rows into a vector, and answers
 * lookups by code from that vector alone. Text, colour and time comparisons go through findShift,
 * a linear scan, so the load order decides which of two equal codes counts. Saving changes only
 * the offer table; a catalogue loaded earlier keeps its old offerId values.
 */
#include "scheduling/calendar/DepartmentShifts.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/RowCheck.h"
#include "scheduling/shifts/ShiftRules.h"

#include <QSet>

namespace q::scheduling {

QString OfferedShift::text() const
{
    return code + QLatin1Char(' ') + name;
}

QString OfferedShift::pickEntry() const
{
    // leftJustified pads but does not cut: "A1" gains four blanks, while a six-character code
    // fills the field and needs the extra blank added below.
    QString c = code.leftJustified(6, QLatin1Char(' '));
    if (!c.endsWith(QLatin1Char(' ')))
        c += QLatin1Char(' ');
    return c + name.leftJustified(6, QLatin1Char(' ')) + on + QLatin1Char('-') + off;
}

namespace {

QString hhmm(const QString& stored)
{
    const QTime t = parseTime(stored);
    // Text that does not parse as a time is kept, cut to five characters.
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : stored.left(5);
}

} // namespace

ShiftCatalogue loadDepartmentShifts(Db& db, const QString& department)
{
    ShiftCatalogue out;
    // The department filter sits inside the subquery; in an outer WHERE it would drop the shifts
    // not offered to the department.
    Query r(db,
            QStringLiteral(
                "SELECT B.ID, 班次设置.班次代号, 班次设置.班次名称, 班次设置.上班时间, 班次设置.下班时间, "
                "班次设置.间隔天数, 班次设置.颜色 FROM 班次设置 LEFT JOIN "
                "(SELECT ID, 班次代号 FROM 部门班次 WHERE 部门编号 = ?) B "
                "ON 班次设置.班次代号 = B.班次代号 ORDER BY 班次设置.ID, B.ID"),
            {department});
    while (r.next()) {
        OfferedShift s;
        s.offerId = r.isNull(0) ? 0 : r.value(0).toLongLong();
        s.code = r.str(1);
        s.name = r.str(2);
        s.on = hhmm(r.str(3));
        s.off = hhmm(r.str(4));
        s.days = static_cast<int>(leadingNumber(r.str(5)));
        s.hasColour = !r.isNull(6);
        // Going through a signed 64-bit value keeps the high bit: a stored -2147483633 becomes
        // 0x8000000F.
        s.colour = s.hasColour ? static_cast<quint32>(r.value(6).toLongLong()) : 0;
        out.push_back(s);
    }
    return out;
}

void saveDepartmentShifts(Db& db, const QString& department, const QStringList& offer,
                          const std::vector<qint64>& withdraw)
{
    Transaction t(db);
    // Locked before the existing offers are read, so that another save cannot add one between that
    // read and the inserts.
    lockTableForNewCodes(db, QStringLiteral("部门班次"));
    for (qint64 id : withdraw)
        db.exec(QStringLiteral("DELETE FROM 部门班次 WHERE ID = ? AND 部门编号 = ?"), {id, department});
    // Read after the withdrawals, so that a shift withdrawn and offered in one save stays offered.
    QSet<QString> already;
    {
        Query r(db, QStringLiteral("SELECT 班次代号 FROM 部门班次 WHERE 部门编号 = ?"), {department});
        while (r.next())
            already.insert(r.str(0));
    }
    for (const QString& code : offer)
        if (!already.contains(code)) {
            db.exec(QStringLiteral("INSERT INTO 部门班次 (部门编号, 班次代号) VALUES (?, ?)"),
                    {department, code});
            // A code listed twice in offer is inserted once.
            already.insert(code);
        }
    t.commit();
}

// The pointer leads into c and holds only while that vector is alive and unchanged.
const OfferedShift* findShift(const ShiftCatalogue& c, const QString& code)
{
    for (const OfferedShift& s : c)
        if (s.code == code)
            return &s;
    return nullptr;
}

QString shiftText(const ShiftCatalogue& c, const QString& code)
{
    if (code.isEmpty())
        return {};
    const OfferedShift* s = findShift(c, code);
    return s ? s->text() : QString();
}

quint32 shiftColour(const ShiftCatalogue& c, const QString& code)
{
    if (code.isEmpty())
        return 0;
    const OfferedShift* s = findShift(c, code);
    return s ? s->colour : 0;
}

bool timesDifferFromShift(const ShiftCatalogue& c, const QString& text, const QString& onTime,
                          const QString& offTime)
{
    const OfferedShift* s = findShift(c, codeOf(text));
    return s && (onTime != s->on || offTime != s->off);
}

QString offDateForShift(const QString& onDate, int days)
{
    if (days <= 0)
        return onDate;
    // The count only decides whether to move: "20240131" with days 2 gives "20240201".
    const QDate d = dateOfDayKey(onDate);
    return d.isValid() ? dayKey(d.addDays(1)) : QString();
}

} // namespace q::scheduling
