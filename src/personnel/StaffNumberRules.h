#pragma once
// The staff-number rules: rule categories (code, name, composition option, zeros
// mask), the employee categories that belong to each, and the counter rows that
// options 2 to 6 keep per department and/or post category. Every action that
// writes more than one statement runs in one transaction. Functions that validate
// return the refusal text (empty when accepted); database failures throw DbError.

#include <QString>
#include <vector>

namespace q {

class Db;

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

// Every rule category in the order of its code; a Null option reads as 0, a Null mask as "0000".
std::vector<RuleCategory> loadRuleCategories(Db& db);

struct CodeNameEntry
{
    QString code;
    QString name;
};

// The post categories that counter rows may name, by code.
std::vector<CodeNameEntry> postCategoryEntries(Db& db);
// Employee categories that belong to no rule category, by code.
std::vector<CodeNameEntry> unassignedEmployeeCategories(Db& db);
// The employee categories of one rule category, by code.
std::vector<CodeNameEntry> ruleMembers(Db& db, const QString& ruleCode);

// A new rule category; for options 0 and 1 its single counter row is created with it.
// Refuses an empty mask or name, a mask of anything but zeros, an empty code and a code
// that another rule category has.
QString createRuleCategory(Db& db, const RuleCategory& rule, qint64* newId = nullptr);
// Stores option and mask of an existing rule category (name and code never change).
QString saveRuleCategory(Db& db, qint64 id, int option, const QString& mask);
// Deletes the rule category with its counter rows; its members lose their link.
void deleteRuleCategory(Db& db, const QString& code);

void addRuleMember(Db& db, const QString& ruleCode, const QString& categoryCode);
void removeRuleMember(Db& db, const QString& categoryCode);

// Creates the single counter row that options 0 and 1 use when the code has no counter row.
void ensureDefaultCounter(Db& db, const QString& ruleCode);
// Stores a new option; deleteCounters first removes every counter row of the code
// (the serials start again). Options 0 and 1 get their counter row.
void changeRuleOption(Db& db, qint64 id, const QString& ruleCode, int option, bool deleteCounters);

// A counter row as the window's grid holds it: the department and the post category
// as code-name texts (only the code before the first blank is stored), and the code
// texts that the number carries for them.
struct CounterRow
{
    qint64 id = 0;        // 0 = not saved yet
    QString dept;         // 部门: code-name text
    QString deptText;     // 部门码
    QString postCategory; // 岗位类别: code-name text
    QString postText;     // 岗位码
};

struct StoredCounterRow
{
    qint64 id = 0;
    QString deptCode;         // 部门编号, empty for Null
    QString deptText;         // 部门代码
    QString postCategoryCode; // 岗位类别
    QString postText;         // 岗位代码
};

// The counter rows of a rule code ordered by department and post category.
std::vector<StoredCounterRow> loadCounterRows(Db& db, const QString& ruleCode);
// The cells an option requires; the refusal text or empty.
QString checkCounterRow(int option, const CounterRow& row);
// Inserts or updates the row (its serials untouched). Refuses missing cells and a second
// row of the same department and post category. The new ID goes to *id.
QString saveCounterRow(Db& db, const QString& ruleCode, int option, const CounterRow& row,
                       qint64* id = nullptr);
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

} // namespace q
