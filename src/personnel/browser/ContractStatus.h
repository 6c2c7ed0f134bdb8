#pragma once
// The contract cell of the employee list: the state of a person's current employment
// contract in one text, "合同编号 状态" ("HT001 即将到期[2027-01-10]"). Pure code: the facts of
// the contract and today's date in, the text out.

#include <QDate>
#include <QString>

namespace q::personnel {

// What the list knows of a person's current contract; every field may be missing (Null).
struct ContractFacts
{
    QString number;                // 合同编号; empty = no current contract
    QDate end;                     // 合同终止日期; invalid = none
    bool submitted = false;        // 提交日期 is set
    bool approved = false;         // 通过 is true
    bool circulationEnded = false; // 流转结束日期 is set
};

// Contracts ending within this many days (today excluded, the end day included) are about
// to expire.
inline constexpr int kExpiringWithinDays = 30;

inline const QString kContractExpiring = QStringLiteral("即将到期");
inline const QString kContractRunning = QStringLiteral("履行中");
inline const QString kContractInApproval = QStringLiteral("审批中");
inline const QString kContractExpired = QStringLiteral("已到期");
inline const QString kContractNotSubmitted = QStringLiteral("未提交");

// The cell: empty without a contract number or without an end date. A contract whose last
// day is today has expired.
QString contractCell(const ContractFacts& c, const QDate& today);

} // namespace q::personnel
