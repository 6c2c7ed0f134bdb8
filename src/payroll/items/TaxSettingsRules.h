#pragma once
// Income-tax settings: the brackets of residents and foreigners (所得税设置), the two monthly
// allowances and the pay item that carries the computed tax (rows of 系统设置表). No widgets.
//
// Amounts are Money, the rate a Decimal in per cent. A bracket value that is not a plain
// number is refused, never stored as 0. Refusals come back as the text to show (empty =
// done); database failures are thrown as DbError. A change checks, inside its transaction,
// that the row shown was not changed or deleted by another user since it was loaded.

#include "core/Db.h"
#include "core/Money.h"
#include "core/RowCheck.h"

#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

// The two groups of brackets.
enum class TaxGroup { Residents, Foreigners };

// The names of the settings rows.
inline const QString kTaxAllowanceSetting = QStringLiteral("起征基数");
inline const QString kForeignTaxAllowanceSetting = QStringLiteral("外籍起征基数");
inline const QString kTaxItemSetting = QStringLiteral("个调税对应工资项目编号");

inline const QString kEnterANumber = QStringLiteral("请输入数字");
inline const QString kChooseTaxItem = QStringLiteral("请选择个调税对应工资项目");

struct TaxBracket
{
    qint64 id = 0;
    Money from;      // 基数开始值, inclusive
    Money to;        // 基数结束值, exclusive
    Decimal rate;    // 适用税率, per cent
    Money deduction; // 速算扣除数
};

// The four texts of a bracket's entry boxes, in their order.
struct TaxBracketTexts
{
    QString from, to, rate, deduction;
};
// Reads the boxes: an empty box is 0; any other text must be a plain decimal number (blanks
// around allowed), else the result is empty and refusal says kEnterANumber.
std::optional<TaxBracket> parseTaxBracket(const TaxBracketTexts& texts, QString* refusal = nullptr);

// The group's brackets ordered by 基数开始值 (ties in the order they were added).
std::vector<TaxBracket> taxBrackets(Db& db, TaxGroup group);
RowStamp stampTaxBracket(Db& db, qint64 id);
std::optional<TaxBracket> readTaxBracket(Db& db, qint64 id);
// Adds the bracket to the group; returns its ID.
qint64 addTaxBracket(Db& db, TaxGroup group, const TaxBracket& b);
// Writes the four values over the bracket shown (loaded: its stamp).
QString changeTaxBracket(Db& db, const TaxBracket& b, const RowStamp& loaded);
// Deletes the bracket; deleting one that is already gone does nothing.
void deleteTaxBracket(Db& db, qint64 id);

// A settings row's value as loaded, with its stamp. A missing row and a Null value are empty.
struct SettingValue
{
    QString value;
    bool exists = false; // the row is there
    RowStamp stamp;
};
SettingValue readSetting(Db& db, const QString& name);
// Stores the value (trimmed) under the name, adding the row when there is none; refused when
// another user changed, added or deleted the row since `loaded`.
QString saveSetting(Db& db, const QString& name, const QString& value, const RowStamp& loaded);
// An allowance typed in a box: a plain decimal number with blanks around allowed, else
// kEnterANumber; stored as typed, trimmed.
QString saveTaxAllowance(Db& db, const QString& name, const QString& typed, const RowStamp& loaded);

} // namespace q::payroll
