#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace q {

// A code with its name, as lists and combo boxes show them ("code name").
struct CodeName
{
    QString code;
    QString name;
    QString text() const; // codeAndName(code, name)
    bool operator==(const CodeName&) const = default;
};

// Lists show "code name"; the code is the text before the first blank.
QString codeOf(const QString& display);
QString nameOf(const QString& display); // the text after the first blank
QString codeAndName(const QString& code, const QString& name);
// Codes sort naturally: shorter first, then by text.
bool codeLess(const QString& a, const QString& b);
// Rows read ordered by (group, code, ...) put in the order (group, length of code, code, ...),
// as row numbers: a stable sort by the code's length (in characters, as SQL's length() counts)
// within each run of rows of equal `group` (one run without it). A server orders by a column
// cheaply but by its length at a cost; the rest of its order is kept as it is.
std::vector<size_t> shorterCodesFirst(size_t rows, const std::function<QString(size_t)>& code,
                                      const std::function<QString(size_t)>& group = {});
// "0001" from 1 and width 4.
QString zeroPad(qint64 n, int width);
// Document numbers: prefix + period + serial, the serial being one more than the
// largest used (lastSerial) and skipping numbers for which isUsed is true.
QString nextDocumentNumber(const QString& prefix, const QString& period, qint64 lastSerial, int width,
                           const std::function<bool(const QString&)>& isUsed = {});

} // namespace q
