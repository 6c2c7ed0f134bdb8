#pragma once
// The card list of the workstation's terminal: the cards of the holders of the posts of
// chosen departments, sent to the terminal in place of the list it holds.
//
// Database failures are thrown as DbError.

#include "attendance/punches/Terminal.h"
#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace q::attendance {

struct CardListRow
{
    qint64 id = 0;
    QString dept, post; // "code name"
    QString staffNo;    // 工号 as stored
    QString name, card;
};

// One row per post of the departments (each department stands for itself only) held on `day`
// (invalid: today) by someone who holds a card that day, in the order of the card number.
std::vector<CardListRow> readCardHolders(Db& db, const QStringList& deptCodes, const QDate& day = {});

inline const QString kCardListTooLong = QStringLiteral(
    "考勤卡记录数超过255条，考勤机名单最多只能容纳255条。请少选一些部门后重新读取，考勤机内的名单没有改变。");

struct CardListSending
{
    QString refusal;     // the list was refused before the terminal was touched
    int openResult = 0;  // SD_Open
    int clearResult = 0; // SD_ClearUser
    int writeResult = 0; // the SD_WriteUser that failed (entries or end record)
    bool sent = false;   // every entry and the end record were written
};

// Empties the terminal's list and writes each row with a card at its position (rows without
// a card are skipped), then the end record. A list longer than the terminal can hold is
// refused before anything is sent. The port stays open afterwards. `cleared` is called once
// the terminal's list has been emptied, before the first entry is written.
CardListSending sendCardList(TerminalLibrary& lib, int port, int terminal,
                             const std::vector<CardListRow>& rows, const std::function<void()>& cleared = {});

} // namespace q::attendance
