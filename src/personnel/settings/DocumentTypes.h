#pragma once
// Identity-document types: the required length of a number (0 = any) and where the
// holder's birth date sits in it, kept as "start|count" (positions from 1). No widgets.
// Refusals come back as the text to show (empty = done); database failures are thrown
// as DbError.

#include "core/Numbers.h"
#include "core/RowCheck.h"

#include <QString>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::personnel {

// The longest name the table keeps, and the most characters a number box takes (the
// length and the two parts of the birth-date place are whole numbers).
inline constexpr int kDocumentTypeNameLength = 100;
inline constexpr int kDocumentTypeNumberChars = 9;

struct DocumentType
{
    qint64 id = 0; // 0 = not saved yet
    QString name;  // stored as typed
    int length = 0;
    QString birthRule; // "start|count"
    bool foreign = false;
};

// A type as the window read it, with the stamp its change is checked against.
struct LoadedDocumentType
{
    DocumentType type;
    RowStamp stamp;
};

std::vector<DocumentType> loadDocumentTypes(Db& db);
// The type as it stands now; nullopt when it is gone.
std::optional<LoadedDocumentType> readDocumentType(Db& db, qint64 id);
inline const QString kNegativeNumberLength = QStringLiteral("证件编号位数不能为负数！");
// Inserts t (loaded is null: a new type) or updates the type read as `loaded`; a renamed type's
// holders (employee records and staged hires, which store its name) get the new name. Refuses
// an empty name, a negative length, a name another type has (compared without its outer
// blanks), and a type another user changed or deleted since it was read. The saved type's ID
// goes to *id.
QString saveDocumentType(Db& db, const LoadedDocumentType* loaded, const DocumentType& t,
                         qint64* id = nullptr);
// Deletes the type read as `loaded`; refuses one another user changed since it was read.
QString deleteDocumentType(Db& db, const LoadedDocumentType& loaded);

// The number a text box starts with as it is written, sign and digits (blanks before it
// skipped): "-8.50x" gives "-8.50"; empty when it starts with none.
QString leadingNumeral(const QString& text);
// That number (core's leadingNumber, core/Numbers.h) as plain decimal text: "7a" gives "7",
// "8.5" gives "8.5", "" gives "0".
QString leadingNumberText(const QString& text);
// The stored rule from the start and count boxes: "7|8"; empty boxes give "0|0".
QString birthRuleFromBoxes(const QString& start, const QString& count);

// The two parts of a stored rule; both empty for a Null rule or one without "|".
struct BirthRuleParts
{
    QString start;
    QString count;
};
BirthRuleParts splitBirthRule(const QString& stored);
// The grid's text of a rule: "从第 7 位开始，长度为 8字符 ".
QString birthRuleDisplay(const QString& stored);

// Where the birth date of a number is: its first position (from 1) and its length.
// Only 8 characters (YYYYMMDD) and 6 characters (YYMMDD) from a position of at least
// 1 are checked; anything else means no birth-date check.
struct BirthDatePlace
{
    int start = 0;
    int count = 0;
    bool checked() const { return start > 0 && (count == 8 || count == 6); }
};
BirthDatePlace birthDatePlace(const QString& stored);

} // namespace q::personnel
