#pragma once
// A pay membership set up as the pay settings' handler sets one up: added to the pay-sheet type,
// its card and transfer saved in the detail, put under its structure and ended, each through
// the rule the windows call. For the test programs that link payroll.

#include "core/Dates.h"
#include "core/Db.h"
#include "core/Money.h"
#include "PayChanges.h"
#include "payroll/items/StructureInForce.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace qt_test {

struct PayMember
{
    QString type = QStringLiteral("T1");
    QString staffNo, department, post;
    QString category = QStringLiteral("正式工");
    QDate start, end;   // end invalid: open
    QString structure;  // "S01 基本"; empty: none yet
    bool tax = false;   // computes his income tax
    qint64 holding = 0; // 岗位员工ID
    QString situation = QStringLiteral("主要岗位");
    QString card, toCard;              // the detail's 卡号 and 入卡金额; empty: none
    QString transfer, account, agency; // 划账金额, 对方账号, 单位名称; empty: none
    QString lastYearAverage;           // 去年平均工资; empty: none
    bool allToCard = false;            // 全部入卡
};

// Any type's handler: the fixtures set memberships up whatever handlers the test names.
inline q::payroll::PayOperator anyPayHandler()
{
    return {QString(), QString(), QString(), true};
}

// The membership's 对应ID (0 when the rules refused it, which fails the test).
inline qint64 joinPayType(q::Db& db, const PayMember& m)
{
    std::optional<q::Money> transfer;
    if (!m.transfer.isEmpty())
        transfer = q::Money::parse(m.transfer);
    std::vector<q::payroll::AddedMember> added;
    EXPECT_EQ(q::payroll::addNewMembers(db, anyPayHandler(), m.type,
                                        {{m.holding, m.staffNo, m.category, m.department, m.post, m.situation,
                                          m.agency, m.account, transfer}},
                                        m.start, m.tax, &added),
              QString());
    if (added.size() != 1)
        return 0;
    const qint64 id = added.front().membershipId;
    if (!m.card.isEmpty() || !m.toCard.isEmpty() || !m.lastYearAverage.isEmpty() || m.allToCard) {
        q::payroll::BankInput in;
        in.card = m.card;
        in.toCard = m.toCard;
        in.lastYearAverage = m.lastYearAverage;
        in.allToCard = m.allToCard;
        in.transfer = m.transfer;
        in.account = m.account;
        in.unit = m.agency;
        in.tax = added.front().tax;
        EXPECT_EQ(q::payroll::saveMembershipBank(db, anyPayHandler(), q::payroll::seeMembership(db, id), in, false),
                  QString());
    }
    if (!m.structure.isEmpty()) {
        const QString month = m.start.isValid() ? q::monthKey(m.start) : QStringLiteral("000001");
        q::payroll::setStructureFrom(db, payChange(db, id, month), m.structure, month);
    }
    if (m.end.isValid()) {
        EXPECT_EQ(q::payroll::endMemberships(db, anyPayHandler(), m.type, {id}, m.end, true), QString());
    }
    return id;
}

} // namespace qt_test
