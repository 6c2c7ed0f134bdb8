#pragma once
// What the record form derives while boxes are typed: the identity-number check and the
// birth date and sex read from the number, the age, the working years (工龄) and the company
// years (司龄). Pure functions of the texts and today's date.

#include <QDate>
#include <QString>

namespace q::personnel {

// The rule a document type sets for its numbers: the required length (0 = any) and where
// the birth date sits ("start|count"). Without a chosen type: 18 characters, "7|8".
struct IdRule
{
    int length = 18;
    QString birthRule = QStringLiteral("7|8");
};

// True when the number does not fit the rule: a wrong length, a birth-date rule that cannot
// be read, or a birth-date piece that is no date.
bool idNumberInvalid(const IdRule& rule, const QString& number);

// What a typed number gives away.
struct IdDerived
{
    enum class Birth { Keep, Clear, Set };
    Birth birth = Birth::Keep;
    QString birthText;  // YYYY-MM-DD when set
    QString ageCaption; // the age label's caption when the birth date changed
    enum class Sex { Keep, Man, Woman };
    Sex sex = Sex::Keep;
};
IdDerived deriveFromIdNumber(const IdRule& rule, const QString& typed, const QDate& today);

// The captions of the photo frame, from the typed dates; the bare caption when the text is
// no date.
QString ageCaption(const QString& birthText, const QDate& today);
QString workingYearsCaption(const QString& startedWorkText, const QDate& today);
QString companyYearsCaption(const QString& joinedText, const QDate& today);

// Calendar months from the date to today: month boundaries crossed, whatever the days.
int calendarMonths(const QDate& from, const QDate& today);

// A typed date of the record form, or an invalid date.
QDate recordDate(const QString& text);

} // namespace q::personnel
