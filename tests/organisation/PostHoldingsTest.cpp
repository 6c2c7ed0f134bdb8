/*
 * Checks the rules by which people enter, hold and leave posts, on two posts and a fresh holding
 * history for each test. enterPost returns the id of the new holding, and the later steps end,
 * change or read the holding through it. Two kinds of end run through the file: a move frees the
 * post on its date, while a leaving keeps the post for the leaver through that date. The post's
 * holder and reservation columns have to follow the holdings, and the readers for free posts,
 * holders and main posts have to agree with both.
 */
#include "PostFixture.h"

#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"

using qt_test::PostTest;

namespace {

class PostHoldingsTest : public PostTest
{
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        department("D1", "总部");
        postRow({.code = "0001"});
        postRow({.code = "0002"});
        person("E1", "张三");
    }
    // Whether the holding is held on some day from `first` to `last`, as the readers ask it.
    bool heldIn(qint64 id, const QDate& first, const QDate& last)
    {
        // The placeholders of the held-in condition stand before h.ID in the statement, so its
        // values come first and the id is appended last.
        std::vector<QVariant> values = q::organisation::heldInValues(first, last);
        values.push_back(id);
        return db().exists(
            QStringLiteral("SELECT 1 FROM %1 h WHERE %2 AND h.ID = ?")
                .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("h"))),
            values);
    }
    // Counts through the shared source of open holdings, so a holding that has been given its end
    // is expected to drop out of the count.
    int openHoldingsOf(const QString& staffNo)
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE h.员工代号 = ?")
                        .arg(q::organisation::openPostHoldings()),
                    {staffNo})
            .toInt();
    }
};

} // namespace

TEST_F(PostHoldingsTest, EnteringAndLeavingAPostKeepItsHolderColumnInStep)
{
    // One call writes the holding and sets the post's holder column. The checks below look at both
    // sides, the column through lockPost and the holding through postHeld and the count.
    const qint64 id =
        q::organisation::enterPost(db(), {"0001", "E1", true, QDate(2024, 3, 10), "新入岗", {}, "OP", {}});
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "0001").holder, "E1");
    EXPECT_TRUE(q::organisation::postHeld(db(), "0001"));
    EXPECT_EQ(openHoldingsOf("E1"), 1);

    // The main flag is changed on its own while the holding is open. Ending it afterwards must
    // keep that change, which is why main is read back as false.
    q::organisation::setMainHolding(db(), id, false);
    q::organisation::endHolding(db(), id, QDate(2024, 3, 20), "调换岗位");
    const auto h = q::organisation::holdingById(db(), id);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->postCode, "0001");
    EXPECT_FALSE(h->main);
    EXPECT_EQ(h->entered, QDate(2024, 3, 10));
    EXPECT_EQ(h->left, QDate(2024, 3, 20));
    EXPECT_EQ(h->leaveNote, "调换岗位");
    // The end clears the holder column in the same step. The holding row itself stays, so
    // everHeldAPost and the post's history still find it.
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "0001").holder, "");
    EXPECT_FALSE(q::organisation::postHeld(db(), "0001"));
    EXPECT_EQ(openHoldingsOf("E1"), 0);
    EXPECT_TRUE(q::organisation::everHeldAPost(db(), "E1"));
    EXPECT_EQ(q::organisation::holdingsOfPost(db(), "0001").size(), 1u);
}

// A move hands its day to the new post; a leaving keeps its day, the leaver's last.
TEST_F(PostHoldingsTest, AHoldingIsHeldFromItsEntryToTheDayBeforeAMoveAndThroughItsHoldersLeavingDay)
{
    // This holding ends by a move on 20 March, so its last held day is the 19th. The next one
    // starts on the 20th, and E1 has neither a gap nor a day on two posts.
    const qint64 ended = q::organisation::enterPost(db(), {"0001", "E1", true, QDate(2024, 3, 10)});
    q::organisation::endHolding(db(), ended, QDate(2024, 3, 20), "调换岗位");
    const qint64 left = q::organisation::enterPost(db(), {"0002", "E1", true, QDate(2024, 3, 20)});
    // This ends the open holding on 0002. The one on 0001 already ended in March and must keep its
    // date, as the cases for it show.
    q::organisation::endHoldingsOnLeaving(db(), "E1", QDate(2024, 4, 30));
    person("E2", "李四");
    // E2 can enter 0001 on 20 March because the day of E1's move belongs to the next holder.
    const qint64 open = q::organisation::enterPost(db(), {"0001", "E2", true, QDate(2024, 3, 20)});
    struct Case
    {
        const char* what;
        qint64 id;
        QDate first, last;
        bool held;
    };
    // A case with two dates asks whether any day of the range is held. From 11 February to 10
    // March only the last day meets the holding, and that is enough; from 20 March to 19 April no
    // day does.
    const std::vector<Case> cases = {
        {"the day before the entry", ended, QDate(2024, 3, 9), QDate(2024, 3, 9), false},
        {"the entry day", ended, QDate(2024, 3, 10), QDate(2024, 3, 10), true},
        {"the last day before the move", ended, QDate(2024, 3, 19), QDate(2024, 3, 19), true},
        {"the move day", ended, QDate(2024, 3, 20), QDate(2024, 3, 20), false},
        {"a month ending on the entry day", ended, QDate(2024, 2, 11), QDate(2024, 3, 10), true},
        {"a period from the move day on", ended, QDate(2024, 3, 20), QDate(2024, 4, 19), false},
        {"the next holding on the move day", left, QDate(2024, 3, 20), QDate(2024, 3, 20), true},
        {"the leaving day", left, QDate(2024, 4, 30), QDate(2024, 4, 30), true},
        {"a period from the leaving day on", left, QDate(2024, 4, 30), QDate(2024, 5, 31), true},
        {"the day after the leaving", left, QDate(2024, 5, 1), QDate(2024, 5, 1), false},
        {"an open holding years later", open, QDate(2030, 1, 1), QDate(2030, 1, 31), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heldIn(c.id, c.first, c.last), c.held) << c.what;
}

TEST_F(PostHoldingsTest, AReservationPassesToTheHireOrIsGivenUp)
{
    // A reservation stands under a number of its own and needs no employee record.
    // lockReservedPost finds the post again by that number.
    q::organisation::reservePost(db(), "0001", "LS-000001");
    q::organisation::reservePost(db(), "0002", "LS-000002");
    const auto reserved = q::organisation::lockReservedPost(db(), "LS-000001");
    ASSERT_TRUE(reserved);
    EXPECT_EQ(reserved->postCode, "0001");
    EXPECT_FALSE(reserved->ended);
    EXPECT_FALSE(q::organisation::claimFreePost(db(), "0001", "E1", QDate(2024, 5, 1)))
        << "a reserved post is not free";

    // The hire agreed: he holds the post and the reservation is gone.
    q::organisation::enterPost(db(), {"0001", "E1", true, QDate(2024, 5, 1)});
    // The entry names only the employee, yet it has to clear the reservation too. Otherwise the
    // post would have a holder and still be found under LS-000001.
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "0001").holder, "E1");
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "0001").reservedBy, "");
    EXPECT_FALSE(q::organisation::lockReservedPost(db(), "LS-000001"));

    // The other withdrawn: his post is free again, for anyone.
    q::organisation::releaseReservations(db(), "LS-000002");
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "0002").holder, "");
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "0002").reservedBy, "");
    // The claim takes the post as well as testing it, so a second claim for the same day is
    // refused although nobody has entered yet.
    EXPECT_TRUE(q::organisation::claimFreePost(db(), "0002", "E2", QDate(2024, 5, 1)));
    EXPECT_FALSE(q::organisation::claimFreePost(db(), "0002", "E3", QDate(2024, 5, 1))) << "taken once";
}

// A holder whose move or exit is dated ahead keeps the post's days up to his leaving day: nobody
// else is let in on them, by the list of free posts, a newcomer's claim or an entry itself.
TEST_F(PostHoldingsTest, APostLeftOnALaterDayIsNobodyElsesBeforeThatDay)
{
    const qint64 id = q::organisation::enterPost(db(), {"0001", "E1", true, QDate(2024, 3, 10)});
    // The end lies ahead of the days asked below. E1 holds from 10 March through 14 April, and the
    // post is free from the 15th.
    q::organisation::endHolding(db(), id, QDate(2024, 4, 15), "调换岗位");
    const auto freeFrom = [&](const QDate& day) {
        // The post code fills the first placeholder, and the values of the free-post condition
        // follow in the order of their placeholders.
        std::vector<QVariant> values{QStringLiteral("0001")};
        for (const QVariant& v : q::organisation::posts::freePostValues(day))
            values.push_back(v);
        return db().exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 岗位代号 = ? AND ") +
                               q::organisation::posts::freePostCondition(),
                           values);
    };
    const struct
    {
        QDate from;
        bool free;
    } cases[] = {
        {QDate(2024, 3, 1), false},  // before his entry: an open entry would run into his days
        {QDate(2024, 4, 1), false},  // a day he holds
        {QDate(2024, 4, 14), false}, // his last day
        {QDate(2024, 4, 15), true},  // his leaving day is the first day no longer his
        {QDate(2024, 6, 1), true},
    };
    // Two readers answer the same question and must agree: the condition used to list free posts,
    // and holdingFrom, which returns the holding that stands in the way. For 1 April it returns
    // E1's holding, for 15 April nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(freeFrom(c.from), c.free) << c.from.toString(Qt::ISODate).toStdString();
        const auto other = q::organisation::holdingFrom(db(), "0001", c.from, "E2");
        EXPECT_EQ(!other, c.free) << c.from.toString(Qt::ISODate).toStdString();
        if (other) {
            EXPECT_EQ(other->staffNo, "E1");
        }
    }
    // The last argument names the person who wants to enter, and that person's own holding does
    // not count as an obstacle.
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "0001", QDate(2024, 4, 1), "E1")) << "his own days";

    // The same day is refused in two ways: the entry throws, while the claim only returns false.
    // Callers of enterPost must be ready for the exception.
    EXPECT_THROW(q::organisation::enterPost(db(), {"0001", "E2", true, QDate(2024, 4, 1)}), q::DbError);
    EXPECT_FALSE(q::organisation::claimFreePost(db(), "0001", "E2", QDate(2024, 4, 1)));
    EXPECT_TRUE(q::organisation::claimFreePost(db(), "0001", "E2", QDate(2024, 4, 15)));
    // An entry by the person who claimed the post is let through. The count of two, E1's ended
    // holding and this one, shows that the claim added no holding of its own.
    q::organisation::enterPost(db(), {"0001", "E2", true, QDate(2024, 4, 15)});
    EXPECT_EQ(q::organisation::holdingsOfPost(db(), "0001").size(), 2u);
}

// A leaver keeps his posts through his leaving day: nobody else enters them on it.
TEST_F(PostHoldingsTest, APostIsItsLeaversThroughHisLeavingDay)
{
    q::organisation::enterPost(db(), {"0001", "E1", true, QDate(2024, 3, 10)});
    q::organisation::endHoldingsOnLeaving(db(), "E1", QDate(2024, 4, 15));
    // The holder column is empty at once, although the holding runs through 15 April. The column
    // alone therefore cannot tell whether the post is free on a given day.
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "0001").holder, "");
    const auto other = q::organisation::holdingFrom(db(), "0001", QDate(2024, 4, 15), "E2");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->staffNo, "E1");
    // A leaving on the 15th frees the post from the 16th. A move on the same date would free it on
    // the 15th already.
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "0001", QDate(2024, 4, 16), "E2"));
    EXPECT_FALSE(q::organisation::claimFreePost(db(), "0001", "E2", QDate(2024, 4, 15)));
    EXPECT_THROW(q::organisation::enterPost(db(), {"0001", "E2", true, QDate(2024, 4, 15)}), q::DbError);
    EXPECT_TRUE(q::organisation::claimFreePost(db(), "0001", "E2", QDate(2024, 4, 16)));
}

// What a leaving dated before a move entered ahead leaves: the post he leaves is his to his
// leaving day, the post he was to enter never his.
TEST_F(PostHoldingsTest, ALeavingBeforeAMoveAheadEndsTheOldHoldingAndRemovesTheNewOne)
{
    const qint64 old = q::organisation::enterPost(db(), {"0001", "E1", true, QDate(2024, 1, 1)});
    // The move is entered ahead: 0001 ends on 1 July and 0002 starts that day. The leaving on 20
    // June comes before both dates.
    q::organisation::endHolding(db(), old, QDate(2024, 7, 1), "调换岗位");
    q::organisation::enterPost(db(), {"0002", "E1", true, QDate(2024, 7, 1)});
    q::organisation::endHoldingsOnLeaving(db(), "E1", QDate(2024, 6, 20));

    const auto holdings = q::organisation::holdingsOfPost(db(), "0001");
    ASSERT_EQ(holdings.size(), 1u);
    // The planned end is pulled forward from 1 July to 20 June. Its move note must go with it,
    // since the day would otherwise count as a move day and be lost to the leaver.
    EXPECT_EQ(holdings[0].left, QDate(2024, 6, 20));
    EXPECT_EQ(holdings[0].leaveNote, "") << "the move no longer ends it";
    EXPECT_TRUE(q::organisation::holdingsOfPost(db(), "0002").empty());
    EXPECT_TRUE(heldIn(old, QDate(2024, 6, 20), QDate(2024, 6, 20)));
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "0001", QDate(2024, 6, 21), "E2"));
    // The holding that was to start on 1 July is deleted, not shortened, so it no longer blocks
    // 0002 for any newcomer.
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "0002", QDate(2024, 6, 1), "E2"));
}

// The day-bound readers: who holds a post, and a person's main post, on the day asked.
TEST_F(PostHoldingsTest, TheHoldersAndTheMainPostAreThoseOfTheDayAsked)
{
    person("E2", "李四");
    postRow({.code = "0003"});
    postRow({.code = "0004"});
    // This post has a reservation but no holding, so the holder list can only get its entry from
    // the reservation.
    postRow({.code = "0005", .reservedBy = "LS-000009"});
    const qint64 moved = q::organisation::enterPost(db(), {"0001", "E1", true, QDate(2024, 1, 1)});
    q::organisation::endHolding(db(), moved, QDate(2024, 5, 1), "调换岗位");
    q::organisation::enterPost(db(), {"0002", "E1", true, QDate(2024, 5, 1)});
    // E2 holds two posts at the same time, 0003 as part-time and 0004 as main post. The main-post
    // cases below must pick 0004.
    q::organisation::enterPost(db(), {"0003", "E2", false, QDate(2024, 1, 1)});
    q::organisation::enterPost(db(), {"0004", "E2", true, QDate(2024, 1, 1)});
    q::organisation::endHoldingsOnLeaving(db(), "E2", QDate(2024, 4, 30));
    // Lists post and holder for one day. The ordering by post code makes the list comparable as a
    // whole.
    const auto holders = [&](const QDate& day) {
        QStringList out;
        for (q::Query r(db(),
                        QStringLiteral("SELECT ph.岗位代号, ph.工号 FROM %1 ph ORDER BY ph.岗位代号")
                            .arg(q::organisation::postHoldersOn()),
                        q::organisation::postHoldersOnValues(day));
             r.next();)
            out << r.str(0) + ":" + r.str(1);
        return out;
    };
    // 30 April is E1's last day before the move and also E2's leaving day, so both still count.
    // One day later E1 stands on 0002 and both posts of E2 are empty. The reservation shows on
    // both days under its own number.
    EXPECT_EQ(holders(QDate(2024, 4, 30)), (QStringList{"0001:E1", "0003:E2", "0004:E2", "0005:LS-000009"}));
    EXPECT_EQ(holders(QDate(2024, 5, 1)), (QStringList{"0002:E1", "0005:LS-000009"}));
    const struct
    {
        const char* staff;
        QDate day;
        const char* main;
    } cases[] = {
        {"E1", QDate(2024, 4, 30), "0001"}, {"E1", QDate(2024, 5, 1), "0002"},
        {"E2", QDate(2024, 4, 30), "0004"}, {"E2", QDate(2024, 5, 1), ""},
        {"E1", QDate(2023, 12, 31), ""},
    };
    // An empty result means no main post that day, as for E2 after the leaving and for E1 on the
    // day before the first entry.
    for (const auto& c : cases)
        EXPECT_EQ(q::organisation::mainPostOn(db(), c.staff, c.day), c.main)
            << c.staff << " " << c.day.toString(Qt::ISODate).toStdString();
}
