#pragma once
// The single-item adjustment: one pay item of many members set to a typed amount or computed
// per member by a rule. No widgets; the run is one transaction (see AdjustmentRules.h).

#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/paysettings/MemberTableRules.h"

namespace q::payroll {

enum class SingleItemRule {
    None,           // the amount stays the current one
    PerYear,        // n × per-year amount + addend, n by 工龄, 服务年限 or a skill grade
    Percentage,     // percent × base ÷ 100 + addend
    FixedIncrement, // current amount + increment; addend and limits play no part
};

// The bases of the percentage rule that are not items.
inline const QString kBaseGross = QStringLiteral("应发工资额");
inline const QString kBaseLastYearAverage = QStringLiteral("上年度月平均工资");
inline const QString kBaseMinimum = QStringLiteral("最低标准");
inline const QString kBaseMaximum = QStringLiteral("最高标准");
// The per-year factors that are not skill grades.
inline const QString kByWorkYears = QStringLiteral("工龄");
inline const QString kByServiceYears = QStringLiteral("服务年限");
inline const QString kNoSkillGrade = QStringLiteral("无");

struct SingleItemSettings
{
    bool direct = false; // the typed amount for everybody, unrounded
    Money directAmount;
    // rule mode
    bool addToCurrent = true; // the addend is the current amount; otherwise fixedBase
    Money fixedBase;
    SingleItemRule rule = SingleItemRule::PerYear;
    QString perYearBasis; // kByWorkYears, kByServiceYears or a skill grade (kNoSkillGrade: none)
    Money perYearAmount;
    QString percentageBase; // one of the four bases above, or an item as "code name"
    Decimal percent;
    bool raiseToMinimum = false, lowerToMaximum = false;
    Money minimum, maximum;
    Money increment;
    Money upperLimit, lowerLimit; // 0: none
    int precision = 0;            // 0 分, 1 角, 2 元
};

// What the rule reads of one member.
struct MemberFacts
{
    Money current;         // the item's open amount
    Money gross;           // open 应发 standards, deductions negative
    Money lastYearAverage; // 去年平均工资 of the membership
    Money baseItem;        // the open amount of the percentage rule's base item (0 when none)
    QDate workStart;       // 参加工作日期
    QDate entryDate;       // 入职日期
    std::optional<QString> skillGrade;
};

// The refusals of the confirm, checked in this order (the questions are asked by the panel).
inline const QString kChooseItem = QStringLiteral("请选择要调整的工资项目");
inline const QString kChoosePerYearBasis = QStringLiteral("请选择是否按工龄或服务年限等调整");
inline const QString kChooseBase = QStringLiteral("请选择计算的项目");
inline const QString kEnterMinimum = QStringLiteral("请输入最低标准");
inline const QString kEnterMaximum = QStringLiteral("请输入最高标准");
inline const QString kMinimumAboveMaximum = QStringLiteral("最低标准不能大于最高标准");
inline const QString kEnterPercent = QStringLiteral("您没有输入调整的比例值");
inline const QString kEnterIncrement = QStringLiteral("请输入增减金额");
QString checkSingleItemSettings(const SingleItemSettings& s, bool perYearBasisChosen);

// The rule-mode amount of one member, rounded to the precision (halves away from zero); no
// value: the member keeps his amount. `today` gives the year that 工龄 and 服务年限 count to.
std::optional<Money> ruleAmount(const SingleItemSettings& s, const MemberFacts& f, const QDate& today);

struct SingleItemInput
{
    QString payTypeCode;
    QString itemCode;
    QString month; // 执行年月 of a history row, "YYYYMM"
    SingleItemSettings settings;
    // The old standard ends on the first day of `month` (endStandardsFrom) and a copy of it in
    // force from `month` carries the new amount; otherwise the open standard is overwritten.
    bool keepHistory = true;
    // What the panel listed of the memberships: the run writes nothing and names the move when a
    // post move has ended one of them or carried it to another post since (AdjustmentRules.h).
    std::vector<MembershipSeen> memberships;
    QDate today = QDate::currentDate();
    // A change from `month` ends the changes of the item dated after it; unless this is set, the
    // run writes nothing when there are any and hands back laterChangesQuestion of them.
    bool endLaterChanges = false;
};
// Adjusts the item for every membership of the type that has a standard of it in force (from
// `month` with history; without, today, which it corrects from its own month on); members
// without one, or whom the rule leaves out, keep what they have. *changed: how many standards
// were changed.
QString adjustSingleItem(Db& db, const SingleItemInput& in, int* changed = nullptr);

// Told when the connection was lost while an adjustment (single item or daily wage) read the
// members' amounts and has been opened again; kAdjustmentNotSaved says what became of the run,
// which is one transaction.
inline const QString kServerReconnected = QStringLiteral("服务器重新联接成功");
inline const QString kAdjustmentNotSaved =
    QStringLiteral("刚才的调整没有完成，也没有保存任何内容，请重新操作一次。");

// The values the rules and the daily wage read of a membership's standards in force on `day`:
// the 应发 ones summed (deductions negative), and one item's amount (0 when none is in force).
Money grossStandard(Db& db, qint64 membershipId, const QDate& day = QDate::currentDate());
Money openAmount(Db& db, qint64 membershipId, const QString& itemCode, const QDate& day = QDate::currentDate());

} // namespace q::payroll
