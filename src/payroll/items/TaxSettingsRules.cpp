/*
 * Reads and writes the income-tax brackets and the named settings rows, and turns typed text into
 * bracket values. Changes to existing brackets and to settings follow one cycle: the caller takes
 * a stamp when loading, hands it back when saving, and the row is checked against it inside the
 * transaction before anything is written. Adding or deleting a bracket needs no stamp.
 */
#include "payroll/items/TaxSettingsRules.h"

namespace q::payroll {

namespace {

const QString kBracketTable = QStringLiteral("所得税设置");
const QString kSettingsTable = QStringLiteral("系统设置表");
const QString kForeigners = QStringLiteral("外籍");

// A blank text yields a zero value, so an empty optional means only that T::parse rejected the
// text.
template <class T> std::optional<T> boxValue(const QString& text)
{
    if (text.trimmed().isEmpty())
        return T{};
    return T::parse(text);
}

// Reads by position, so the order here must match kBracketColumns.
TaxBracket bracketOf(const Query& q)
{
    return {q.value(0).toLongLong(), q.money(1), q.money(2), q.decimal(3), q.money(4)};
}

const QString kBracketColumns = QStringLiteral("ID, 基数开始值, 基数结束值, 适用税率, 速算扣除数");

} // namespace

std::optional<TaxBracket> parseTaxBracket(const TaxBracketTexts& t, QString* refusal)
{
    const auto from = boxValue<Money>(t.from);
    const auto to = boxValue<Money>(t.to);
    const auto rate = boxValue<Decimal>(t.rate);
    const auto deduction = boxValue<Money>(t.deduction);
    if (!from || !to || !rate || !deduction) {
        if (refusal)
            *refusal = kEnterANumber;
        return std::nullopt;
    }
    // The id stays 0 because the texts carry none; a caller changing an existing bracket has to
    // set it.
    return TaxBracket{0, *from, *to, *rate, *deduction};
}

std::vector<TaxBracket> taxBrackets(Db& db, TaxGroup group)
{
    // Residents' rows are marked by a Null 备注 and foreigners' by 外籍. The Null test has no mark, so
    // params stays empty for residents.
    const QString where =
        group == TaxGroup::Residents ? QStringLiteral("备注 IS NULL") : QStringLiteral("备注 = ?");
    std::vector<QVariant> params;
    if (group == TaxGroup::Foreigners)
        params.push_back(kForeigners);
    std::vector<TaxBracket> out;
    Query q(db,
            QStringLiteral("SELECT %1 FROM 所得税设置 WHERE %2 ORDER BY 基数开始值, ID")
                .arg(kBracketColumns, where),
            params);
    while (q.next())
        out.push_back(bracketOf(q));
    return out;
}

RowStamp stampTaxBracket(Db& db, qint64 id)
{
    return stampRow(db, kBracketTable, {QStringLiteral("ID")}, {id});
}

std::optional<TaxBracket> readTaxBracket(Db& db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT %1 FROM 所得税设置 WHERE ID = ?").arg(kBracketColumns), {id});
    if (!q.next())
        return std::nullopt;
    return bracketOf(q);
}

qint64 addTaxBracket(Db& db, TaxGroup group, const TaxBracket& b)
{
    Transaction t(db);
    const qint64 id =
        db.insertReturningId(QStringLiteral("INSERT INTO 所得税设置 (基数开始值, 基数结束值, 适用税率, "
                                            "速算扣除数, 备注) VALUES (?, ?, ?, ?, ?)"),
                             {QVariant::fromValue(b.from), QVariant::fromValue(b.to),
                              QVariant::fromValue(b.rate), QVariant::fromValue(b.deduction),
                              group == TaxGroup::Foreigners ? QVariant(kForeigners) : QVariant()});
    t.commit();
    return id;
}

QString changeTaxBracket(Db& db, const TaxBracket& b, const RowStamp& loaded)
{
    Transaction t(db);
    // A refusal leaves before the update and the commit, so nothing is written.
    if (QString r = checkEditedRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    // 备注 is not among the columns set, so the bracket stays in its group.
    db.exec(
        QStringLiteral("UPDATE 所得税设置 SET 基数开始值 = ?, 基数结束值 = ?, 适用税率 = ?, 速算扣除数 = ? "
                       "WHERE ID = ?"),
        {QVariant::fromValue(b.from), QVariant::fromValue(b.to), QVariant::fromValue(b.rate),
         QVariant::fromValue(b.deduction), b.id});
    t.commit();
    return {};
}

void deleteTaxBracket(Db& db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM 所得税设置 WHERE ID = ?"), {id});
}

SettingValue readSetting(Db& db, const QString& name)
{
    SettingValue s;
    // The stamp is taken before the value. If another user saves between the two reads, the stamp
    // is the older one and a later save is refused, instead of overwriting a value that was not
    // seen.
    s.stamp = stampRow(db, kSettingsTable, {QStringLiteral("名称")}, {name});
    Query q(db, QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ?"), {name});
    if (q.next()) {
        s.exists = true;
        s.value = q.str(0);
    }
    return s;
}

QString saveSetting(Db& db, const QString& name, const QString& value, const RowStamp& loaded)
{
    Transaction t(db);
    lockTableForNewCodes(db, kSettingsTable); // two first saves add one row only
    if (QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    // An update that touches no row means the name has no row yet, so one is inserted.
    if (db.exec(QStringLiteral("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = ?"), {value.trimmed(), name}) == 0)
        db.exec(QStringLiteral("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)"), {name, value.trimmed()});
    t.commit();
    return {};
}

QString saveTaxAllowance(Db& db, const QString& name, const QString& typed, const RowStamp& loaded)
{
    // The parsed amount serves only as a test; the typed text itself is stored. boxValue is not
    // used, so a blank box is not turned into 0 here.
    if (!Money::parse(typed))
        return kEnterANumber;
    return saveSetting(db, name, typed, loaded);
}

} // namespace q::payroll
