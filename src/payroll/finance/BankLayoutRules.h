#pragma once
// The banks' transfer file layouts (银行入卡文件格式), as the layout window edits them. Texts are
// stored exactly as typed (an empty box is an empty text, blanks kept); a flag as 0 or 1.
// Database failures come back as DbError.

#include "core/RowCheck.h"
#include "payroll/finance/BankFile.h"

#include <vector>

namespace q::payroll {

struct BankEntry
{
    qint64 id = 0;
    QString name;
};

// Every bank, in the table's order (two banks may bear one name).
std::vector<BankEntry> bankEntries(Db& db);

// A new bank with its name only (nothing is checked of the name); its ID.
qint64 addBank(Db& db, const QString& name);

RowStamp stampBank(Db& db, qint64 id);

// Writes the fourteen layout columns of the bank, unless a suffix is no file-name ending
// (bankSuffixRefusal), a picture holds what no number picture holds (bankPictureRefusal), or
// another user changed or removed its row since `loaded` (the refusal text comes back; empty =
// saved).
QString saveBankLayout(Db& db, qint64 id, const BankLayout& layout, const RowStamp& loaded);

// What saving a layout asks first, in order: a question (Yes goes on, No stops) or a message
// (it stops). A suffix that is no file-name ending, and a picture no number has, are refused
// before anything is asked; a layout without a header format skips the header's checks.
struct LayoutCheck
{
    QString text;
    bool question = false;
};
std::vector<LayoutCheck> layoutChecks(const BankLayout& layout);

} // namespace q::payroll
