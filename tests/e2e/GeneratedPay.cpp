/*
 * Runs the pay side of a drawn month twice over: through the payroll functions against the shared
 * database, and in an in-memory model of what the memberships should be paid. The company's
 * settings come first, then the memberships, then the drawn changes and post moves, which go to
 * the database and, once accepted, to the model. finish() closes the month: it compares the
 * standards in force, builds, checks, saves and approves the June sheets, taxes and pays them,
 * then reconciles tax, payment lists, attendance pay and cost. The two sides are tied by the
 * membership id the database gives. Disagreements and unexpected refusals are appended to the
 * caller's list of failures, not thrown.
 */
#include "GeneratedPay.h"

#include "GeneratedMonths.h"

#include "DbFixture.h"

#include "approval/ApprovalStepEngine.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/finance/PaymentRules.h"
#include "payroll/items/AttendanceMappingRules.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/items/PayStandards.h"
#include "payroll/items/TaxSettingsRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/sheettypes/PayPathRules.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"
#include "payroll/structures/RelatedPay.h"
#include "payroll/structures/StructureRules.h"
#include "reports/statistics/CostRules.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace qt_test::generated {

namespace {

using q::Money;
namespace payroll = q::payroll;
namespace paysheet = q::payroll::paysheet;
namespace disbursement = q::payroll::disbursement;

const QDate kToday(2024, 7, 28); // the June pay sheets are made after the attendance sheets
constexpr int kPayDay = 10;
const QString kJuneKey = QStringLiteral("202406");
// Indexed by PayEvent::month, so that must stay within 0 to 2. No drawn change begins in July, yet
// finish() asks about 202407 as well: July has to show whatever was left in force by June.
const char* const kMonths[] = {"202405", "202406", "202408"};
const char* const kDeptTexts[] = {"D1 一车间", "D2 二车间"};
// The pay items: 基本工资 and 岗位津贴 are plain amounts, 津贴 reads the membership's 去年平均工资
// (200 above 1500, else 100; memberships made one after the other alternate between 1000 and 2000),
// 出勤 is paid from the approved days, 个人所得税 takes the income tax.
const QString kBase = QStringLiteral("A01"), kAllowance = QStringLiteral("A02"),
              kDays = QStringLiteral("A03"), kPostPay = QStringLiteral("A05"), kTax = QStringLiteral("T01");
// Written into the attendance mappings and used again by checkDays, so both sides follow a change
// here: 21.5 days attended must pay 2150.00.
const Money kDayRate = Money::whole(100);
// Saved as the tax allowance setting by company() and subtracted again by monthTax, so that the
// program and the expectation start from the same figure.
const Money kTaxAllowance = Money::whole(3500);

// Six digits, year first, so that comparing two keys as text puts them in date order. Segment
// lookups, endsLater and the month checks in finish() depend on that.
QString monthKey(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMM"));
}
// Both answers are items that company() makes editable, and the ones whose standards finish() and
// checkRows compare with the model. Item 0 is A01 and every other number is A05.
QString itemOf(const PayEvent& e)
{
    return e.item == 0 ? kBase : kPostPay;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind without a name here. The "?" covers a value outside the enumeration.
const char* kindName(PayEventKind k)
{
    switch (k) {
    case PayEventKind::Raise:
        return "raise";
    case PayEventKind::BulkAdjustment:
        return "bulk adjustment";
    case PayEventKind::SingleItemChange:
        return "single-item change";
    case PayEventKind::DetailInPlace:
        return "detail change in place";
    case PayEventKind::OverviewEdit:
        return "overview edit";
    case PayEventKind::KeptCorrection:
        return "kept correction";
    case PayEventKind::TransferAccounts:
        return "two transfer accounts";
    case PayEventKind::CostSplit:
        return "cost split";
    }
    return "?";
}

// What the generator expects of one membership: each item's standards as months from which an
// amount is in force, oldest first; the membership's own parameters and bank settings.
struct Segment
{
    // The first month the amount holds, as yyyyMM. There is no last month: a segment runs until
    // the next one in its list begins.
    QString month;
    Money amount;
};
// It is filled by newMembers, changed by the events only after the database accepted the same
// change, and copied by moved() when a post move replaces the membership.
struct ModelMembership
{
    QString staffNo, type, post;
    int dept = 0;
    // Decides which months finish() compares and whether a June correction can be kept. A copy
    // made by a move gets 1 June here whatever its real first day.
    QDate start;
    bool replaced = false; // a post move carried it to another membership
    QDate end;             // the day the handler ended it on; invalid: none
    // By item code, each list in ascending month order with no month twice. setFrom keeps it so,
    // and inForce, endsLater and the in-place change, which takes back() for the open standard,
    // rely on it.
    std::map<QString, std::vector<Segment>> items;
    Money lastYearAverage;
    QString card;
    bool allToCard = false;
    bool tax = false;
    // Zero means no transfer, and bank() then saves an empty text instead of "0".
    Money transfer;
    QString unit, account;

    // Walks the ascending list and keeps the last segment that began by the month. With 3000 from
    // 202405 and 3300 from 202408, asking for 202407 gives 3000 and asking for 202404 gives null.
    // Null also comes back for an item the membership does not have. The pointer goes stale once
    // setFrom changes the list.
    const Segment* inForce(const QString& item, const QString& month) const
    {
        const auto it = items.find(item);
        if (it == items.end())
            return nullptr;
        const Segment* found = nullptr;
        for (const Segment& s : it->second)
            if (s.month <= month)
                found = &s;
        return found;
    }
    Segment* inForce(const QString& item, const QString& month)
    {
        // The cast is legitimate because this overload is reached through a non-const membership,
        // so the segment found is not a const object.
        return const_cast<Segment*>(std::as_const(*this).inForce(item, month));
    }
    // The item set from `month` on: every standard from that month or later gives way.
    void setFrom(const QString& item, const QString& month, Money amount)
    {
        // An item without a list gets an empty one here. Example: with 3000 from 202405 and 3500
        // from 202408, setting 3200 from 202406 drops the August segment and leaves 3000, then
        // 3200. Setting the same month again replaces its amount, so appending at the end keeps
        // the order.
        std::vector<Segment>& s = items[item];
        s.erase(std::remove_if(s.begin(), s.end(), [&](const Segment& x) { return x.month >= month; }),
                s.end());
        s.push_back({month, amount});
    }
};

} // namespace

// The model and the work behind PayRun. Its methods assume that the month is paid and that
// company() made the pay types; PayRun's own methods test both before calling in.
struct PayRun::State
{
    // This and the list of failures are references to the caller's objects, which must outlive the
    // PayRun.
    const PayMonth& month;
    std::vector<std::string>& failures;
    const bool leaveOutAwaiting;
    q::Db& db = q::Db::shared();
    QString clerkPost, approverPost;
    // Indexed by department, 0 for D1 and 1 for D2, like structureTexts. company() fills both, and
    // newMembers and the overview edit pick from them by the membership's dept.
    qint64 structures[2] = {0, 0};
    QString structureTexts[2];
    std::vector<QString> types;
    // Keyed by the database's membership id. A std::map keeps references to its elements valid
    // while others are inserted, and walks in ascending id order, which is the order checkRows
    // settles corrections in.
    std::map<qint64, ModelMembership> model;
    // Kept corrections by membership and item: the pay type they were kept under and the value.
    std::map<std::pair<qint64, QString>, std::pair<QString, Money>> kept;
    std::map<qint64, std::pair<QString, QString>> keptCards; // card numbers kept, by membership
    std::map<qint64, qint64> successor;                      // the membership a post move carried each into
    // (staff number, post) the handler leaves out of the new members: a post a holding whose pay he
    // ended moved to.
    std::set<std::pair<QString, QString>> stopped;
    // Counts the memberships made over the whole run and is not reset between pay types or days,
    // so the card numbers built from it differ even for one person's two memberships.
    int serial = 0;
    // May be empty. newMembers asks it with staff number and post, and a nullopt answer leaves the
    // alternating average in place.
    std::function<std::optional<Money>(const QString&, const QString&)> averageOf;
    const payroll::PayOperator op{QStringLiteral("D1"), QString(), QStringLiteral("OP1"), true};

    State(const PayMonth& m, std::vector<std::string>& f, bool leaveOut)
        : month(m), failures(f), leaveOutAwaiting(leaveOut)
    {
    }

    // Records and carries on. A caller that cannot go on must return by itself.
    void fail(const std::string& s) { failures.push_back("pay: " + s); }
    // The payroll functions answer with an empty text when they succeed. A non-empty one is
    // recorded here and gives true, which is why the callers read as "if refused, return".
    bool refused(const QString& refusal, const std::string& what)
    {
        if (refusal.isEmpty())
            return false;
        fail(what + " refused: " + text(refusal));
        return true;
    }
    // With leaveOutAwaiting set, an invariant listed in kInvariantsAwaitingMends is not compared.
    // Without it, every invariant is.
    bool checked(Invariant i) const { return !leaveOutAwaiting || kInvariantsAwaitingMends.count(i) == 0; }
    int typeOfDept(int dept) const { return types.size() == 2 ? dept : 0; }

    // ---- the settings, as the pay windows make them

    void company(const QString& clerk, const QString& approver)
    {
        // The posts are kept for later: the approver's goes into each pay path below, and both act
        // in approve(). The steps go from category to items, structures, mappings, tax and pay
        // types because the later ones refer to codes and ids made earlier. A refusal before the
        // first type leaves `types` empty, and PayRun then skips the rest of the pay work.
        clerkPost = clerk;
        approverPost = approver;
        if (refused(payroll::addPayCategory(db, {QStringLiteral("C1"), QStringLiteral("工资"), {}, false}),
                    "category"))
            return;
        // The order of the list below is also the order of the structure lines, which are later
        // matched to it by index.
        struct ItemSpec
        {
            QString code;
            const char* name;
            bool gross, taxable, deduction, editable, cost;
            const char* formula;
            int amounts[2]; // S01, S02
        };
        const ItemSpec items[] = {
            {kBase, "基本工资", true, true, false, true, true, "", {3000, 2000}},
            {kAllowance,
             "津贴",
             true,
             true,
             false,
             false,
             false,
             "if {去年平均工资}>1500 then\n200\nelse\n100\nend",
             {0, 0}},
            {kDays, "出勤", true, false, false, false, false, "", {0, 0}},
            {kPostPay, "岗位津贴", true, true, false, true, false, "", {500, 300}},
            {kTax, "个人所得税", false, false, true, false, false, "", {0, 0}},
        };
        for (const ItemSpec& i : items) {
            payroll::PayItem item;
            item.code = i.code;
            // The tax item needs the income tax category, while the plain ones share C1, which was
            // added above.
            item.category = i.code == kTax ? payroll::kIncomeTaxCategory : QStringLiteral("C1");
            item.name = QString::fromUtf8(i.name);
            item.editable = i.editable;
            item.personnelCost = i.cost;
            // 基本工资 is the item the pay comparison reminds of.
            item.changeReminder = i.code == kBase;
            if (refused(payroll::addPayItem(db, item), "item " + text(i.code)))
                return;
        }
        for (int s = 0; s < 2; ++s) {
            const QString code = QStringLiteral("S0%1").arg(s + 1);
            const QString name = s == 0 ? QStringLiteral("一车间工资") : QStringLiteral("二车间工资");
            if (refused(payroll::addPayStructure(db, code, name, {}, QStringLiteral("0"), &structures[s]),
                        "structure"))
                return;
            structureTexts[s] = payroll::structureText(code, name);
            int position = 0;
            for (const ItemSpec& i : items) {
                qint64 line = 0;
                if (refused(payroll::addStructureLine(db, structures[s], {i.code, QString::fromUtf8(i.name)},
                                                      ++position, &line),
                            "structure line"))
                    return;
            }
            // Read back so that the saved lines carry what the database gave them, then matched by
            // index: lines[k] must be the line of items[k]. That holds because the structure is
            // new, its lines were added in the order of `items`, and they come back by position.
            // An item added in between would shift the flags and amounts onto the wrong lines.
            std::vector<payroll::StructureLine> lines = payroll::structureLines(db, structures[s]);
            for (size_t k = 0; k < lines.size(); ++k) {
                lines[k].shown = true;
                lines[k].gross = items[k].gross;
                lines[k].taxable = items[k].taxable;
                lines[k].deduction = items[k].deduction;
                lines[k].formula = QString::fromUtf8(items[k].formula);
                // The amount comes from the structure's column: 基本工资 is 3000 in S01 and 2000 in
                // S02. newMembers reads these amounts back as the first standards of a membership.
                lines[k].amount = Money::whole(items[k].amounts[s]);
                lines[k].payDay = kPayDay;
                lines[k].precision = QStringLiteral("分");
            }
            if (refused(payroll::saveStructureLines(db, structures[s], lines), "structure lines"))
                return;
            qint64 mapping = 0;
            // Pays item A03 as the attended days times kDayRate. The mapping names the structure
            // by its code, so each structure needs its own.
            if (refused(payroll::addAttendanceMapping(db,
                                                      {0, code, kDays, payroll::kAttendanceDaysQuantity.code,
                                                       kDayRate.toString(), QStringLiteral("分")},
                                                      &mapping),
                        "attendance mapping"))
                return;
        }
        if (refused(payroll::saveSetting(db, payroll::kTaxItemSetting, kTax,
                                         payroll::readSetting(db, payroll::kTaxItemSetting).stamp),
                    "tax item") ||
            refused(payroll::saveTaxAllowance(db, payroll::kTaxAllowanceSetting, kTaxAllowance.toString(),
                                              payroll::readSetting(db, payroll::kTaxAllowanceSetting).stamp),
                    "tax allowance"))
            return;
        // A single bracket at 10 percent, which monthTax repeats as a tenth of the excess over the
        // allowance. More brackets or another rate here need the same change there.
        payroll::addTaxBracket(db, payroll::TaxGroup::Residents,
                               {0, Money::whole(0), Money::whole(1000000), q::Decimal::whole(10), {}});
        // With one type, T1 covers both departments. With two, T1 covers D1 and T2 covers D2, so a
        // move between departments can carry a membership to the other type's sheet.
        for (int t = 0; t < month.types; ++t) {
            const QString code = QStringLiteral("T%1").arg(t + 1);
            const payroll::TypeSaveResult saved =
                payroll::savePaySheetType(db, {true,
                                               {},
                                               code,
                                               t == 0 ? QStringLiteral("月薪") : QStringLiteral("二车间月薪"),
                                               {},
                                               QDate(2020, 1, 1)});
            if (refused(saved.refusal, "pay type"))
                return;
            types.push_back(code);
            payroll::PayScopeChoice scope;
            scope.departments.offered = {QStringLiteral("D1"), QStringLiteral("D2")};
            for (int d = 0; d < 2; ++d)
                if (month.types == 1 || d == t)
                    scope.departments.ticked << QStringLiteral("D%1").arg(d + 1);
            scope.postCategories = {{QStringLiteral("01")}, {QStringLiteral("01")}};
            scope.employeeCategories = {{QStringLiteral("C1")}, {QStringLiteral("C1")}};
            if (refused(payroll::replacePayScope(db, code, scope), "pay scope"))
                return;
            // The path has one step, for the approver's post in D1, and approvePaySheet acts with
            // that department and post. It decides once and then expects the sheet to be approved,
            // so a second step would need a second decision there.
            if (refused(payroll::addPathStep(db, code, QString::fromUtf8(kDeptTexts[0]),
                                             approverPost + QStringLiteral(" 经理"), QDate(2020, 1, 1))
                            .refusal,
                        "pay path"))
                return;
        }
    }

    // Adds five items to both of company()'s structures, then a third structure pasted from the
    // first. It needs the structure ids, so it has to follow company(). Memberships made later
    // take up the new lines, because newMembers reads the structure's amounts when it makes them.
    void clerksSettings()
    {
        struct Added
        {
            QString code, name;
            bool paid; // gross and taxed
            int payDay;
            Money amounts[2];
        };
        const Added added[] = {
            {kSecondDayItem, QStringLiteral("夜班补贴"), true, kSecondPayDay, {secondDayAmount(0), secondDayAmount(1)}},
            {kDeductionItem, QStringLiteral("扣款"), false, kPayDay, {Money(), Money()}},
            {kSubtotalItem, payroll::kSubtotalPay, false, kPayDay, {Money::whole(5000), Money::whole(5000)}},
            {kBonusItem, payroll::kBonusPay, false, kPayDay, {kStructureBonus, kStructureBonus}},
            {kPostDutyItem, payroll::kPostPay, false, kPayDay, {Money::whole(1400), Money::whole(1400)}},
        };
        for (const Added& a : added) {
            payroll::PayItem item;
            item.code = a.code;
            item.category = QStringLiteral("C1");
            item.name = a.name;
            item.editable = !a.paid;
            if (refused(payroll::addPayItem(db, item), "item " + text(a.code)))
                return;
        }
        for (int s = 0; s < 2; ++s) {
            for (const Added& a : added) {
                // Read again for each item, because the new line's position is one more than the
                // number of lines there now.
                std::vector<payroll::StructureLine> before = payroll::structureLines(db, structures[s]);
                qint64 line = 0;
                if (refused(payroll::addStructureLine(db, structures[s], {a.code, a.name}, int(before.size()) + 1,
                                                      &line),
                            "structure line"))
                    return;
            }
            std::vector<payroll::StructureLine> lines = payroll::structureLines(db, structures[s]);
            for (payroll::StructureLine& l : lines)
                for (const Added& a : added)
                    if (l.code == a.code) {
                        // Matched by code and not by index, since the structure also holds
                        // company()'s lines, which must keep their settings. Those five are
                        // written back unchanged.
                        l.shown = true;
                        // The night pay alone is both gross and taxed. The other four are shown
                        // without adding to gross or taxable pay, and 扣款 starts at zero, so no net
                        // changes until an amount is typed.
                        l.gross = l.taxable = a.paid;
                        // 扣款 comes off the net, untaxed.
                        l.deduction = a.code == kDeductionItem;
                        l.amount = a.amounts[s];
                        l.payDay = a.payDay;
                        l.precision = QStringLiteral("分");
                    }
            if (refused(payroll::saveStructureLines(db, structures[s], lines), "structure lines"))
                return;
        }
        qint64 adopted = 0;
        if (refused(payroll::addPayStructure(db, kAdoptedStructureCode, kAdoptedStructureName, {},
                                             QStringLiteral("0"), &adopted),
                    "structure") ||
            refused(payroll::pasteStructureLines(db, structures[0], adopted), "structure lines"))
            return;
        // The pasted lines keep the first structure's flags and formulas. Three amounts are then
        // changed, so that a membership set up from this structure can be told from one of S01.
        std::vector<payroll::StructureLine> lines = payroll::structureLines(db, adopted);
        for (payroll::StructureLine& l : lines)
            if (l.code == kBase)
                l.amount = kAdoptedBase;
            else if (l.code == kPostPay)
                l.amount = Money::whole(600);
            else if (l.code == kSecondDayItem)
                l.amount = kAdoptedNightPay;
        // Mappings go by structure code, so the pasted structure needs one of its own to pay 出勤.
        qint64 mapping = 0;
        if (refused(payroll::saveStructureLines(db, adopted, lines), "structure lines") ||
            refused(payroll::addAttendanceMapping(db,
                                                  {0, kAdoptedStructureCode, kDays,
                                                   payroll::kAttendanceDaysQuantity.code, kDayRate.toString(),
                                                   QStringLiteral("分")},
                                                  &mapping),
                    "attendance mapping"))
            return;
    }

    // ---- memberships

    void newMembers(const QDate& day)
    {
        // For each pay type, the people June's list offers as new are added, given their
        // department's structure, entered in the model and given bank settings. The first refusal
        // ends the whole call, leaving later people and types without memberships.
        for (const QString& type : types) {
            payroll::MemberTables tables;
            // The list is June's whatever `day` is. The membership itself begins on `day`, and its
            // standards in the month of `day`.
            if (refused(payroll::loadMemberTables(db, type, kJuneKey, &tables),
                        "member list of " + text(type)))
                return;
            if (tables.newEmployees.empty())
                continue;
            std::vector<payroll::NewMemberInput> rows;
            // The handler ticks the rows in the order the posts were set up, so that a person's
            // first post (of the first pay type) is the one his income tax is computed on.
            std::vector<payroll::NewEmployeeRow> listed = tables.newEmployees;
            std::stable_sort(listed.begin(), listed.end(),
                             [](const payroll::NewEmployeeRow& a, const payroll::NewEmployeeRow& b) {
                                 return a.postCode < b.postCode;
                             });
            // Drops the posts in `stopped`, which a move fills when the handler had already ended
            // the pay on the post left. Adding them would pay again somebody he stopped on
            // purpose.
            std::erase_if(listed, [&](const payroll::NewEmployeeRow& r) {
                return stopped.count({r.staffNo, r.postCode}) > 0;
            });
            if (listed.empty())
                continue;
            for (const payroll::NewEmployeeRow& r : listed) {
                payroll::NewMemberInput in;
                in.assignmentId = r.assignmentId;
                in.staffNo = r.staffNo;
                in.categoryName = r.categoryName;
                in.departmentCode = r.departmentCode;
                in.postCode = r.postCode;
                in.postSituation = r.postSituation();
                rows.push_back(in);
            }
            std::vector<payroll::AddedMember> added;
            if (refused(payroll::addNewMembers(db, op, type, rows, day, true, &added),
                        "new members of " + text(type)))
                return;
            // rows[k] and added[k] are read as the same person below, so a different count would
            // give people each other's ids.
            if (added.size() != rows.size()) {
                fail("new members of " + text(type) + ": " + std::to_string(added.size()) + " added of " +
                     std::to_string(rows.size()));
                return;
            }
            for (size_t k = 0; k < rows.size(); ++k) {
                const int dept = rows[k].departmentCode == QStringLiteral("D2") ? 1 : 0;
                const qint64 id = added[k].membershipId;
                payroll::UniformSetupInput setup;
                setup.payTypeCode = type;
                setup.structureId = structures[dept];
                setup.structureText = structureTexts[dept];
                setup.month = monthKey(day);
                // The set-up is passed the membership as it stands just after being added. The
                // structure's standards then begin in the month of `day`, which the model's first
                // segments copy.
                setup.memberships = {payroll::seeMembership(db, id)};
                setup.today = day;
                std::vector<qint64> treated;
                if (refused(payroll::applyUniformSetup(db, setup, &treated), "uniform set-up"))
                    return;
                ModelMembership m;
                m.staffNo = rows[k].staffNo;
                m.type = type;
                m.post = rows[k].postCode;
                m.dept = dept;
                m.start = day;
                // Taken from what the program decided on adding, not predicted, and saved back
                // unchanged by bank().
                m.tax = added[k].tax;
                for (const payroll::StandardLine& line :
                     payroll::structureStandardLines(db, structures[dept], true))
                    m.items[line.code].push_back({setup.month, line.amount});
                // Each membership its own 去年平均工资, so that a row reading another's shows.
                m.lastYearAverage = Money::whole(1000 * (1 + (++serial) % 2));
                // The counter alternates the default: the first membership gets 2000 and so an
                // allowance of 200, the second 1000 and so 100. A supplied averageOf replaces that
                // figure where it has an answer.
                if (averageOf)
                    if (const std::optional<Money> typed = averageOf(m.staffNo, m.post))
                        m.lastYearAverage = *typed;
                m.allToCard = month.cards;
                m.card = month.cards ? QStringLiteral("6222%1%2").arg(m.staffNo).arg(serial) : QString();
                // Entered before bank() is called, since bank() reads its values from the model.
                model[id] = m;
                if (!bank(id))
                    return;
            }
        }
    }

    // The membership's bank frame saved as the model has it.
    bool bank(qint64 id)
    {
        // The id must already be in the model, because operator[] would otherwise add an empty
        // membership and save its blanks. The whole frame is written each time, so a change of the
        // transfer must not lose the card, the average or the tax mark.
        const ModelMembership& m = model[id];
        payroll::BankInput in;
        in.card = m.card;
        in.lastYearAverage = m.lastYearAverage.toString();
        in.transfer = m.transfer.isZero() ? QString() : m.transfer.toString();
        in.account = m.account;
        in.unit = m.unit;
        in.tax = m.tax;
        in.allToCard = m.allToCard;
        return !refused(payroll::saveMembershipBank(db, op, payroll::seeMembership(db, id), in, false),
                        "bank settings of " + text(m.staffNo));
    }

    // A move ends the memberships of the post left and copies each to the new post (from the
    // move day, or from the next month when June is paid on the old post): the standards in force
    // on the move day and those dated after it, the parameters and bank settings with them. The
    // copies are found as the member lists of June and July show them, on the new post. One the
    // handler ended on the move day or before is no longer in force: it stays where it ended.
    void moved(const QString& staffNo, const QString& fromPost, const QString& toPost, const QDate& day)
    {
        // Collected first and carried afterwards, so that the loop adding copies does not walk the
        // map it is growing. A holding already stopped on the old post is stopped on the new one
        // too, which passes the mark along a chain of moves.
        std::vector<qint64> from;
        // Nor of any post the holding moves to after that.
        if (stopped.count({staffNo, fromPost}))
            stopped.insert({staffNo, toPost});
        for (const auto& [id, m] : model) {
            if (m.staffNo != staffNo || m.post != fromPost || m.replaced)
                continue;
            // The handler does not take a person whose pay on the post he ended as a new member of
            // the post the holding moved to: he stopped him himself.
            if (m.end.isValid())
                stopped.insert({staffNo, toPost});
            // For a move on the 15th, a membership ended on the 15th or earlier stays where it is,
            // while one ended on the 16th is still in force on the move day and is carried along.
            // In both cases the handler's end keeps the new post out of the new members.
            if (!(m.end.isValid() && m.end <= day))
                from.push_back(id);
        }
        // Each carried into its copy, which keeps the end the handler set (one ending before its
        // first month is in no month's member list).
        for (const qint64 id : from) {
            const qint64 copyId = payroll::replacingMembership(db, id);
            const std::optional<payroll::PayMembershipRow> made =
                copyId == 0 ? std::nullopt : payroll::payMembership(db, copyId);
            // The replacement must exist, sit on the new post and be unknown to the model. The
            // last test catches two memberships carried into the same one. The first that fails
            // ends the call, so the remaining ones are not carried in the model.
            if (!made || made->postCode != toPost || model.count(copyId)) {
                fail("a move of " + text(staffNo) + " from " + text(fromPost) + " to " + text(toPost) +
                     " carried membership " + std::to_string(id) + " into none");
                return;
            }
            // Copies the standards, the average, the tax mark and the bank settings in one go.
            // dept is copied too, so a later overview edit still opens the structure the
            // membership was set up with.
            ModelMembership copy = model[id];
            copy.post = toPost;
            // Read from the database, since with two pay types the new post's department may
            // belong to the other type.
            copy.type = made->typeCode;
            copy.start = QDate(2024, 6, 1); // in June or July: only months from June are compared
            if (made->end != copy.end)
                fail("the copy of membership " + std::to_string(id) + " ends on " + text(q::isoDate(made->end)) +
                     ", the handler ended it on " + text(q::isoDate(copy.end)));
            // Marked only after the copy was taken. Otherwise the copy would be marked as replaced
            // as well, and the next move would pass over it.
            model[id].replaced = true;
            model[copyId] = copy;
            // Each move adds one link. checkRows follows the links to find the row that a
            // correction kept before the move now belongs to.
            successor[id] = copyId;
        }
    }

    // The person's memberships the member lists of June show (each taking part in the month,
    // on a post he still holds), by 对应ID: those the handler can open.
    std::vector<qint64> openOf(const QString& staffNo)
    {
        // Asks the member list of every pay type, as a person may have a membership in each. A
        // refused list gives an empty answer, and apply() then does nothing. A membership missing
        // from the model is reported and left out, so the callers can look up what they get.
        std::vector<qint64> out;
        for (const QString& type : types) {
            payroll::MemberTables tables;
            if (refused(payroll::loadMemberTables(db, type, kJuneKey, &tables),
                        "member list of " + text(type)))
                return {};
            for (const payroll::MemberRow& r : tables.members)
                if (r.staffNo == staffNo) {
                    if (!model.count(r.membershipId))
                        fail("the member list of " + text(type) + " shows membership " +
                             std::to_string(r.membershipId) + " of " + text(staffNo) +
                             " the generator never made");
                    else
                        out.push_back(r.membershipId);
                }
        }
        // Ordered by id over both types' lists, so that a drawn row number picks the same
        // membership whatever order the lists come in.
        std::sort(out.begin(), out.end());
        return out;
    }

    // ---- the events

    // Whether a change of the item from `when` on, with history, ends a change dated after it.
    static bool endsLater(const ModelMembership& m, const QString& item, const QString& when)
    {
        // Strictly later: a standard from the same month is replaced, not ended. With segments
        // from 202405 and 202408, a change from 202406 gives true and one from 202408 gives false.
        const auto it = m.items.find(item);
        return it != m.items.end() && std::any_of(it->second.begin(), it->second.end(),
                                                  [&](const Segment& s) { return s.month > when; });
    }
    // A change with history that would end later-dated changes is first answered with the
    // question naming them, writing nothing; saved again with the ending allowed, it is taken.
    template <class Save> QString askedFirst(bool later, const std::string& what, Save save)
    {
        // Every save is first tried without leave to end later changes. If the question is due and
        // comes, it is saved again with leave. If it is due and missing, that is a failure and
        // nothing more is saved. If it comes without cause, that is also a failure, but the save
        // is repeated so that the event still takes effect. `save` may therefore run twice and
        // must set the flag anew each time.
        const QString first = save(false);
        if (later && !payroll::isLaterChangesQuestion(first)) {
            fail(what + " ends a change dated later without asking: answered \"" + text(first) + "\"");
            return first;
        }
        if (!later && payroll::isLaterChangesQuestion(first)) {
            fail(what + " asks about later changes where there are none: " + text(first));
            return save(true);
        }
        return later ? save(true) : first;
    }

    // Makes one drawn change in the database, then the same change in the model. An event without
    // a person, for somebody who has left, or for somebody with no open membership is dropped
    // without a failure, as there is nothing the handler could open.
    void apply(const PayEvent& e, const QString& staffNo, const QDate& left)
    {
        if (staffNo.isEmpty() || left.isValid())
            return;
        const std::vector<qint64> open = openOf(staffNo);
        if (open.empty())
            return;
        // The drawn row wraps around the memberships there are: row 3 with two of them open gives
        // index 1, the second by id.
        const qint64 id = open[size_t(e.row) % open.size()];
        ModelMembership& m = model[id];
        const QDate day(2024, 6, e.day);
        const QString item = itemOf(e);
        const QString when = QString::fromLatin1(kMonths[e.month]);
        const Money amount = Money::whole(100 * e.amount);
        const std::string what =
            std::string(kindName(e.kind)) + " of " + text(staffNo) + " (" + std::to_string(id) + ")";
        switch (e.kind) {
        case PayEventKind::Raise:
        case PayEventKind::DetailInPlace: {
            // Holds the open standard of the item as the editor would read it. Its id, its
            // membership and what was read of it go into the change below.
            std::optional<payroll::PayStandardRow> row;
            for (const payroll::PayStandardRow& r : payroll::openStandards(db, id))
                if (r.itemCode == item)
                    row = r;
            if (!row) {
                fail(what + ": no open standard of " + text(item));
                return;
            }
            payroll::PayStandardChange change;
            change.standardId = row->id;
            change.read = row->read;
            change.membership = row->membership;
            change.inPlace = e.kind == PayEventKind::DetailInPlace;
            // A raise adds to the amount in force in the month it begins: 3000 in force and a
            // drawn 3 give 3300. A change in place sets 1000 plus the drawn amount, here 1300, and
            // keeps the standard's own month.
            const Segment* base = m.inForce(item, when);
            const Money value =
                change.inPlace ? amount + Money::whole(1000) : (base ? base->amount : Money()) + amount;
            change.entry = {
                value.toString(), change.inPlace ? row->month : when, QString::number(kPayDay), {}};
            std::vector<payroll::WrittenStandard> written;
            // The editor takes no month before the open standard's own.
            const bool tooEarly = !change.inPlace && when < row->month;
            // A month that is too early is to be refused outright, so no question about later
            // changes is expected for it, even if later ones exist.
            const QString r =
                askedFirst(!change.inPlace && !tooEarly && endsLater(m, item, when), what, [&](bool end) {
                    change.endLaterChanges = end;
                    return payroll::savePayStandard(db, op, change, &written);
                });
            // A raise from 202405 on a standard open since 202406 must be answered with
            // kMonthTooEarly. The method returns before the model is touched, because nothing was
            // to be written.
            if (tooEarly) {
                if (!r.startsWith(payroll::kMonthTooEarly))
                    fail(what + " from " + text(when) + " before the open standard's " + text(row->month) +
                         ": answered \"" + text(r) + "\"");
                return;
            }
            if (refused(r, what))
                return;
            // The standard changed in place is the open one, which is the newest segment in the
            // model. Its month stays and only the amount changes.
            if (change.inPlace)
                m.items[item].back().amount = value;
            else
                m.setFrom(item, when, value);
            return;
        }
        case PayEventKind::SingleItemChange:
        case PayEventKind::BulkAdjustment: {
            payroll::SingleItemInput in;
            in.payTypeCode = m.type;
            in.itemCode = item;
            in.month = when;
            // A bulk adjustment always keeps history. A single-item change does so only when drawn
            // that way, and otherwise alters the standard in force in the month of `day`.
            in.keepHistory = e.kind == PayEventKind::BulkAdjustment || e.history;
            in.today = day;
            // The members the window lists, and what it read of their memberships.
            std::vector<payroll::MembershipSeen> members{payroll::seeMembership(db, id)};
            payroll::MemberTables tables;
            if (refused(payroll::loadMemberTables(db, m.type, monthKey(day), &tables), what))
                return;
            for (const payroll::MemberRow& r : tables.members)
                if (r.membershipId == id)
                    members = {{r.membershipId, r.end}};
            // The bulk adjustment takes everybody on the type's list and adds the drawn amount to
            // each. The single change keeps to the one membership and sets a fixed amount, 1000
            // plus the drawn one.
            if (e.kind == PayEventKind::BulkAdjustment) {
                in.settings.rule = payroll::SingleItemRule::FixedIncrement;
                in.settings.increment = amount;
                members.clear();
                for (const payroll::MemberRow& r : tables.members)
                    members.push_back({r.membershipId, r.end});
            } else {
                in.settings.direct = true;
                in.settings.directAmount = amount + Money::whole(1000);
            }
            in.memberships = members;
            // One question covers the whole save, so it is due as soon as any listed member has a
            // change dated later. Without history no later change is ended, and no question is
            // expected.
            bool later = false;
            for (const payroll::MembershipSeen& k : members)
                later = later || (in.keepHistory && model.count(k.id) && endsLater(model[k.id], item, when));
            if (refused(askedFirst(later, what,
                                   [&](bool end) {
                                       in.endLaterChanges = end;
                                       return payroll::adjustSingleItem(db, in);
                                   }),
                        what))
                return;
            // The model follows for every member saved, not only the one drawn. An unknown
            // membership is reported and passed over, so that the others are still brought up to
            // date.
            for (const payroll::MembershipSeen& listedMember : members) {
                const qint64 k = listedMember.id;
                const auto found = model.find(k);
                if (found == model.end()) {
                    fail(what + ": the member list shows membership " + std::to_string(k) +
                         " the generator never made");
                    continue;
                }
                ModelMembership& x = found->second;
                // With history the change begins in `when`; without it, June's standard is
                // altered. A member with no standard in force there is expected to stay without
                // one.
                Segment* from = x.inForce(item, in.keepHistory ? when : monthKey(day));
                if (!from)
                    continue;
                // Worked out before setFrom is called, since that may erase the very segment
                // `from` points to.
                const Money value = in.settings.direct ? in.settings.directAmount : from->amount + amount;
                if (in.keepHistory)
                    x.setFrom(item, when, value);
                else
                    from->amount = value;
            }
            return;
        }
        case PayEventKind::OverviewEdit: {
            payroll::OverviewCellSave cell;
            cell.membershipId = id;
            for (const payroll::OverviewItem& i : payroll::readOverviewItems(db, structures[m.dept]))
                if (i.code == item)
                    cell.item = i;
            const Money value = amount + Money::whole(2000);
            cell.amountText = value.toString();
            cell.keepHistory = e.history;
            cell.from = QDate::fromString(when + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
            cell.op = {op.dept, op.post, op.staffNo, true};
            cell.today = day;
            cell.month = when;
            // What the overview of the month shows of the cell and of the membership.
            {
                // The overview is read as the window would show it, and the cell's earlier content
                // is found through the item's column. r.read and sheet.items run in parallel, so
                // the index is held below both sizes.
                payroll::PayOverview sheet = payroll::overviewColumns(db, structures[m.dept]);
                if (refused(payroll::readPayOverview(db, structureTexts[m.dept], when, cell.op, sheet, day), what))
                    return;
                for (const payroll::OverviewMember& r : sheet.members)
                    if (r.membershipId == id) {
                        cell.membership = r.membership;
                        for (size_t k = 0; k < sheet.items.size() && k < r.read.size(); ++k)
                            if (sheet.items[k].code == item)
                                cell.read = r.read[k];
                    }
            }
            Segment* from = m.inForce(item, when);
            const QString r = askedFirst(e.history && endsLater(m, item, when), what, [&](bool end) {
                cell.endLaterChanges = end;
                return payroll::saveOverviewCell(db, cell);
            });
            // Without history there must be a standard to overwrite. If the model has none in that
            // month, the expected answer is kNoOpenStandard, and the model stays as it is.
            if (!e.history && !from) {
                if (r != payroll::kNoOpenStandard)
                    fail(what + " of " + text(when) + ", where no standard is in force: answered \"" +
                         text(r) + "\"");
                return;
            }
            if (refused(r, what))
                return;
            // With history the new amount starts at `when`. Without it the whole segment changes,
            // earlier months included: 3000 from 202405 overwritten through June's overview with
            // 2100 reads 2100 in May as well.
            if (e.history)
                m.setFrom(item, when, value);
            else
                from->amount = value;
            return;
        }
        case PayEventKind::KeptCorrection: {
            if (m.start > QDate(2024, 6, 30))
                return;                                          // not on the June sheet
            const Money value = amount + Money::fromUnits(5000); // 分 and 角: 100 × n + 0.50
            payroll::paysheet::keepItemCorrection(db, {m.type, kJuneKey, kPayDay}, {id, staffNo}, item, value,
                                         op.staffNo, QDateTime(day, QTime(9, 0)));
            // The standards in `items` stay untouched, because a correction changes what June's
            // row pays and not what is in force. A second correction of the same membership and
            // item replaces the first, as the map holds one value for each pair.
            kept[{id, item}] = {m.type, value};
            if (e.history) {
                // The row's card number corrected and kept with it.
                const QString card = QStringLiteral("6222K%1").arg(id);
                payroll::paysheet::keepCardCorrection(db, {m.type, kJuneKey, kPayDay}, {id, staffNo},
                                             payroll::paysheet::CardField::CardNo, card, {}, op.staffNo,
                                             QDateTime(day, QTime(9, 0)));
                keptCards[id] = {m.type, card};
            }
            return;
        }
        case PayEventKind::TransferAccounts: {
            // Two open memberships are needed, so that one person has two transfers in the month.
            if (open.size() < 2)
                return;
            for (size_t k = 0; k < 2; ++k) {
                ModelMembership& x = model[open[k]];
                // A drawn 3 gives transfers of 300 and 310 to two different accounts. Unless the
                // event has history, both go to the same unit, so a payment list that grouped by
                // person and unit alone would merge them, and checkPayment would notice.
                x.transfer = amount + Money::whole(int(k) * 10);
                x.unit = k == 1 && e.history ? QStringLiteral("安达人力") : QStringLiteral("远航人力");
                x.account = QStringLiteral("9558%1%2").arg(x.staffNo).arg(k);
                if (!bank(open[k]))
                    return;
            }
            return;
        }
        case PayEventKind::CostSplit: {
            std::vector<q::workflow::CostShareRow> rows = q::workflow::loadCostSplit(db, staffNo, day);
            if (rows.empty())
                return;
            std::vector<QString> shares;
            // The first row takes what the others leave: one row gets 100, three rows get 70, 15
            // and 15. The total is always 100, so checkCost can expect the person's whole cost
            // however it was split.
            for (size_t k = 0; k < rows.size(); ++k)
                shares.push_back(QString::number(k == 0 ? 100 - 15 * int(rows.size() - 1) : 15));
            refused(q::workflow::saveCostSplit(db, staffNo, rows, shares, day), what);
            return;
        }
        }
    }

    // ---- the June pay sheets

    struct Paid
    {
        // finish() enters a sheet with its number alone once it is approved. The tax and the
        // records are filled in by its second loop.
        QString number;
        payroll::disbursement::FinalTax tax;
        payroll::disbursement::SheetRecords records;
    };

    // Takes the attended days by staff number and runs the June pay to its end. The checks at the
    // bottom need tax, card data and payment to have gone through, so a refusal along the way
    // returns before them.
    void finish(const std::map<QString, q::Decimal>& daysHeld)
    {
        // What the reader says is in force, month by month, against the model.
        if (checked(Invariant::PayStandardsInForce))
            for (const auto& [id, m] : model)
                for (const char* mk : {"202405", "202406", "202407", "202408"}) {
                    const QString mon = QString::fromLatin1(mk);
                    const QDate first =
                        QDate::fromString(mon + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
                    // Months before the membership began are passed over. Replaced and ended
                    // memberships are not, so a move must also leave the standards of the old
                    // membership as they were.
                    if (monthKey(m.start) > mon)
                        continue;
                    for (const QString& item : {kBase, kPostPay}) {
                        const Segment* want = m.inForce(item, mon);
                        const auto got = payroll::standardInForce(db, id, item, first);
                        const QString wantText = want ? want->amount.toString(2) : QStringLiteral("none");
                        const QString gotText =
                            got ? got->amount.value_or(Money()).toString(2) : QStringLiteral("none");
                        // Compared as text so that a missing standard ("none") and a standard of
                        // zero ("0.00") count as different.
                        if (wantText != gotText)
                            fail(text(m.staffNo) + " membership " + std::to_string(id) + " " + text(item) +
                                 " in " + mk + ": in force " + text(gotText) + ", expected " +
                                 text(wantText));
                    }
                }

        std::vector<Paid> paid;
        for (const QString& type : types) {
            const payroll::paysheet::PaySheetKey key{type, kJuneKey, kPayDay};
            payroll::paysheet::PaySheet sheet = payroll::paysheet::buildPaySheet(db, key);
            // Nobody is paid on this type in June, so there is no sheet to save or approve.
            if (sheet.members.empty())
                continue;
            // This local holds what the database gives back and hides the model's map of the same
            // name. checkRows uses the model's map, so a correction lost on its way to the sheet
            // shows up there.
            const payroll::paysheet::KeptCorrections kept = payroll::paysheet::readKeptCorrections(db, type, key.batchDate());
            payroll::paysheet::applyItemCorrections(sheet, kept.items);
            payroll::paysheet::applyCardCorrections(sheet, kept.cards);
            // Computed after the corrections are in, so that totals and tax count the corrected
            // amounts. checkRows needs the computed values, and it runs before the sheet is saved.
            payroll::paysheet::computeSheet(sheet);
            checkRows(sheet);
            const payroll::paysheet::SaveResult saved = payroll::paysheet::savePaySheet(
                db, sheet, {payroll::paysheet::SaveMode::AddNew, {}, QStringLiteral("六月工资"), {}});
            if (refused(saved.refusal, "pay sheet " + text(type) + " save"))
                return;
            if (!approve(saved.number, text(type)))
                return;
            paid.push_back({saved.number, {}, {}});
        }
        // Every sheet of the month approved, each is taxed, given its card data and handed over:
        // the final tax of a person's taxed row counts what his other sheets of the month pay.
        for (Paid& p : paid) {
            p.tax = payroll::disbursement::saveFinalTax(db, p.number, kToday);
            if (refused(p.tax.refusal, "final tax of " + text(p.number)))
                return;
            // The loaded card data is handed back unchanged, as if the clerk had opened the entry
            // and saved it. The records are then loaded again, so that the checks work on what was
            // stored.
            p.records = payroll::disbursement::loadSheetRecords(db, p.number);
            std::vector<payroll::disbursement::CardEntry> cards;
            for (const payroll::disbursement::PayRecord& r : p.records.records)
                cards.push_back({r.rowId, r.membershipId, r.card, r.transfer, r.cardNo, r.payee, r.account});
            if (refused(payroll::disbursement::saveCardEntries(db, p.number, cards, false),
                        "card data of " + text(p.number)))
                return;
            p.records = payroll::disbursement::loadSheetRecords(db, p.number);
            if (refused(payroll::disbursement::confirmPayment(db, p.number, QDateTime(kToday, QTime(16, 0))).refusal,
                        "payment confirmation of " + text(p.number)))
                return;
        }
        if (paid.empty())
            return;
        QStringList numbers;
        for (const Paid& p : paid)
            numbers << p.number;
        // The lists are taken while the payment is still unconfirmed, and checkPayment compares
        // this copy with the rows.
        const payroll::PaymentLists lists = payroll::buildPaymentLists(db, numbers);
        if (refused(payroll::confirmPayment(db, numbers, QStringLiteral("钱出纳"), kToday).refusal,
                    "payment"))
            return;
        checkTax(paid);
        checkPayment(paid, lists);
        if (checked(Invariant::PayAttendanceOnce))
            checkDays(paid, daysHeld);
        if (checked(Invariant::PayCostPosted))
            checkCost(paid);
    }

    bool approve(const QString& number, const std::string& name)
    {
        const QString refusal = approvePaySheet(number, clerkPost, approverPost);
        if (refusal.isEmpty())
            return true;
        fail("pay sheet " + name + " " + text(refusal));
        return false;
    }

    // Each row of the computed sheet: every item's standard is the one in force for its
    // membership on the pay day (the reader's and the model's), a plain item pays it unless a
    // kept correction of that row says otherwise, and 津贴 reads the row's own membership.
    void checkRows(const payroll::paysheet::PaySheet& sheet)
    {
        // The standards compared are those of the pay day, 10 June, and the model is asked for
        // June as a whole. That agrees because its segments begin with a month and never within
        // one.
        const QDate payDate(2024, 6, kPayDay);
        std::set<qint64> onSheet;
        for (const payroll::paysheet::Member& row : sheet.members)
            onSheet.insert(row.membershipId);
        // A row's own kept correction, else one kept for a membership off the sheet that moves
        // carried into the row's (the first copy on the sheet), on whichever pay type the copy is.
        const auto landsOn = [&](qint64 kept, qint64 row) {
            // Suppose membership 5 was moved into 9, and 9 into 12. A correction kept for 5 lands
            // on 9 if 9 is on the sheet, and on 12 only if neither 5 nor 9 is. Without this a
            // correction could be expected on two rows at once.
            if (kept == row)
                return true;
            if (onSheet.count(kept))
                return false;
            // Stops at the first copy on the sheet or at the end of the chain. If that last one is
            // not on the sheet either, it equals no row and the correction is expected nowhere
            // here.
            qint64 at = kept;
            while (successor.count(at) && !onSheet.count(at))
                at = successor.at(at);
            return at == row;
        };
        const auto correctionOf = [&](qint64 row, const QString& item) -> std::optional<Money> {
            // A correction kept for the row itself under this sheet's type comes first. Otherwise
            // the one with the lowest membership id that lands on the row is taken, as the map is
            // ordered by id.
            const auto own = kept.find({row, item});
            if (own != kept.end() && own->second.first == sheet.typeCode)
                return own->second.second;
            for (const auto& [key, value] : kept)
                if (key.second == item && landsOn(key.first, row))
                    return value.second;
            return std::nullopt;
        };
        const auto cardOf = [&](qint64 row) -> std::optional<QString> {
            const auto own = keptCards.find(row);
            if (own != keptCards.end() && own->second.first == sheet.typeCode)
                return own->second.second;
            for (const auto& [from, value] : keptCards)
                if (landsOn(from, row))
                    return value.second;
            return std::nullopt;
        };
        for (int r = 0; r < sheet.size(); ++r) {
            const payroll::paysheet::Member& row = sheet.members[size_t(r)];
            const auto found = model.find(row.membershipId);
            const std::string who =
                text(row.staffNo) + " " + text(row.postCode) + " (" + std::to_string(row.membershipId) + ")";
            if (found == model.end()) {
                fail("pay row " + who + " of a membership the generator never made");
                continue;
            }
            const ModelMembership& m = found->second;
            // A kept card number overrides the model's. In a month paid in cash the model's card
            // is empty, and the row's must then be empty too.
            const QString card = cardOf(row.membershipId).value_or(m.card);
            if (row.cardNo != card)
                fail("pay row " + who + " card " + text(row.cardNo) + ", expected " + text(card));
            // The amounts in the record and the item details in the row run in parallel, so k
            // means the same item in both.
            const auto& entries = sheet.record(r).items;
            for (size_t k = 0; k < entries.size(); ++k) {
                const QString code = entries[k].code;
                const payroll::paysheet::ItemInfo& info = row.items[k];
                if (code == kBase || code == kPostPay) {
                    if (checked(Invariant::PayStandardsInForce)) {
                        // Three answers must agree: the standard the sheet used, the one the
                        // reader gives for the pay day, and the model's. Showing all of them tells
                        // whether the sheet or the stored standards went wrong.
                        const auto reader = payroll::standardInForce(db, row.membershipId, code, payDate);
                        const Segment* want = m.inForce(code, kJuneKey);
                        const QString readerText =
                            reader ? reader->amount.value_or(Money()).toString(2) : QStringLiteral("none");
                        const QString wantText = want ? want->amount.toString(2) : QStringLiteral("none");
                        if (info.base.toString(2) != readerText || info.base.toString(2) != wantText)
                            fail("pay row " + who + " " + text(code) + ": standard " +
                                 text(info.base.toString(2)) + ", in force " + text(readerText) +
                                 ", expected " + text(wantText));
                    }
                    // Outside the check above on purpose of comparison with the sheet's own
                    // standard: the row must pay that amount, or its correction, even while the
                    // standards themselves are left out. A base of 3000 with a kept 300.50 must
                    // pay 300.50.
                    const std::optional<Money> corrected = correctionOf(row.membershipId, code);
                    const Money want = corrected.value_or(info.base);
                    if (entries[k].amount != want)
                        fail("pay row " + who + " " + text(code) + " pays " +
                             text(entries[k].amount.toString(2)) + ", expected " + text(want.toString(2)) +
                             (corrected ? " (its kept correction)" : ""));
                } else if (code == kAllowance && checked(Invariant::PayOwnParameters)) {
                    // The structure's formula worked out again from this membership's own average,
                    // where exactly 1500 still gives 100. A row that read another membership's
                    // average shows here, since the averages alternate by default.
                    const Money expected = Money::whole(m.lastYearAverage > Money::whole(1500) ? 200 : 100);
                    if (entries[k].amount != expected)
                        fail("pay row " + who + " 津贴 " + text(entries[k].amount.toString(2)) +
                             ", expected " + text(expected.toString(2)) + " by its own 去年平均工资 " +
                             text(m.lastYearAverage.toString(2)));
                }
            }
        }
    }

    // The final tax: what the month's sheets withheld of a person is the month's tax on what his
    // rows paid of taxable items (less what waits), and what the month's row records; no row
    // withholds more than it pays, and no net is negative.
    void checkTax(const std::vector<Paid>& paid)
    {
        // Summed by person over all the month's sheets, because the allowance counts once for the
        // person and not once for each row.
        std::map<QString, Money> income, withheld, waiting;
        std::map<QString, std::optional<Money>> recorded;
        for (const Paid& p : paid) {
            for (const payroll::disbursement::PayRecord& r : p.records.records) {
                Money deductions;
                for (const payroll::disbursement::PayItemLine& i : r.items) {
                    // A taxable item that is a deduction lowers the taxable income. The deductions
                    // summed next include the tax line itself, so that gross less deductions is
                    // the net.
                    if (i.taxable)
                        income[r.staffNo] += i.deduction ? -i.amount : i.amount;
                    if (i.deduction)
                        deductions += i.amount;
                }
                if (checked(Invariant::PayNoNegative)) {
                    if (r.net.isNegative())
                        fail("pay row " + text(r.staffNo) + " " + text(r.postCode) + " nets " +
                             text(r.net.toString(2)));
                    if (r.tax > r.gross)
                        fail("pay row " + text(r.staffNo) + " " + text(r.postCode) + " withholds " +
                             text(r.tax.toString(2)) + " of " + text(r.gross.toString(2)));
                    if (r.net != r.gross - deductions)
                        fail("pay row " + text(r.staffNo) + " " + text(r.postCode) + " nets " +
                             text(r.net.toString(2)) + " of gross " + text(r.gross.toString(2)) + " less " +
                             text(deductions.toString(2)));
                }
            }
            for (const payroll::disbursement::FinalTaxLine& l : p.tax.lines) {
                withheld[l.staffNo] += l.tax;
                waiting[l.staffNo] += l.waiting;
                // Assigned and not added: it is compared below with the sum withheld over all
                // sheets, so the last taxed line has to carry the month's total. Lines that were
                // not taxed, or whose month row was kept, leave it alone.
                if (!l.monthRowKept && l.taxed)
                    recorded[l.staffNo] = l.month.tax;
            }
        }
        if (!checked(Invariant::PayTaxWithheld))
            return;
        for (const auto& [staff, sum] : income) {
            // Rows with taxable pay of 3700 and 2400 make 6100, which is 2600 over the allowance,
            // so 260 is due. Taxed apart they would come to 20 and 0. What could not be withheld
            // yet counts as waiting, and the two together must make the amount due.
            const Money due = monthTax(sum);
            if (withheld[staff] + waiting[staff] != due)
                fail(text(staff) + " taxable " + text(sum.toString(2)) + ": withheld " +
                     text(withheld[staff].toString(2)) + " and waiting " + text(waiting[staff].toString(2)) +
                     ", expected " + text(due.toString(2)));
            if (recorded[staff] && recorded[staff]->rounded(2) != withheld[staff])
                fail(text(staff) + ": the month's tax row records " + text(recorded[staff]->toString(2)) +
                     " withheld, the rows withheld " + text(withheld[staff].toString(2)));
        }
    }

    // Card, transfers and cash pay each row's net exactly once, each account its own.
    void checkPayment(const std::vector<Paid>& paid, const payroll::PaymentLists& lists)
    {
        if (!checked(Invariant::PayPaidOnce))
            return;
        // Two comparisons are prepared: the person's total over card, cash and transfers, and the
        // exact amount for each card and each transfer account. The second catches money sent to
        // the wrong place although the total is right.
        std::map<QString, Money> nets, listed;
        std::map<std::tuple<QString, QString, QString>, Money> transfers, transferRows;
        std::map<std::pair<QString, QString>, Money> cards, cardRows;
        for (const Paid& p : paid)
            for (const payroll::disbursement::PayRecord& r : p.records.records) {
                nets[r.staffNo] += r.net;
                const Money t = r.transfer.value_or(Money());
                if (!t.isZero())
                    transfers[{r.staffNo, r.payee, r.account}] += t;
                // Amounts without a card number or of zero are left out, as they should produce no
                // line in the card list. A non-zero amount also means that r.card is set, so it
                // can be dereferenced.
                if (!r.cardNo.isEmpty() && !r.card.value_or(Money()).isZero())
                    cards[{r.staffNo, r.cardNo}] += *r.card;
            }
        for (const payroll::CardRow& c : lists.cards) {
            listed[c.staffNo] += c.amount;
            // Tested before the amount is added. Two pay rows on the same card must arrive as one
            // line with their sum, so a second line is a failure even if the total is right.
            if (cardRows.count({c.staffNo, c.cardNo}))
                fail(text(c.staffNo) + " card " + text(c.cardNo) + " listed twice");
            cardRows[{c.staffNo, c.cardNo}] += c.amount;
        }
        // Cash has no account to compare, so it counts toward the person's total alone.
        for (const payroll::CashRow& c : lists.cash)
            listed[c.staffNo] += c.amount;
        for (const payroll::TransferRow& t : lists.transfers) {
            listed[t.staffNo] += t.amount;
            if (transferRows.count({t.staffNo, t.unit, t.account}))
                fail(text(t.staffNo) + " transfer to " + text(t.unit) + " " + text(t.account) +
                     " listed twice");
            transferRows[{t.staffNo, t.unit, t.account}] += t.amount;
        }
        for (const auto& [staff, net] : nets)
            if (listed[staff] != net)
                fail(text(staff) + ": the payment lists pay " + text(listed[staff].toString(2)) +
                     ", his rows net " + text(net.toString(2)));
        // Once the maps differ, every transfer of the rows is printed beside what the list has for
        // it, including those that agree.
        if (transfers != transferRows)
            for (const auto& [key, amount] : transfers) {
                const auto it = transferRows.find(key);
                fail(text(std::get<0>(key)) + " transfer to " + text(std::get<1>(key)) + " " +
                     text(std::get<2>(key)) + ": rows " + text(amount.toString(2)) + ", listed " +
                     (it == transferRows.end() ? std::string("none") : text(it->second.toString(2))));
            }
        if (cards != cardRows)
            fail("the card list does not pay each card what the rows pay it");
    }

    // Every approved day attended is paid once over all of a person's pay rows.
    void checkDays(const std::vector<Paid>& paid, const std::map<QString, q::Decimal>& daysHeld)
    {
        // Summed over all of a person's rows, so that a day paid on two sheets, or on the old and
        // the new post of a move, comes out too high. Somebody missing from daysHeld counts as
        // having attended no days.
        std::map<QString, Money> days;
        for (const Paid& p : paid)
            for (const payroll::disbursement::PayRecord& r : p.records.records)
                for (const payroll::disbursement::PayItemLine& i : r.items)
                    if (i.code == kDays)
                        days[r.staffNo] += i.amount;
        for (const auto& [staff, amount] : days) {
            const auto held = daysHeld.find(staff);
            const q::Decimal attended = held == daysHeld.end() ? q::Decimal() : held->second;
            const Money want = kDayRate * attended;
            if (amount != want)
                fail(text(staff) + ": his rows pay " + text(amount.toString(2)) +
                     " for attendance, his lines hold " + text(attended.toString(2)) + " days attended");
        }
    }

    // The personnel cost posted for the month is every cost item the rows paid, once.
    void checkCost(const std::vector<Paid>& paid)
    {
        // A01 stands for the whole cost here because it is the one item company() marks as
        // personnel cost. Marking another would call for a wider sum.
        std::map<QString, Money> rows, posted;
        for (const Paid& p : paid)
            for (const payroll::disbursement::PayRecord& r : p.records.records)
                for (const payroll::disbursement::PayItemLine& i : r.items)
                    if (i.code == kBase)
                        rows[r.staffNo] += i.amount;
        q::reports::CostRequest request;
        // Both departments are asked for, because a cost split may post part of a person's cost
        // outside his own. The loop below adds the parts up again by staff number.
        request.departments = {QStringLiteral("D1"), QStringLiteral("D2")};
        request.month = monthKey(kToday); // posted on the day the payment is confirmed
        const q::reports::CostResult cost = q::reports::personnelCost(db, request);
        if (refused(cost.refusal, "personnel cost"))
            return;
        // The amounts of a detail row run in parallel with cost.items, so the item's code is
        // looked up by the same index.
        for (const q::reports::CostDetailRow& d : cost.detail)
            for (size_t k = 0; k < d.amounts.size() && k < cost.items.size(); ++k)
                if (cost.items[k].code == kBase)
                    posted[d.staffNo] += d.amounts[k];
        for (auto& [staff, amount] : rows)
            if (posted[staff] != amount)
                fail(text(staff) + ": personnel cost posted " + text(posted[staff].toString(2)) + " of " +
                     text(amount.toString(2)) + " paid");
    }
};

// Submits the sheet as the clerk at 14:00 and decides it as the approver at 15:00. It returns an
// empty text when the sheet ends as asked, which with `agree` false means rejected. Otherwise the
// text names the stage that failed and the engine's message.
QString approvePaySheet(const QString& number, const QString& clerkPost, const QString& approverPost, bool agree)
{
    q::Db& db = q::Db::shared();
    q::approval::AgreeingAsker asker;
    q::approval::ApprovalStepEngine clerk(
        db, q::payroll::paysheet::paySheetApprovalFlow(),
        {QStringLiteral("王考勤"), QStringLiteral("D1"), QStringLiteral("一车间"), clerkPost}, asker,
        QDateTime(kToday, QTime(14, 0)));
    q::approval::SubmitInput in;
    in.requestKey = number;
    const q::approval::EngineResult submitted = clerk.submit(in);
    if (submitted.outcome != q::approval::Outcome::Submitted)
        return QStringLiteral("submission: ") + submitted.message;
    q::approval::ApprovalStepEngine manager(
        db, q::payroll::paysheet::paySheetApprovalFlow(),
        {QStringLiteral("李经理"), QStringLiteral("D1"), QStringLiteral("一车间"), approverPost}, asker,
        QDateTime(kToday, QTime(15, 0)));
    // The step is looked up after the submission, as there is none to decide before it. No step
    // means that the pay path does not lead to this approver.
    const std::optional<q::approval::StepRef> step = manager.currentStep(number);
    if (!step)
        return QStringLiteral("no step for the approver");
    const q::approval::EngineResult decided =
        manager.decide(*step, agree, agree ? QStringLiteral("同意发放") : QStringLiteral("重新核算"));
    if (decided.outcome != (agree ? q::approval::Outcome::Approved : q::approval::Outcome::Rejected))
        return QStringLiteral("approval: ") + decided.message;
    return {};
}

// Both arguments are kept by reference in State, so the month and the list of failures must
// outlive this object.
PayRun::PayRun(const PayMonth& m, std::vector<std::string>& failures, bool leaveOutAwaiting)
    : s_(std::make_unique<State>(m, failures, leaveOutAwaiting))
{
}
// Defined here and not in the header because the unique_ptr's deleter needs the complete State,
// which is declared in this source.
PayRun::~PayRun() = default;

void PayRun::company(const QString& clerkPost, const QString& approverPost)
{
    if (s_->month.on)
        s_->company(clerkPost, approverPost);
}
void PayRun::clerksSettings()
{
    // Besides an unpaid month, this skips a company whose pay settings were refused before a type
    // was made. That failure is already recorded, and going on would bury it under others.
    if (s_->month.on && !s_->types.empty())
        s_->clerksSettings();
}
void PayRun::newMembers(const QDate& day)
{
    if (s_->month.on && !s_->types.empty())
        s_->newMembers(day);
}
void PayRun::moved(const QString& staffNo, const QString& fromPost, const QString& toPost, const QDate& day)
{
    if (s_->month.on && !s_->types.empty())
        s_->moved(staffNo, fromPost, toPost, day);
}
void PayRun::ended(qint64 membershipId, const QDate& end)
{
    // Changes the model alone and ignores a membership it does not know. The end decides in
    // moved() whether the membership is carried, and is compared there with the end of its copy.
    if (const auto found = s_->model.find(membershipId); found != s_->model.end())
        found->second.end = end;
}
void PayRun::apply(const PayEvent& e, const QString& staffNo, const QDate& left)
{
    // With leaveOutAwaiting set, the kinds in kPayEventsAwaitingMends are dropped before they
    // reach the database, so the model does not learn of them either.
    if (s_->month.on && !s_->types.empty() &&
        (!s_->leaveOutAwaiting || kPayEventsAwaitingMends.count(e.kind) == 0))
        s_->apply(e, staffNo, left);
}
void PayRun::finish(const std::map<QString, q::Decimal>& daysHeld)
{
    if (s_->month.on && !s_->types.empty())
        s_->finish(daysHeld);
}

void PayRun::setAverageOf(std::function<std::optional<q::Money>(const QString&, const QString&)> f)
{
    // Asked at the moment a membership is made, so it has to be set before newMembers. Memberships
    // made earlier keep their average.
    s_->averageOf = std::move(f);
}

std::optional<q::Money> PayRun::allowanceOf(qint64 membershipId) const
{
    // Gives nullopt for a membership the model does not know. Otherwise it is the same rule that
    // checkRows applies, so the two must change together.
    const auto found = s_->model.find(membershipId);
    if (found == s_->model.end())
        return std::nullopt;
    return Money::whole(found->second.lastYearAverage > Money::whole(1500) ? 200 : 100);
}

void showValue(const PayEvent& e, std::ostream& os)
{
    // Prints the event as drawn, not the amount it writes: a drawn 3 shows as 300, while a change
    // in place then sets 1300 and an overview edit 2300.
    os << "June " << e.day << ": " << kindName(e.kind) << " of " << staffText(e.person) << " row " << e.row << " " << (e.item == 0 ? "A01" : "A05") << " from "
       << kMonths[e.month] << " by " << 100 * e.amount << (e.history ? " (with history / two agencies)" : "");
}

q::Money monthTax(const q::Money& taxable)
{
    // A taxable 4000 is 500 over the allowance, so 50.00 is due; 3500 or less gives nothing. Tax
    // of 1 or less is not collected: 3510 would owe exactly 1.00 and gives zero, while 3511 owes
    // 1.10.
    const Money excess = taxable - kTaxAllowance;
    const Money due = excess > Money() ? Money::fromUnits(excess.units() / 10).rounded(2) : Money();
    return due <= Money::whole(1) ? Money() : due;
}

void describePay(const PayMonth& m, std::ostream& os)
{
    // An unpaid month prints nothing at all, so its description has no pay section.
    if (!m.on)
        return;
    os << "  pay types=" << m.types << (m.cards ? " to cards" : " in cash") << "\n";
    for (const PayEvent& e : m.events) {
        os << "  ";
        showValue(e, os);
        os << "\n";
    }
}

} // namespace qt_test::generated
