#include "payroll/bonus/BonusListRules.h"

#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/RowCheck.h"
#include "organisation/PostHoldings.h"
#include "payroll/bonus/BonusSheetRules.h"
#include "payroll/structures/RelatedPay.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace q::payroll {

namespace {

QString noCrLf(QString s)
{
    return s.remove(QStringLiteral("\r\n"));
}

// The sums of the stored lines of a sheet.
BonusListTotals storedTotals(Db& db, const QString& sheetNumber)
{
    Query r(db, QStringLiteral("SELECT SUM(基数), SUM(金额), COUNT(*) FROM 奖金单详细 WHERE 奖金单编号 = ?"),
            {sheetNumber});
    r.next();
    return {r.money(0), r.money(1), r.integer(2)};
}

// The sheet's totals set to `totals`, those of its stored lines.
BonusListSave totalsWritten(Db& db, const QString& sheetNumber, const BonusListTotals& totals)
{
    BonusListSave done;
    done.totals = totals;
    db.exec(QStringLiteral("UPDATE 奖金单 SET 总金额 = ?, 总人数 = ? WHERE 编号 = ?"),
            {QVariant::fromValue(done.totals.paid), done.totals.people, sheetNumber});
    return done;
}

// After some lines are taken away: the sheet's totals set to those of the lines that remain.
BonusListSave linesWritten(Db& db, const QString& sheetNumber)
{
    return totalsWritten(db, sheetNumber, storedTotals(db, sheetNumber));
}

// The code and the name of a "code name" text, as codeOf and nameOf give them, but as views of
// the text itself: a list of thousands of people would otherwise make and free six texts a line
// only to write them. A view is good while the text it reads lives.
QString codeView(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? display : QString::fromRawData(display.constData(), i);
}

QString nameView(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : QString::fromRawData(display.constData() + i + 1, display.size() - i - 1);
}

QString lockEditable(Db& db, const QString& sheetNumber)
{
    const QString status = lockBonusSheet(db, sheetNumber);
    if (status.isEmpty())
        return kRowDeletedByOtherUser;
    return bonusSheetEditable(status) ? QString() : kBonusSubmittedNoChange;
}

} // namespace

BonusListTotals bonusListTotals(const std::vector<BonusLine>& lines)
{
    BonusListTotals t;
    for (const BonusLine& l : lines) {
        t.base += l.base.value_or(Money());
        t.paid += l.amount.value_or(Money());
    }
    t.people = static_cast<int>(lines.size());
    return t;
}

Money bonusSplitRatio(Money quota, Money baseTotal)
{
    return baseTotal.isZero() ? Money() : divideToEven(quota, baseTotal);
}

void splitBonusByBase(std::vector<BonusLine>& lines, Money quota, int places)
{
    const Money baseTotal = bonusListTotals(lines).base;
    if (baseTotal.isZero())
        return;
    const Money ratio = bonusSplitRatio(quota, baseTotal);
    for (BonusLine& l : lines) {
        if (!l.base || l.base->isZero())
            continue;
        // The product to four places as money takes it, then the display precision, halves up.
        l.amount = multiplyToEven(ratio, *l.base).rounded(places);
        l.amountPlaces = places;
    }
}

std::vector<BonusLine> readBonusLines(Db& db, const QString& sheetNumber)
{
    Query r(
        db,
        QStringLiteral("SELECT ID, 部门编号, 部门名称, 岗位编号, 岗位名称, 岗位类别, 岗位类别名称, 员工类别, "
                       "员工编号, 姓名, 基数, 金额 FROM 奖金单详细 WHERE 奖金单编号 = ? ORDER BY ") +
            db.dialect().length(QStringLiteral("岗位编号")) + QStringLiteral(", 岗位编号, ID"),
        {sheetNumber});
    std::vector<BonusLine> out;
    while (r.next()) {
        BonusLine l;
        l.id = r.value(0).toLongLong();
        l.deptText = codeAndName(r.str(1), r.str(2));
        l.postText = codeAndName(r.str(3), r.str(4));
        l.categoryText = codeAndName(r.str(5), r.str(6));
        l.employeeCategory = r.str(7);
        l.staffNo = r.str(8);
        l.name = r.str(9);
        l.base = r.money(10);
        l.amount = r.money(11);
        out.push_back(l);
    }
    return out;
}

BonusListStamp stampBonusLines(const std::vector<BonusLine>& stored)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto add = [&h](const QByteArray& field) {
        h.addData(QByteArray::number(field.size()) + ':');
        h.addData(field);
    };
    const auto amount = [](const std::optional<Money>& m) {
        return m ? QByteArray::number(m->units()) : QByteArray("-");
    };
    for (const BonusLine& l : stored) {
        add(QByteArray::number(l.id));
        for (const QString* text :
             {&l.deptText, &l.postText, &l.categoryText, &l.employeeCategory, &l.staffNo, &l.name})
            add(text->toUtf8());
        add(amount(l.base));
        add(amount(l.amount));
    }
    return {h.result()};
}

Money bonusSheetQuota(Db& db, const QString& sheetNumber)
{
    Query r(db, QStringLiteral("SELECT 额度 FROM 奖金单 WHERE 编号 = ?"), {sheetNumber});
    return r.next() ? r.money(0) : Money();
}

QString checkBonusList(const std::vector<BonusLine>& lines, Money quota)
{
    if (lines.empty())
        return kBonusListEmpty;
    const BonusListTotals t = bonusListTotals(lines);
    if (t.base.isZero())
        return {};
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].amount)
            return QStringLiteral("第%1行 %2 没有输入金额，请核对").arg(i + 1).arg(lines[i].staffNo);
    if (!quota.isZero() && t.paid > quota)
        return kBonusOverQuota;
    return {};
}

BonusListSave saveBonusList(Db& db, const QString& sheetNumber, const std::vector<BonusLine>& lines,
                            const BonusListStamp& loaded)
{
    Transaction t(db);
    // Every writer of the lines holds the sheet's lock first: the lines compared with the stamp
    // are the ones this save replaces.
    if (QString r = lockEditable(db, sheetNumber); !r.isEmpty())
        return {r};
    const std::vector<BonusLine> stored = readBonusLines(db, sheetNumber);
    if (stampBonusLines(stored) != loaded)
        return {kRowChangedByOtherUser};
    if (QString r = checkBonusList(lines, bonusSheetQuota(db, sheetNumber)); !r.isEmpty())
        return {r};
    // A line updates the stored line it was read from; a line without one (a person added, or
    // an id this sheet does not hold, or holds for a line before it) is written as new, so that
    // the stored lines are the list and nothing else: the sheet's totals are the list's own.
    QSet<qint64> unclaimed;
    unclaimed.reserve(static_cast<qsizetype>(stored.size()));
    for (const BonusLine& l : stored)
        unclaimed.insert(l.id);
    std::vector<bool> updating(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i)
        updating[i] = lines[i].id != 0 && unclaimed.remove(lines[i].id);
    const bool anyKept = unclaimed.size() < static_cast<qsizetype>(stored.size());
    // Stored lines that left the list go first, so that a person removed and picked again
    // does not meet his old line.
    std::vector<qint64> gone;
    for (const BonusLine& l : stored)
        if (unclaimed.contains(l.id))
            gone.push_back(l.id);
    if (!anyKept) {
        db.exec(QStringLiteral("DELETE FROM 奖金单详细 WHERE 奖金单编号 = ?"), {sheetNumber});
    } else {
        // A few hundred ids per statement: one round trip each, not one per line.
        constexpr size_t kPerStatement = 500;
        for (size_t i = 0; i < gone.size(); i += kPerStatement) {
            const size_t n = std::min(kPerStatement, gone.size() - i);
            QString marks = QStringLiteral("?");
            std::vector<QVariant> ids{gone[i]};
            for (size_t k = 1; k < n; ++k) {
                marks += QStringLiteral(", ?");
                ids.push_back(gone[i + k]);
            }
            db.exec(QStringLiteral("DELETE FROM 奖金单详细 WHERE ID IN (") + marks + QLatin1Char(')'), ids);
        }
    }

    const QStringList names = {
        QStringLiteral("部门编号"), QStringLiteral("部门名称"), QStringLiteral("岗位编号"),
        QStringLiteral("岗位名称"), QStringLiteral("岗位类别"), QStringLiteral("岗位类别名称"),
        QStringLiteral("员工类别"), QStringLiteral("员工编号"), QStringLiteral("姓名")};
    const auto columns = [&](const QString& first, ColumnBatch::Type firstType) {
        std::vector<ColumnBatch::Column> c{{first, firstType}};
        for (const QString& n : names)
            c.push_back({n, ColumnBatch::Text});
        c.push_back({QStringLiteral("基数"), ColumnBatch::Amount});
        c.push_back({QStringLiteral("金额"), ColumnBatch::Amount});
        return c;
    };
    // The batches hold views of the lines' texts; both are written and gone before `lines` is.
    ColumnBatch updates(columns(QStringLiteral("ID"), ColumnBatch::Integer));
    ColumnBatch inserts(columns(QStringLiteral("奖金单编号"), ColumnBatch::Text));
    const size_t updated = static_cast<size_t>(std::count(updating.begin(), updating.end(), true));
    updates.reserve(updated);
    inserts.reserve(lines.size() - updated);
    for (size_t i = 0; i < lines.size(); ++i) {
        const BonusLine& l = lines[i];
        ColumnBatch::Row row = updating[i] ? updates.add().integer(l.id) : inserts.add().text(sheetNumber);
        row.text(codeView(l.deptText))
            .text(nameView(l.deptText))
            .text(codeView(l.postText))
            .text(nameView(l.postText))
            .text(codeView(l.categoryText))
            .text(nameView(l.categoryText))
            .text(l.employeeCategory)
            .text(l.staffNo)
            .text(l.name)
            .money(l.base.value_or(Money()))
            .money(l.amount.value_or(Money()));
    }
    if (updates.rows() > 0)
        db.updateBatch(QStringLiteral("奖金单详细"), QStringLiteral("ID"), updates);
    if (inserts.rows() > 0)
        db.insertBatch(QStringLiteral("奖金单详细"), inserts);
    // Every line written as it is: the sums of the list are those of the stored lines (an amount
    // or a base left empty is stored as 0 and counts as 0).
    const BonusListSave done = totalsWritten(db, sheetNumber, bonusListTotals(lines));
    t.commit();
    return done;
}

BonusListSave removeBonusLine(Db& db, const QString& sheetNumber, qint64 lineId, const BonusListStamp& loaded)
{
    Transaction t(db);
    if (QString r = lockEditable(db, sheetNumber); !r.isEmpty())
        return {r};
    if (stampBonusLines(readBonusLines(db, sheetNumber)) != loaded)
        return {kRowChangedByOtherUser};
    db.exec(QStringLiteral("DELETE FROM 奖金单详细 WHERE ID = ? AND 奖金单编号 = ?"), {lineId, sheetNumber});
    BonusListSave done = linesWritten(db, sheetNumber);
    done.stamp = stampBonusLines(readBonusLines(db, sheetNumber));
    t.commit();
    return done;
}

QString setBonusByBase(Db& db, const QString& sheetNumber, bool byBase)
{
    Transaction t(db);
    if (QString r = lockEditable(db, sheetNumber); !r.isEmpty())
        return r;
    // The quota split is the stored quota, so that 基数 never holds a text that is no number.
    db.exec(QStringLiteral("UPDATE 奖金单 SET 按基数 = ?, 基数 = CASE WHEN ? = 1 THEN 额度 ELSE 0 END "
                           "WHERE 编号 = ?"),
            {byBase ? 1 : 0, byBase ? 1 : 0, sheetNumber});
    t.commit();
    return {};
}

QString pickRowText(const QString& deptText, const QString& postCode, const QString& postName,
                    const QString& categoryCode, const QString& categoryName, const QString& employeeCategory,
                    const QString& staffNo, const QString& name)
{
    return QStringLiteral("|") + deptText + QStringLiteral("|") + postCode + QLatin1Char(' ') +
           noCrLf(postName) + QStringLiteral("|") + categoryCode + QLatin1Char(' ') + noCrLf(categoryName) +
           QStringLiteral("|") + noCrLf(employeeCategory) + QStringLiteral("|") + staffNo +
           QStringLiteral("|") + noCrLf(name);
}

QStringList pickRowFields(const QString& pickText)
{
    QStringList f = pickText.split(QLatin1Char('|'));
    f.removeFirst();
    while (f.size() < 6)
        f << QString();
    return f.mid(0, 6);
}

BonusLine bonusLineFromCells(const QStringList& cells)
{
    BonusLine l;
    l.deptText = cells.value(0);
    l.postText = cells.value(1);
    l.categoryText = cells.value(2);
    l.employeeCategory = cells.value(3);
    l.staffNo = cells.value(4);
    l.name = cells.value(5);
    if (!cells.value(6).trimmed().isEmpty())
        l.base = leadingAmount(cells.value(6));
    return l;
}

BonusLine bonusLineFromPick(const QString& pickText)
{
    return bonusLineFromCells(pickRowFields(pickText));
}

QString bonusDuplicateRefusal(const std::vector<BonusLine>& lines, const QString& staffNo)
{
    for (const BonusLine& l : lines)
        if (l.staffNo == staffNo)
            return l.staffNo + QLatin1Char(' ') + l.name + kAlreadyOnListTail;
    return {};
}

QDate bonusListDay(Db& db, const QString& sheetNumber, const QDate& today)
{
    const QVariant day = db.scalar(QStringLiteral("SELECT 日期 FROM 奖金单 WHERE 编号 = ?"), {sheetNumber});
    return day.isNull() ? today : day.toDate();
}

std::vector<BonusStaffRow> bonusDepartmentHolders(Db& db, const QString& deptNodeText, bool withDeparted,
                                                  const QDate& day)
{
    // Held on the day, or (withDeparted) entered by then and left before it.
    const QString held = q::organisation::heldInCondition(QStringLiteral("h"));
    std::vector<QVariant> params = q::organisation::heldInValues(day, day);
    params.push_back(codeOf(deptNodeText));
    params.push_back(day);
    if (!withDeparted)
        for (QVariant& v : q::organisation::heldInValues(day, day))
            params.push_back(std::move(v));
    Query r(db,
            QStringLiteral("SELECT p.岗位代号, p.岗位名称, h.主要岗位, CASE WHEN %1 THEN 0 ELSE 1 END, p.岗位类别代号, "
                           "e.工号, e.姓名, e.员工类别, c.岗位类别名称 FROM %2 h "
                           "JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 "
                           "JOIN 员工档案 e ON h.员工代号 = e.工号 "
                           "JOIN 岗位类别 c ON p.岗位类别代号 = c.岗位类别编号 "
                           "WHERE p.职能部门代号 = ? AND p.终止日期 IS NULL AND h.入岗日期 <= ?")
                    .arg(held, q::organisation::postHoldings()) +
                (withDeparted ? QString() : QStringLiteral(" AND ") + held) + QStringLiteral(" ORDER BY ") +
                db.dialect().length(QStringLiteral("p.岗位代号")) + QStringLiteral(", p.岗位代号, h.ID"),
            params);
    std::vector<BonusStaffRow> out;
    while (r.next()) {
        BonusStaffRow s;
        s.postText = r.str(0) + QLatin1Char(' ') + r.str(1) +
                     (r.boolean(2) ? QStringLiteral("[主职]") : QStringLiteral("[兼职]"));
        s.departed = r.integer(3) != 0;
        s.staffNo = r.str(5);
        s.name = r.str(6);
        s.pickText =
            pickRowText(deptNodeText, r.str(0), r.str(1), r.str(4), r.str(8), r.str(7), s.staffNo, s.name);
        out.push_back(s);
    }
    return out;
}

std::vector<BonusStaffRow> templateDepartmentStaff(Db& db, const QString& deptNodeText, bool withDeparted,
                                                   const QDate& today)
{
    const QString code = codeOf(deptNodeText);
    std::vector<BonusStaffRow> out;
    const auto fill = [&](Query& r, bool departed) {
        while (r.next()) {
            BonusStaffRow s;
            s.postText = r.str(1);
            s.staffNo = r.str(2);
            s.name = noCrLf(r.str(3));
            s.departed = departed;
            s.pickText = pickRowText(deptNodeText, r.str(0), r.str(1), r.str(4), r.str(5), r.str(6),
                                     s.staffNo, s.name);
            out.push_back(s);
        }
    };
    // Those who hold the posts today, then (withDeparted) the holdings that ended by today.
    const QString columns = QStringLiteral("SELECT p.岗位代号, p.岗位名称, e.工号, e.姓名, p.岗位类别代号, "
                                           "c.岗位类别名称, e.员工类别 ");
    const QString held = q::organisation::heldInCondition(QStringLiteral("h"));
    std::vector<QVariant> params = q::organisation::heldInValues(today, today);
    params.push_back(code);
    Query current(db,
                  columns +
                      QStringLiteral("FROM 岗位信息new p JOIN (SELECT h.岗位代号, h.员工代号 FROM %1 h WHERE %2) ph "
                                     "ON ph.岗位代号 = p.岗位代号 JOIN 员工档案 e ON ph.员工代号 = e.工号 "
                                     "JOIN 岗位类别 c ON p.岗位类别代号 = c.岗位类别编号 "
                                     "WHERE p.职能部门代号 = ? ORDER BY ")
                          .arg(q::organisation::postHoldings(), held) +
                      db.dialect().length(QStringLiteral("p.岗位代号")) + QStringLiteral(", p.岗位代号"),
                  params);
    fill(current, false);
    if (withDeparted) {
        params = {today};
        for (QVariant& v : q::organisation::heldInValues(today, today))
            params.push_back(std::move(v));
        params.push_back(code);
        Query past(db,
                   columns + QStringLiteral("FROM 员工档案 e JOIN %1 h ON e.工号 = h.员工代号 "
                                            "JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 "
                                            "JOIN 岗位类别 c ON p.岗位类别代号 = c.岗位类别编号 "
                                            "WHERE h.入岗日期 <= ? AND NOT (%2) AND p.职能部门代号 = ? ORDER BY h.ID")
                                 .arg(q::organisation::postHoldings(), held),
                   params);
        fill(past, true);
    }
    return out;
}

} // namespace q::payroll
