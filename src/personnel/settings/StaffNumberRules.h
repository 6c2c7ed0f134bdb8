#pragma once
// The staff-number rules: rule categories (code, name, composition option, zeros
// mask), the employee categories that belong to each, and the counter rows that
// options 2 to 6 keep per department and/or post category. Every action that
// writes more than one statement runs in one transaction. Functions that validate
// return the refusal text (empty when accepted); database failures throw DbError.

#include "core/RowCheck.h"
#include "personnel/settings/EmployeeCategories.h"

#include <QString>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::personnel {

// The longest texts the tables keep: the rule category's name, its code and mask, and the
// code texts of a counter row.
inline constexpr int kRuleNameLength = 100;
inline constexpr int kRuleCodeLength = 50;
inline constexpr int kCounterTextLength = 50;

// The caption of a composition option ("按流水号", ...); empty outside 0-6.
QString staffNumberOptionCaption(int option);

struct RuleCategory
{
    qint64 id = 0;
    QString code;
    QString name;
    int option = 0;
    QString mask;
};

// A rule category as the window read it, with the stamp its changes are checked against.
struct LoadedRuleCategory
{
    RuleCategory rule;
    RowStamp stamp;
};

// Every rule category in the order of its code; a Null option reads as 0, a Null mask as "0000".
std::vector<RuleCategory> loadRuleCategories(Db& db);
// The rule category as it stands now; nullopt when it is gone.
std::optional<LoadedRuleCategory> readRuleCategory(Db& db, qint64 id);

// The post categories that counter rows may name, by code.
std::vector<CodeName> postCategoryEntries(Db& db);
// Employee categories that belong to no rule category, by code.
std::vector<CodeName> unassignedEmployeeCategories(Db& db);
// The employee categories of one rule category, by code.
std::vector<CodeName> ruleMembers(Db& db, const QString& ruleCode);

// A new rule category; for options 0 and 1 its single counter row is created with it.
// Refuses an empty mask or name, a mask of anything but zeros, an empty code and a code
// that another rule category has. The new ID goes to *newId.
QString createRuleCategory(Db& db, const RuleCategory& rule, qint64* newId = nullptr);
// Stores option and mask of the rule category read as `loaded` (name and code never change).
// Refuses a bad mask and a rule category another user changed or deleted since it was read.
QString saveRuleCategory(Db& db, const LoadedRuleCategory& loaded, int option, const QString& mask);
// Deletes the rule category with its counter rows; its members lose their link.
void deleteRuleCategory(Db& db, const QString& code);

void addRuleMember(Db& db, const QString& ruleCode, const QString& categoryCode);
void removeRuleMember(Db& db, const QString& categoryCode);

// Creates the single counter row that options 0 and 1 use when the code has no counter row.
void ensureDefaultCounter(Db& db, const QString& ruleCode);
// Stores a new option for the rule category read as `loaded`; deleteCounters first removes
// every counter row of its code (the serials start again). Options 0 and 1 get their counter
// row. Refuses a rule category another user changed or deleted since it was read.
QString changeRuleOption(Db& db, const LoadedRuleCategory& loaded, int option, bool deleteCounters);

// A counter row: the department and post category it is kept for (codes, empty for none) and
// the code texts that the number carries for them.
struct CounterRow
{
    qint64 id = 0;            // 0 = not saved yet
    QString deptCode;         // 部门编号
    QString deptText;         // 部门代码
    QString postCategoryCode; // 岗位类别
    QString postText;         // 岗位代码
};

struct LoadedCounterRow
{
    CounterRow row;
    RowStamp stamp;
};

// The counter rows of a rule code ordered by department and post category, each stamped.
std::vector<LoadedCounterRow> loadCounterRows(Db& db, const QString& ruleCode);
// The cells an option requires; the refusal text or empty.
QString checkCounterRow(int option, const CounterRow& row);
// Inserts (row.id 0) or updates the row read as `loaded` (its serials untouched). Refuses
// missing cells, a second row of the same department and post category, and a row another
// user changed or deleted since it was read. The saved row's ID goes to *id.
QString saveCounterRow(Db& db, const QString& ruleCode, int option, const CounterRow& row,
                       const RowStamp& loaded, qint64* id = nullptr);
void deleteCounterRow(Db& db, qint64 id);
// The example diagram of the rules window: the text under 部门码, 类别码 and 岗位码
// ("无" when unused), whether each heading is enabled, the example serial (8 by the
// mask) and the example number.
struct StaffNumberExample
{
    QString dept, rule, post;
    bool deptOn = false, ruleOn = false, postOn = false;
    QString serial;
    QString number;
};

inline const QString kExampleUnused = QStringLiteral("无");

StaffNumberExample optionExample(int option, const QString& mask);
// The example of a saved counter row: its own code texts and the rule category's code.
StaffNumberExample counterExample(const QString& deptText, const QString& ruleCode, const QString& postText,
                                  const QString& mask);

} // namespace q::personnel
