#pragma once
// Identity-document types: the required length of a number (0 = any) and where the
// holder's birth date sits in it, kept as "start|count" (positions from 1).

#include <QString>
#include <QStringList>
#include <vector>

namespace q {

class Db;

struct DocumentType
{
    qint64 id = 0; // 0 = not saved yet
    QString name;  // stored as typed
    int length = 0;
    QString birthRule; // "start|count"
    bool foreign = false;
};

std::vector<DocumentType> loadDocumentTypes(Db& db);
// Inserts (id 0) or updates the type; returns its ID.
qint64 saveDocumentType(Db& db, const DocumentType& t);
void deleteDocumentType(Db& db, qint64 id);

// The number a text box starts with (blanks before it skipped); 0 when it starts with none.
double leadingNumber(const QString& text);
// That number as plain decimal text: "7a" gives "7", "8.5" gives "8.5", "" gives "0".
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

// The duplicate test of a typed name against the names shown in the grid (in row
// order). Adding: any row with the trimmed name; changing: another row than the
// current one (its index in names). Returns the refusal text, empty when accepted.
QString documentTypeNameRefusal(const QStringList& names, const QString& typed, bool adding,
                                int currentIndex);

} // namespace q
