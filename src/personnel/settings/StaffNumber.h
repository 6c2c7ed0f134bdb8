#pragma once
// Staff numbers composed by rule: the rule category of an employee category, the
// counter row of the department and/or post category, the prefix that the
// composition option prescribes and the next serial padded by the zeros mask,
// skipping numbers already in use. Plain procedures; nothing here shows a window.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QDate>
#include <QVariant>

#include <optional>
#include <vector>

namespace q {
class Db;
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

// Who a number names. A number is held by an employee (员工档案) as his 工号 or his 正式工号, by
// a recruit of the register (招聘人员信息; one who passed is an employee under the same number)
// and by a staged request (员工档案Temp: a hire's temporary LS- number, a change copy's
// employee). The recruit's photo and side rows are kept under his number, so a number any of them
// holds is never handed out or typed in for another: a 工号 is nobody else's 正式工号 and the
// other way round. These functions are the one place that answers it; every writer that gives a
// number or stages a person asks them, and records what it gave through holdNumber, inside its
// own transaction. The table of numbers held (员工编号占用, keyed by the number) then refuses a
// number given twice by two writers at once, on either database.
//
// A card code and a number are one space of codes: a punch is filed under a code, and the punch
// readers take a code that is a card for its holder's, any other for the number's. So the card
// holdings' owner (personnel/record/CardHoldings.h) holds every card code here too, as a Card:
// a number equal to a card is refused as held, and a card equal to a number the same way. A card
// stays held while the card history keeps it (its past days are still read by it); it passes
// from holder to holder, and is given up only with the last holding of it.
struct NumberHolder
{
    enum class Kind {
        Nobody,
        Employee,   // id: 员工档案.ID
        Recruit,    // id: 0; staffNumber is the recruit's number
        StagedHire, // id: 员工档案Temp.ID (a hire staged, or a change copy)
        Card,       // id: 0; staffNumber is the 工号 of the card's last holder
    };
    Kind kind = Kind::Nobody;
    qint64 id = 0;
    QString staffNumber; // the holder's own 工号 (an employee found by his 正式工号: his 工号)
    bool held() const { return kind != Kind::Nobody; }
    bool operator==(const NumberHolder&) const = default;
};
// The form card codes are compared in: a typed code (trimmed, in its compatibility form) with its
// letters case-folded, so that "cafe0001" and "CAFE0001" are one card, as a reader of the card
// cannot tell them apart. Numbers among themselves are compared as stored.
QString cardCodeKey(const QString& code);
// The holder of a number (compared exactly as stored, a card as cards are compared: cardCodeKey);
// Nobody for an empty number.
NumberHolder numberHolder(Db& db, const QString& number);
// The holder of the number or card a card's code is, compared as cards are (cardCodeKey): a card
// "e61" is the 工号 "E61". Nobody for an empty code.
NumberHolder codeHolderOfCard(Db& db, const QString& card);
bool staffNumberHeld(Db& db, const QString& number);
// Inside the writer's transaction, after its row is written: records that `holder` holds the
// number. False when another holds it; the caller refuses and rolls back. A holding left by a row
// since deleted or renumbered is taken over; a recruit's number passes to the employee he became.
bool holdNumber(Db& db, const QString& number, const NumberHolder& holder);
// Inside the writer's transaction: the holder gives up the number (a recruit deleted, a formal
// number replaced). A number another holds is left alone.
void releaseNumber(Db& db, const QString& number, const NumberHolder& holder);
// The columns of an employee record (员工档案) that only their owners write: 工号 and 正式工号
// (the numbers, written here), 员工卡号 (the card, written by CardHoldings.h) and 身份证号码 (the
// identity, written here by holdIdentity).
bool isOwnedRecordColumn(const QString& column);
// The caller's columns of an employee record, as an SQL list: each written as `form` makes it
// ("%1" the column, "%1 = ?" an assignment, "%1 = t.%1" a copy from t), joined by ", ". Throws
// DbError when one of them is a column only its owner writes, so a statement never writes one
// through such a list; the build lets any file write a record's columns listed by it.
QString recordColumnList(const QStringList& columns, const QString& form = QStringLiteral("%1"));
// Inside the caller's transaction: a new employee record under `number` (its 工号), with the
// caller's other columns, and the number held for it (holdNumber). The new row's ID; 0 when
// another holds the number (the caller refuses and rolls back). Throws DbError for a column only
// its owner writes.
qint64 insertNumberedRecord(Db& db, const QString& number, const QStringList& columns,
                            const std::vector<QVariant>& values);
// Inside the caller's transaction: the employee (员工档案.ID) holds `number` as his formal number
// from now on, his row locked; a formal number he had before is given up.
enum class FormalNumberGiven { Given, RecordMissing, Taken };
FormalNumberGiven giveFormalNumber(Db& db, qint64 employeeId, const QString& number);

// Every employee's 工号 and 正式工号 (an empty text for none), in the order of the records, for a
// reader that finds people by number in bulk (the punch import). No number names two of them.
struct EmployeeNumbers
{
    QString staffNumber, formalNumber;
};
std::vector<EmployeeNumbers> employeeNumbers(Db& db);

// For readers that take a code filed under a number for the person it names (a punch, filed
// under a 工号, a 正式工号 or a card): each 正式工号 that differs from its holder's 工号, keyed by
// the number as stored (without the blanks around it), to its holder's 工号. A 正式工号 equal to
// another person's 工号, which only a database written around this owner keeps, names that 工号
// and is left out.
QHash<QString, QString> formalNumberHolders(Db& db);
// The condition that the code in `codeColumn` is someone's 正式工号, for a statement that reads
// the rows filed under the numbers of many people (it binds nothing); formalNumberHolders says
// whose each is.
QString formalNumberCondition(const QString& codeColumn);

// Who an identity number (身份证号码) names among the people who stand for one: those employed
// on `day` or any later day (one whose leaving is dated ahead stands for it up to his leaving
// day, his last; one hired ahead from his start) and the hires staged and not yet decided.
// Numbers are compared in one form (identityKey): "…001x", "…001X", the full-width "１１０…" and
// one with a blank or a zero-width space inside are one person. `exceptStagedHire` leaves one
// staged hire out (the hire being saved or applied); `day` invalid: today.
struct IdentityHolder
{
    enum class Kind { Nobody, Employed, Staged };
    Kind kind = Kind::Nobody;
    QString staffNumber, name;
    bool held() const { return kind != Kind::Nobody; }
};
IdentityHolder identityHolder(Db& db, const QString& idNumber, qint64 exceptStagedHire = 0, const QDate& day = {});
QString identityHeldRefusal(const IdentityHolder& h);
// The compared form of an identity number: its compatibility form (NFKC), without any blank or
// character that shows as nothing (core/Codes.h howCharacterShows: a control, a zero-width or
// format character, a variation selector, the combining grapheme joiner, …), a last "x" written
// "X". Empty for a number of nothing else.
QString identityKey(const QString& idNumber);

// The identity number is written by this owner alone: 员工档案.身份证号码 and that of the rows
// staged in 员工档案Temp (a hire, a record change waiting for approval). A writer's column list
// leaves it out (recordColumnList, stagedColumnList refuse it at run time, and the build refuses
// a statement writing it elsewhere), and hands it to holdIdentity or stageIdentityChange, inside
// its own transaction, after its row is written. The number is stored in its compatibility form
// without the blanks around it; one holding a character that shows as nothing (a tab, U+200B,
// U+FE0F, …) or longer than its column is refused, as a typed code is
// (core/Codes.h codeInvisibleRefusal, codeTooLongRefusal, named "证件号码").
//
// The writer's identity number taken out of its columns (with its value); none when it is not
// among them.
std::optional<QVariant> takeIdentityColumn(QStringList& columns, std::vector<QVariant>& values);
struct IdentityWrite
{
    // The row: 员工档案.ID for Employed, 员工档案Temp.ID of a staged hire for Staged.
    IdentityHolder::Kind kind = IdentityHolder::Kind::Employed;
    qint64 rowId = 0;
    QVariant number; // as typed; Null or blank: none
    // A change of a person's record stands for the number from today (or his start, when
    // later); a new record or a hire from its start (入职日期; today without one).
    bool change = false;
    // The staged hire being agreed (the employee he becomes takes its holding over): a staged
    // hire of the same person is refused when it is agreed in turn, not this one.
    qint64 passingStagedHire = 0;
};
// Writes the number onto the row and holds it for the person in the table of identities held
// (身份证号码占用, keyed by identityKey), which every writer that makes, stages or employs a person
// fills, so that the schema refuses one person made twice, also by two clerks at once. Refused
// (the text; empty when done, the caller rolls back otherwise) as the number is refused above, or
// when another person stands for it on a day this one does (identityHeldRefusal): a leaver up
// to his leaving day, so that his number is free for a record or hire that begins after it. A row
// without a number, or a record of one gone by the day, holds nothing.
QString holdIdentity(Db& db, const IdentityWrite& w);
// Writes the number onto a record change staged for approval (员工档案Temp.ID `copyId`, made for
// 员工档案.ID `employeeId`), refused as holdIdentity refuses it for his record from today on, so
// that the clerk hears of it when he submits; the copy holds nothing, and the agreement asks
// holdIdentity again when it writes the number onto the record.
QString stageIdentityChange(Db& db, qint64 copyId, qint64 employeeId, const QVariant& number);
// The caller's columns of a staged row (员工档案Temp) as an SQL list, as recordColumnList makes
// them; throws DbError when the identity number is among them.
QString stagedColumnList(const QStringList& columns, const QString& form = QStringLiteral("%1"));
// Installs the upgrade step that compares the identity numbers an older database holds in the one
// form (schema file 05_9; core/Schema.h installSchemaStep): the program does it at start.
void offerIdentitiesToSchema();

// As SQL, for the counters' search: a derived table of one column 工号 (to be given an alias)
// listing every number held (工号 and 正式工号 alike), without bound values.
QString staffNumbersHeld();

// How many taken numbers the search steps over before it gives up.
inline constexpr int kStaffNumberMaxTries = 10000;

// The next staff number of the employee category (by name) for the department and
// post category (either may be empty), one nobody holds (staffNumberHeld). Reserves nothing:
// the counter is unchanged. formal: counts with 正式流水号 instead.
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
