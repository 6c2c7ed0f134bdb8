#pragma once
// Attendance cards: the card reader's port setting, the employees a card can be issued to,
// and the issue itself. An employee's current card is 员工档案.员工卡号; every card he was
// given is a row of the history 员工考勤卡信息 under the staff number the issue lists him by
// (his 正式工号, else his 临时工号, else his 工号, written with at least six digits), open
// (终止日期 empty) while it is current.
//
// Database failures are thrown as DbError; the issue is one transaction.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::attendance {

inline const QString kCardReaderPortSetting = QStringLiteral("发卡机串口");
inline constexpr int kMaxCardReaderPort = 32;

// The reader's port, none when it is not set (no row, empty, below 1, or beyond COM32).
std::optional<int> readCardReaderPort(Db& db);
// Stores the port (0: none chosen).
void saveCardReaderPort(Db& db, int port);

// A row of the issue window's list.
struct CardEmployee
{
    qint64 id = 0;
    QString dept, post; // "code name"
    QString staffNo;    // the listed staff number
    QString name, card;
};

// The staff number an employee is listed by.
QString listedStaffNo(const QString& formalNo, const QString& temporaryNo, const QString& staffNo);

// The holders of the posts of one department (not of the departments below it) on `day` (invalid:
// today; a move or leaving dated ahead leaves the post its holder's up to that day), once per
// post held, by the length of 工号 and 工号.
std::vector<CardEmployee> cardEmployeesOfDepartment(Db& db, const QString& deptCode, const QString& deptName,
                                                    const QDate& day = {});

enum class CardSearchField { Name, IdentityCard, StaffNo, FormalStaffNo };
// Employees whose chosen field matches `value` anywhere, its "%" and "_" taken as the pattern
// characters of LIKE (any run, any one character), once per main post they hold on `day`
// (invalid: today).
std::vector<CardEmployee> searchCardEmployees(Db& db, CardSearchField field, const QString& value,
                                              const QDate& day = {});

// The refusal when another employee carries the card who is employed on `day` (invalid: today)
// or a later day (personnel::cardCarrierRefusal), else empty.
QString cardHolderRefusal(Db& db, qint64 employeeId, const QString& employeeName, const QString& card,
                          const QDate& day = {});

// Gives the employee the card: 员工卡号 is set, and the card's row starts today (a first card as
// well). A card has one holder on a day: every other open row of the card ends today, and so
// does every open row of the employee, under whichever number he was listed by. A former
// carrier (one who has left) no longer carries the card; where the history never saw it, his
// holding enters it, ending today. `shownCard` is the card the window showed for him; when his
// card has changed since, nothing is written and the refusal comes back (as when another
// employee took the card meanwhile).
QString issueCard(Db& db, const CardEmployee& e, const QString& shownCard, const QString& card,
                  const QDate& today);

} // namespace q::attendance
