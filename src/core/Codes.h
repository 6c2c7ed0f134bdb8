#pragma once
#include <QString>
#include <functional>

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
// "0001" from 1 and width 4.
QString zeroPad(qint64 n, int width);
// Document numbers: prefix + period + serial, the serial being one more than the
// largest used (lastSerial) and skipping numbers for which isUsed is true.
QString nextDocumentNumber(const QString& prefix, const QString& period, qint64 lastSerial, int width,
                           const std::function<bool(const QString&)>& isUsed = {});

} // namespace q
