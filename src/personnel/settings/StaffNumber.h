#pragma once
// Staff numbers composed by rule: the rule category of an employee category, the
// counter row of the department and/or post category, the prefix that the
// composition option prescribes and the next serial padded by the zeros mask,
// skipping numbers already in use. Plain procedures; nothing here shows a window.

#include <QString>

namespace q {
class Db;
}

namespace q::personnel {}
namespace q {
using namespace q::personnel;
}

namespace q::personnel {

// Composition options of a rule category (员工工号编码规则名称.编码规则).
inline constexpr int kStaffNumberOptionCount = 7;
bool isStaffNumberOption(int option);

// The mask a rule category without one uses, and the refusal text of the record form.
inline const QString kDefaultSerialMask = QStringLiteral("0000");
inline const QString kNoStaffNumberRuleMessage =
    QStringLiteral("该员工的员工类别没有设置过工号编号规则，不能采用自动编号");

// The serial in decimal, padded on the left with zeros to the length of the mask;
// a serial wider than the mask is written in full.
QString formatSerial(qint64 serial, const QString& mask);
// The prefix of an option: 0 none; 1 rule; 2 rule+post; 3 dept; 4 dept+post;
// 5 dept+rule+post; 6 dept+rule. Empty for an option outside 0-6.
QString staffNumberPrefix(int option, const QString& ruleCode, const QString& deptText,
                          const QString& postText);

struct StaffNumberResult
{
    enum class Outcome {
        Ok,
        NoRule,    // no category, no rule or no counter row: the caller shows its refusal
        BadOption, // the rule's option is outside 0-6; message says so
        Exhausted, // no free number within the bound on tries; message says so
    };
    Outcome outcome = Outcome::NoRule;
    QString number;
    QString counterId; // ID of the counter row, as text
    qint32 serial = 0;
    QString message; // the reason for BadOption and Exhausted

    bool ok() const { return outcome == Outcome::Ok; }
};

// A staff number is held by an employee (员工档案), by a recruit of the register (招聘人员信息;
// one who passed is an employee under the same number) and by a staged request (员工档案Temp: a
// hire's temporary number, a change copy's employee). The recruit's photo and side rows are kept
// under his number, so a number any of them holds is never handed out or typed in for another.
// As SQL: a derived table of one column 工号 (to be given an alias), without bound values.
QString staffNumbersHeld();
bool staffNumberHeld(Db& db, const QString& number);

// How many taken numbers the search steps over before it gives up.
inline constexpr int kStaffNumberMaxTries = 10000;

// The next staff number of the employee category (by name) for the department and
// post category (either may be empty), one nobody holds (staffNumberHeld). Reserves nothing:
// the counter is unchanged. formal: counts with 正式流水号 and tests 员工档案.正式工号 instead.
// Throws DbError.
StaffNumberResult NextStaffNumber(Db& db, const QString& categoryName, const QString& deptCode,
                                  const QString& postCategoryCode, bool formal = false);

// The same number, drawn for good: inside one transaction the counter row is locked,
// the next free number composed and the counter advanced to its serial, so that two
// users never draw the same number. Joins the caller's transaction when one is open.
StaffNumberResult ClaimStaffNumber(Db& db, const QString& categoryName, const QString& deptCode,
                                   const QString& postCategoryCode, bool formal = false);

// Records that a serial of a counter row was used (the save of a record with a
// proposed number). The counter only moves forward. Returns false when the row is gone.
bool AdvanceStaffCounter(Db& db, qint64 counterId, qint32 serial, bool formal = false);

} // namespace q::personnel
