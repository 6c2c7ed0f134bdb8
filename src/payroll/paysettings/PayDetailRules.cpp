#include "payroll/paysettings/PayDetailRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "payroll/structures/PayAssignmentRules.h"
#include "payroll/structures/RelatedPay.h"

#include <QRegularExpression>

namespace q::payroll {

namespace {

const QString kDetailColumns = QStringLiteral(
    "ID, 项目编号, 项目名称, 金额, 设置日期, 执行年月, 发放日期, 显示项, 应发项, 计税项, 扣项, "
    "参数项, 公式, 精度, 备注, 终止日期, 对应ID");

PayStandardRow detailRowOf(const Query& q)
{
    PayStandardRow r;
    r.id = q.value(0).toLongLong();
    r.itemCode = q.str(1).trimmed();
    r.itemName = q.str(2).trimmed();
    if (!q.isNull(3))
        r.amount = q.money(3);
    r.setDate = q.date(4);
    r.month = q.str(5).trimmed();
    if (!q.isNull(6))
        r.payDay = q.integer(6);
    r.shown = q.boolean(7);
    r.gross = q.boolean(8);
    r.taxable = q.boolean(9);
    r.deduction = q.boolean(10);
    r.parameter = q.boolean(11);
    r.formula = q.str(12);
    r.precision = q.isNull(13) || q.str(13).trimmed().isEmpty() ? QStringLiteral("分") : q.str(13).trimmed();
    r.remark = q.str(14);
    return r;
}

struct LockedStandard
{
    PayStandardRow row;
    bool open = false;
    qint64 membershipId = 0;
};

std::optional<LockedStandard> lockStandard(Db& db, qint64 id)
{
    Query q(db,
            QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE ID = ?").arg(kDetailColumns) + db.dialect().forUpdate(),
            {id});
    if (!q.next())
        return std::nullopt;
    return LockedStandard{detailRowOf(q), q.isNull(15), q.value(16).toLongLong()};
}

PayStandardRow readStandard(Db& db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE ID = ?").arg(kDetailColumns), {id});
    q.next();
    return detailRowOf(q);
}

// The membership's pay-sheet type, with the membership locked; empty when it is gone.
QString lockMembershipType(Db& db, qint64 membershipId)
{
    Query q(db,
            QStringLiteral("SELECT 工资单类型编号 FROM 工资单类型对应员工 WHERE 对应ID = ?") + db.dialect().forUpdate(),
            {membershipId});
    return q.next() ? q.str(0).trimmed() : QString();
}

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Replaces the open row with history: closed on the first day of `month`, and a copy of it
// with the new values inserted. Returns the successor's ID.
qint64 replaceStandard(Db& db, qint64 id, const Money& amount, const QString& month, int payDay,
                       const QVariant& remark)
{
    db.exec(QStringLiteral("UPDATE 工资福利待遇 SET 终止日期 = ? WHERE ID = ?"), {fromMonthKey(month), id});
    return db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 工资福利待遇 (对应ID, 员工编号, 项目编号, 项目名称, 金额, 执行年月, 设置日期, "
            "终止日期, 发放日期, 打印, 计税项, 显示项, 应发项, 参数项, 公式, 说明, 扣项, 备注, 顺序, 精度) "
            "SELECT 对应ID, 员工编号, 项目编号, 项目名称, ?, ?, ?, NULL, ?, 打印, 计税项, 显示项, 应发项, "
            "参数项, 公式, 说明, 扣项, ?, 顺序, 精度 FROM 工资福利待遇 WHERE ID = ?"),
        {QVariant::fromValue(amount), month, QDate::currentDate(), payDay, remark, id});
}

void changeStandardInPlace(Db& db, qint64 id, const Money& amount, const QString& month, int payDay,
                           const QVariant& remark)
{
    db.exec(
        QStringLiteral(
            "UPDATE 工资福利待遇 SET 金额 = ?, 执行年月 = ?, 设置日期 = ?, 终止日期 = NULL, 发放日期 = ?, "
            "备注 = ? WHERE ID = ?"),
        {QVariant::fromValue(amount), month, QDate::currentDate(), payDay, remark, id});
}

// A share of (S − B) in hundred-thousandths, as the amount column keeps it (four places).
Money shareAmount(const PayShare& s)
{
    const qint64 away = s.hundredThousandths < 0 ? -5 : 5;
    return Money::fromUnits((s.hundredThousandths + away) / 10);
}

bool plainMonth(const QString& t)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (!sixDigits.match(t).hasMatch())
        return false;
    return fromMonthKey(t).isValid();
}

} // namespace

std::optional<MembershipBank> readMembershipBank(Db& db, qint64 membershipId)
{
    Query q(
        db,
        QStringLiteral("SELECT 卡号, 入卡金额, 去年平均工资, 划账金额, 对方账号, 单位名称, 计税, 全部入卡 "
                       "FROM 工资单类型对应员工 WHERE 对应ID = ?"),
        {membershipId});
    if (!q.next())
        return std::nullopt;
    return MembershipBank{q.str(0),   q.str(4),   q.str(5),     q.money(1),
                          q.money(2), q.money(3), q.boolean(6), q.boolean(7)};
}

QString checkBankInput(const BankInput& in)
{
    Money amounts[3];
    const QString* texts[3] = {&in.toCard, &in.lastYearAverage, &in.transfer};
    for (int i = 0; i < 3; ++i) {
        const QString t = texts[i]->trimmed();
        if (t.isEmpty())
            continue;
        const auto m = Money::parse(t);
        if (!m)
            return kAmountInvalid;
        amounts[i] = *m;
    }
    const bool noCard = in.card.trimmed().isEmpty();
    if (in.allToCard && noCard)
        return kCardMissing;
    if (amounts[0] > Money() && noCard)
        return kCardMissing;
    if (amounts[2] > Money() && in.account.trimmed().isEmpty())
        return kAccountMissing;
    if (amounts[2] > Money() && in.unit.trimmed().isEmpty())
        return kUnitMissing;
    return {};
}

QString saveMembershipBank(Db& db, const PayOperator& op, qint64 membershipId, const BankInput& in,
                           bool moveTax)
{
    if (QString r = checkBankInput(in); !r.isEmpty())
        return r;
    const auto amount = [](const QString& t) {
        return QVariant::fromValue(Money::parse(t.trimmed()).value_or(Money()));
    };
    Transaction t(db);
    const QString staffNo =
        db.scalar(QStringLiteral("SELECT 员工编号 FROM 工资单类型对应员工 WHERE 对应ID = ?"), {membershipId})
            .toString()
            .trimmed();
    // Every membership of the employee, in one order for every writer: two users moving his
    // tax flag at once wait for each other instead of each holding one row the other needs.
    for (Query all(
             db,
             QStringLiteral("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = ? ORDER BY 对应ID") +
                 db.dialect().forUpdate(),
             {staffNo});
         all.next();) {
    }
    const QString type = lockMembershipType(db, membershipId);
    if (type.isEmpty())
        return kRowDeletedByOtherUser;
    if (!handlesPayType(db, op.dept, op.post, op.staffNo, op.allTypes, type))
        return kNotYourType;
    if (in.tax) {
        const bool elsewhere =
            db.exists(QStringLiteral(
                          "SELECT 1 FROM 工资单类型对应员工 WHERE 员工编号 = ? AND 对应ID <> ? AND 计税 = 1"),
                      {staffNo, membershipId});
        if (elsewhere && !moveTax)
            return kTaxElsewhereQuestion;
        if (elsewhere)
            db.exec(
                QStringLiteral(
                    "UPDATE 工资单类型对应员工 SET 计税 = 0 WHERE 员工编号 = ? AND 对应ID <> ? AND 计税 = 1"),
                {staffNo, membershipId});
    }
    db.exec(
        QStringLiteral(
            "UPDATE 工资单类型对应员工 SET 卡号 = ?, 入卡金额 = ?, 去年平均工资 = ?, 计税 = ?, 全部入卡 = ?, "
            "划账金额 = ?, 对方账号 = ?, 单位名称 = ? WHERE 对应ID = ?"),
        {textOrNull(in.card), amount(in.toCard), amount(in.lastYearAverage), in.tax ? 1 : 0,
         in.allToCard ? 1 : 0, amount(in.transfer), textOrNull(in.account), textOrNull(in.unit),
         membershipId});
    t.commit();
    return {};
}

std::vector<PayStandardRow> openStandards(Db& db, qint64 membershipId)
{
    std::vector<PayStandardRow> out;
    for (Query q(db,
                 QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? AND 终止日期 IS NULL ORDER BY ")
                         .arg(kDetailColumns) +
                     db.dialect().orderNullsLast(QStringLiteral("顺序")) + QStringLiteral(", ID"),
                 {membershipId});
         q.next();)
        out.push_back(detailRowOf(q));
    return out;
}

QString HistoryLine::text() const
{
    const QString money = (amount ? *amount : Money()).toString(2).rightJustified(10, QLatin1Char(' '));
    QString line = isoDate(setDate) + money.right(10);
    if (remark)
        line += QStringLiteral(" 备注:") + *remark;
    return line;
}

std::vector<HistoryLine> itemHistory(Db& db, qint64 membershipId, const QString& itemCode)
{
    std::vector<HistoryLine> out;
    for (Query q(
             db,
             QStringLiteral("SELECT 金额, 设置日期, 备注 FROM 工资福利待遇 WHERE 项目编号 = ? AND 对应ID = ? "
                            "ORDER BY 设置日期, ID"),
             {itemCode, membershipId});
         q.next();) {
        HistoryLine l;
        if (!q.isNull(0))
            l.amount = q.money(0);
        l.setDate = q.date(1);
        if (!q.isNull(2))
            l.remark = q.str(2);
        out.push_back(l);
    }
    return out;
}

QString checkPayStandardEntry(const PayStandardEntry& e, const QString& currentMonth, EntryBox* box)
{
    const auto refuse = [box](EntryBox b, const QString& text) {
        if (box)
            *box = b;
        return text;
    };
    if (e.payDay.trimmed().isEmpty())
        return refuse(EntryBox::PayDay, kPayDayEmpty);
    if (!Money::parse(e.amount.trimmed()))
        return refuse(EntryBox::Amount, kAmountIllegal);
    const QString month = e.month.trimmed();
    if (!plainMonth(month))
        return refuse(EntryBox::Month, kMonthIllegal);
    if (currentMonth > month)
        return refuse(EntryBox::Month, kMonthTooEarly + currentMonth);
    bool whole = false;
    const int day = e.payDay.trimmed().toInt(&whole);
    if (!whole || day <= 0 || day > 28)
        return refuse(EntryBox::PayDay, kPayDayIllegal);
    return refuse(EntryBox::None, {});
}

QString savePayStandard(Db& db, const PayOperator& op, const PayStandardChange& change,
                        std::vector<WrittenStandard>* written)
{
    if (QString r = checkPayStandardEntry(change.entry, {}); !r.isEmpty())
        return r;
    Transaction t(db);
    // The membership first, then its standard: every writer of a membership's standards (the
    // related items write several) takes the membership before any of them, so two never wait
    // for each other.
    const QVariant membership =
        db.scalar(QStringLiteral("SELECT 对应ID FROM 工资福利待遇 WHERE ID = ?"), {change.standardId});
    const QString type = membership.isValid() ? lockMembershipType(db, membership.toLongLong()) : QString();
    const auto locked = lockStandard(db, change.standardId);
    if (!locked || type.isEmpty())
        return kRowDeletedByOtherUser;
    if (!locked->open)
        return kRowChangedByOtherUser; // replaced by another user since the detail was read
    if (!handlesPayType(db, op.dept, op.post, op.staffNo, op.allTypes, type))
        return kNotYourType;
    if (QString r = checkPayStandardEntry(change.entry, locked->row.month); !r.isEmpty())
        return r;

    const Money amount = *Money::parse(change.entry.amount.trimmed());
    const QString month = change.entry.month.trimmed();
    const int payDay = change.entry.payDay.trimmed().toInt();
    // With history the remark is kept as typed; a change in place trims it.
    const QVariant remark =
        change.inPlace ? textOrNull(change.entry.remark.trimmed()) : textOrNull(change.entry.remark);
    std::vector<WrittenStandard> out;
    const auto write = [&](qint64 id, const Money& value, const QVariant& note) {
        qint64 now = id;
        if (change.inPlace)
            changeStandardInPlace(db, id, value, month, payDay, note);
        else
            now = replaceStandard(db, id, value, month, payDay, note);
        out.push_back({id, readStandard(db, now)});
    };
    write(change.standardId, amount, remark);

    if (change.related && locked->row.itemName == kSubtotalPay) {
        // S: the typed amount; in place, the stored amount as the grid shows it (two places).
        const Money subtotal = change.inPlace ? amount.rounded(2) : amount;
        const std::vector<PayStandardRow> rows = openStandards(db, locked->membershipId);
        std::vector<RelatedPayEntry> entries;
        for (const PayStandardRow& r : rows)
            entries.push_back({r.itemText(), r.amount ? r.amount->toString() : QStringLiteral("0")});
        const RelatedPayAmounts a = computeRelatedPayAmounts(entries, subtotal);
        for (const PayStandardRow& r : rows) {
            if (r.itemName == kPostPay)
                write(r.id, shareAmount(a.postPay), change.inPlace ? remark : QVariant(kRelatedRemarkPost));
            else if (r.itemName == kBonusPay)
                write(r.id, shareAmount(a.bonus), change.inPlace ? remark : QVariant(kRelatedRemarkBonus));
            else if (r.itemName == kTotalPay)
                write(r.id, a.total, change.inPlace ? remark : QVariant(kRelatedRemarkTotal));
        }
    }
    t.commit();
    if (written)
        *written = std::move(out);
    return {};
}

} // namespace q::payroll
