/*
 * Builds the SQL conditions and derived tables that say who held a post on a day, and reads and
 * changes the holdings with them. The day tests grow out of heldFromCondition and heldInCondition;
 * a text with placeholders has a companion that gives its values in the same order, and a caller
 * must join both alike. 岗位员工new keeps the periods, while 岗位信息new carries the present holder and
 * the reservation, so entering, ending and leaving write both tables. The functions work on the Db
 * passed in and start no transaction themselves.
 */
#include "organisation/PostHoldings.h"

#include "approval/ApprovalInbox.h"
#include "organisation/Leaving.h"
#include "organisation/PostRules.h"

namespace q::organisation {

namespace {

// The columns of the derived tables. A function, not a constant: other files' constants are
// made of these tables before this file's constants would be.
QString columns()
{
    return QStringLiteral(
        "ID, 岗位代号, 员工代号, 主要岗位, 入岗日期, 离岗日期, 入岗说明, 离岗说明, 备注, 离岗日在岗");
}

// Reads by position, so holdingColumns has to keep its order, from ID at 0 to 离岗说明 at 6.
PostHolding holdingAt(const Query& r)
{
    PostHolding h;
    h.id = r.value(0).toLongLong();
    h.postCode = r.str(1);
    h.staffNo = r.str(2);
    h.main = r.boolean(3);
    h.entered = r.date(4);
    h.left = r.date(5);
    h.leaveNote = r.str(6);
    return h;
}

QString holdingColumns()
{
    return QStringLiteral("ID, 岗位代号, 员工代号, 主要岗位, 入岗日期, 离岗日期, 离岗说明");
}

} // namespace

QString postHoldings()
{
    return QStringLiteral("(SELECT %1 FROM 岗位员工new)").arg(columns());
}

QString postHoldingsOn()
{
    return QStringLiteral("(SELECT %1 FROM 岗位员工new h WHERE %2)")
        .arg(columns(), heldOnCondition(QStringLiteral("h")));
}

// Asks for no day and has no placeholder: a holding whose leaving day is set, even one still
// ahead, is not in it.
QString openPostHoldings()
{
    return QStringLiteral("(SELECT %1 FROM 岗位员工new WHERE 离岗日期 IS NULL)").arg(columns());
}

QString movablePostHoldings()
{
    return QStringLiteral("(SELECT %1 FROM 岗位员工new h WHERE %2)")
        .arg(columns(), notHandedOnCondition(QStringLiteral("h")));
}

QString mainPostsOn()
{
    return QStringLiteral(
               "(SELECT h.员工代号, h.岗位代号, h.ID FROM 岗位员工new h WHERE h.主要岗位 = ? AND %1)")
        .arg(heldOnCondition(QStringLiteral("h")));
}

// The flag comes first because the test of 主要岗位 stands before the day's condition in the text.
std::vector<QVariant> mainPostsOnValues(const QDate& day)
{
    std::vector<QVariant> values{true};
    for (QVariant& v : heldOnValues(day))
        values.push_back(std::move(v));
    return values;
}

namespace {

// Each post's holder among the holdings of `holdings` (a derived table), and the reservation of a
// post none of them holds.
QString holdersAmong(const QString& holdings)
{
    // The table is put in twice, so one with placeholders needs its values twice as well;
    // postHoldersOnValues therefore gives eight, four for each place. The two halves cannot name
    // the same post, since a reservation counts just where no holding of the table has the post.
    return QStringLiteral("(SELECT 岗位代号, 员工代号 AS 工号 FROM %1 hh "
                          "UNION ALL SELECT r.岗位代号, r.拟入岗员工编号 FROM 岗位信息new r WHERE "
                          "COALESCE(r.拟入岗员工编号, "
                          "'') <> '' AND NOT EXISTS (SELECT 1 FROM %1 o WHERE o.岗位代号 = r.岗位代号))")
        .arg(holdings);
}

} // namespace

QString postHoldersOn()
{
    return holdersAmong(postHoldingsOn());
}

std::vector<QVariant> postHoldersOnValues(const QDate& day)
{
    std::vector<QVariant> values = heldOnValues(day);
    const std::vector<QVariant> again = heldOnValues(day);
    values.insert(values.end(), again.begin(), again.end());
    return values;
}

QString postHolders()
{
    return holdersAmong(openPostHoldings());
}

std::vector<DepartmentPostHolder> departmentPostHolders(Db& db, const QString& deptCode, const QDate& day)
{
    std::vector<QVariant> values = postHoldersOnValues(day.isValid() ? day : QDate::currentDate());
    // Goes after the table's values, since the join precedes the WHERE in the text.
    values.push_back(deptCode);
    std::vector<DepartmentPostHolder> out;
    Query q(db,
            QStringLiteral("SELECT p.岗位代号, p.岗位名称, e.姓名 FROM 岗位信息new p LEFT JOIN %1 ph ON "
                           "ph.岗位代号 = p.岗位代号 LEFT JOIN 员工档案 e ON ph.工号 = e.工号 "
                           "WHERE p.职能部门代号 = ? AND p.终止日期 IS NULL ORDER BY p.岗位代号")
                .arg(postHoldersOn()),
            values);
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2)});
    return out;
}

QString heldInCondition(const QString& alias)
{
    // Entered by the last day, and holding the first or a later one. A holding without an entry
    // day (as an older database keeps some) holds from whenever its holder came, as holdingFrom
    // and freePostCondition take it.
    return QStringLiteral("((%1.入岗日期 IS NULL OR %1.入岗日期 <= ?) AND %2)")
        .arg(alias, heldFromCondition(alias));
}

// The last day comes first, because the entry test opens the text. For 1 to 31 March the values
// are 31 March, then 1 March twice and true: a holding from 20 March to 10 April passes, one
// entered on 1 April does not.
std::vector<QVariant> heldInValues(const QDate& first, const QDate& last)
{
    std::vector<QVariant> values{last};
    for (QVariant& v : heldFromValues(first))
        values.push_back(std::move(v));
    return values;
}

QString heldOnCondition(const QString& alias)
{
    return heldInCondition(alias);
}

std::vector<QVariant> heldOnValues(const QDate& day)
{
    return heldInValues(day, day);
}

// Looks at the end of a holding alone, so one entered after the day passes too; heldInCondition
// adds the entry test. With a leaving day of 10 May, 9 May passes in either case, 10 May where
// 离岗日在岗 is true, and 11 May not at all. A null 离岗日在岗 counts as handed on, because the comparison
// is then unknown.
QString heldFromCondition(const QString& alias)
{
    // Its leaving day is held only where the holder's leaving closed it (离岗日在岗): a move or a
    // post exit hands that day on.
    return QStringLiteral(
               "(%1.离岗日期 IS NULL OR %1.离岗日期 > ? OR (%1.离岗日期 = ? AND %1.离岗日在岗 = ?))")
        .arg(alias);
}

std::vector<QVariant> heldFromValues(const QDate& day)
{
    return {day, day, true};
}

QString notHandedOnCondition(const QString& alias)
{
    return QStringLiteral("(%1.离岗日期 IS NULL OR %1.离岗日在岗 = ?)").arg(alias);
}

std::vector<QVariant> notHandedOnValues()
{
    return {true};
}

// Links a holding to the one the same person moved from: one left on 10 May and one entered on 10
// May belong together, unless 离岗日在岗 is true on the first. Null is tested apart, since a comparison
// with false would not match it.
QString movedOffCondition(const QString& alias, const QString& fromAlias)
{
    return QStringLiteral("(%2.员工代号 = %1.员工代号 AND %2.离岗日期 = %1.入岗日期 AND "
                          "(%2.离岗日在岗 IS NULL OR %2.离岗日在岗 = ?))")
        .arg(alias, fromAlias);
}

std::vector<QVariant> movedOffValues()
{
    return {false};
}

// staffNo is an SQL expression put into the text, such as a column with its alias, and not a staff
// number to bind.
QString holdsAPostOnCondition(const QString& staffNo)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM 岗位员工new hp WHERE hp.员工代号 = %1 AND %2)")
        .arg(staffNo, heldOnCondition(QStringLiteral("hp")));
}

// With departed set it picks those gone by the day, otherwise those not gone. This changes the
// text and not the values, so withoutPostValues serves both.
QString withoutPostCondition(const QString& alias, bool departed)
{
    return QStringLiteral("(NOT %1 AND %2 %3)")
        .arg(holdsAPostOnCondition(alias + QStringLiteral(".工号")),
             departed ? QString() : QStringLiteral("NOT"), goneByCondition(alias));
}

std::vector<QVariant> withoutPostValues(const QDate& day)
{
    std::vector<QVariant> values = heldOnValues(day);
    for (QVariant& v : goneByValues(day))
        values.push_back(std::move(v));
    return values;
}

std::optional<PostHolding> holdingById(Db& db, qint64 id)
{
    Query r(db, QStringLiteral("SELECT %1 FROM 岗位员工new WHERE ID = ?").arg(holdingColumns()), {id});
    if (!r.next())
        return std::nullopt;
    return holdingAt(r);
}

std::vector<PostHolding> holdingsOfPost(Db& db, const QString& postCode)
{
    Query r(db,
            QStringLiteral("SELECT %1 FROM 岗位员工new WHERE 岗位代号 = ? ORDER BY %2, ID")
                .arg(holdingColumns(), db.dialect().orderNullsFirst(QStringLiteral("入岗日期"))),
            {postCode});
    std::vector<PostHolding> out;
    while (r.next())
        out.push_back(holdingAt(r));
    return out;
}

bool postHeld(Db& db, const QString& postCode)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 岗位员工new WHERE 岗位代号 = ? AND 离岗日期 IS NULL"),
                     {postCode});
}

bool everHeldAPost(Db& db, const QString& staffNo)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 岗位员工new WHERE 员工代号 = ?"), {staffNo});
}

// Finds a holding of the post by somebody else that reaches the day or begins after it: asked from
// 10 May, one entered on 1 June is returned too. A holding without a leaving day sorts to the
// front, so heldUntilText names no date while there is one.
std::optional<PostHolding> holdingFrom(Db& db, const QString& postCode, const QDate& day,
                                       const QString& staffNo)
{
    // Without a person every holder is somebody else: a null text would compare as unknown.
    std::vector<QVariant> values{postCode, staffNo.isNull() ? QStringLiteral("") : staffNo};
    for (QVariant& v : heldFromValues(day.isValid() ? day : QDate::currentDate()))
        values.push_back(std::move(v));
    Query r(
        db,
        QStringLiteral(
            "SELECT %1 FROM 岗位员工new h WHERE h.岗位代号 = ? AND h.员工代号 <> ? AND %3 ORDER BY %2, h.ID")
                .arg(holdingColumns(), db.dialect().orderNullsFirst(QStringLiteral("h.离岗日期"), false),
                     heldFromCondition(QStringLiteral("h"))) +
            db.dialect().limit(1),
        values);
    if (!r.next())
        return std::nullopt;
    return holdingAt(r);
}

QStringList postsMovedOnto(Db& db, const QString& staffNo, const QString& postCode, const QDate& day)
{
    struct Own
    {
        QString post;
        QDate entered, left;
        bool handedOn = false; // ended by a move or post exit, not by his leaving
    };
    std::vector<Own> own;
    for (Query q(db,
                 QStringLiteral(
                     "SELECT 岗位代号, 入岗日期, 离岗日期, 离岗日在岗 FROM 岗位员工new WHERE 员工代号 = ? "
                     "ORDER BY 入岗日期, ID"),
                 {staffNo});
         q.next();)
        own.push_back({q.str(0), q.date(1), q.date(2), !q.isNull(2) && !q.boolean(3)});
    // The holding of the post that held the day, else the last one entered by then.
    const Own* from = nullptr;
    // A later match replaces the one before, which with the order of the query leaves the latest
    // entered.
    for (const Own& h : own)
        if (h.post == postCode && (!h.entered.isValid() || h.entered <= day))
            from = &h;
    QStringList out;
    // Still open, or ended by his leaving: there is no move to follow from here.
    if (!from || !from->handedOn)
        return out;
    std::vector<const Own*> ends{from};
    // The list grows while it is walked, hence the index. Say A was left on 10 May for B, and B on
    // 1 June for C: B is added and followed, then C. A post enters the result once and the
    // starting post never does, so a move back cannot make this loop for ever.
    for (size_t i = 0; i < ends.size(); ++i)
        for (const Own& h : own)
            if (h.entered == ends[i]->left && h.post != ends[i]->post && !out.contains(h.post) &&
                h.post != postCode) {
                out << h.post;
                if (h.handedOn)
                    ends.push_back(&h);
            }
    return out;
}

QString heldUntilText(const PostHolding& other, const QDate& day)
{
    const QString until =
        other.left.isValid() ? other.left.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("离岗");
    return QStringLiteral("该岗位由员工%1在岗至%2，不能自%3起入岗，请重新选择岗位或入岗日期！")
        .arg(other.staffNo, until, day.toString(QStringLiteral("yyyy-MM-dd")));
}

bool namedAsHolder(Db& db, const QString& staffNo)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 工号 = ?"), {staffNo});
}

// Three traces count: a holding, the holder column of a post (which reservePost fills too) and the
// post in the staff record. The queries stop at the first one found.
bool everPlaced(Db& db, const QString& staffNo)
{
    return everHeldAPost(db, staffNo) || namedAsHolder(db, staffNo) ||
           db.exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ? AND 岗位编号 IS NOT NULL"),
                     {staffNo});
}

QString mainPostOn(Db& db, const QString& staffNo, const QDate& day)
{
    std::vector<QVariant> values = mainPostsOnValues(day);
    values.push_back(staffNo);
    return db
        .scalar(QStringLiteral("SELECT m.岗位代号 FROM %1 m WHERE m.员工代号 = ? ORDER BY m.ID")
                        .arg(mainPostsOn()) +
                    db.dialect().limit(1),
                values)
        .toString();
}

qint64 enterPost(Db& db, const HoldingEntry& e)
{
    // The last word on a post-day's one holder, for every writer that enters a person.
    const QDate from = e.day.isValid() ? e.day : QDate::currentDate();
    // The person's own holding of the post does not block him, as holdingFrom leaves his number
    // out. The refusal is thrown as a DbError before either table is written.
    if (const auto other = holdingFrom(db, e.postCode, from, e.staffNo))
        throw DbError(-1, heldUntilText(*other, from), QStringLiteral("岗位员工new"));
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期, 入岗说明, 备注, CZYDH, "
            "Updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.postCode, e.staffNo, e.main, e.day, nullIfEmpty(e.entryNote), nullIfEmpty(e.memo),
         nullIfEmpty(e.operatorNo), nullIfEmpty(e.stamp)});
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = ?, 拟入岗员工编号 = NULL WHERE 岗位代号 = ?"),
            {e.staffNo, e.postCode});
    return id;
}

void endHolding(Db& db, qint64 id, const QDate& day, const QString& note)
{
    // 离岗日在岗 is set to false, so the day is handed on: after an end on 10 May the next holder can
    // enter on 10 May itself.
    db.exec(QStringLiteral("UPDATE 岗位员工new SET 离岗日期 = ?, 离岗说明 = ?, 离岗日在岗 = ? WHERE ID = ?"),
            {day, note, false, id});
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = NULL, 拟入岗员工编号 = NULL "
                           "WHERE 岗位代号 = (SELECT 岗位代号 FROM 岗位员工new WHERE ID = ?)"),
            {id});
}

void endHoldingsOnLeaving(Db& db, const QString& staffNo, const QDate& day)
{
    // Has to come before the update: heldFromCondition does not look at the entry day, so a
    // holding entered after the leaving would be closed on a day before it began. With a leaving
    // on 10 May, one entered on 15 May is deleted; one without an entry day stays.
    db.exec(QStringLiteral("DELETE FROM 岗位员工new WHERE 员工代号 = ? AND 入岗日期 > ?"), {staffNo, day});
    // A holding a move ended after the day is his until the leaving now, and the move's note no
    // longer says why it ended.
    std::vector<QVariant> values{day, true, staffNo};
    for (QVariant& v : heldFromValues(day))
        values.push_back(std::move(v));
    // The table's own name serves as the alias. An open holding gets the leaving day with 离岗日在岗
    // true, so that day is still his; one that ended earlier is left as it was.
    db.exec(QStringLiteral("UPDATE 岗位员工new SET 离岗日期 = ?, 离岗日在岗 = ?, 离岗说明 = NULL "
                           "WHERE 员工代号 = ? AND %1")
                .arg(heldFromCondition(QStringLiteral("岗位员工new"))),
            values);
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = NULL, 拟入岗员工编号 = NULL WHERE 工号 = ?"),
            {staffNo});
}

void recordMainPost(Db& db, const QString& staffNo, const QVariant& post)
{
    db.exec(QStringLiteral("UPDATE 员工档案 SET 岗位编号 = ? WHERE 工号 = ?"), {post, staffNo});
}

// Changes this one holding; the flag of the person's other holdings is left to the caller.
void setMainHolding(Db& db, qint64 id, bool main)
{
    db.exec(QStringLiteral("UPDATE 岗位员工new SET 主要岗位 = ? WHERE ID = ?"), {main, id});
}

bool claimFreePost(Db& db, const QString& postCode, const QString& staffNo, const QDate& from)
{
    std::vector<QVariant> values{staffNo, postCode};
    for (QVariant& v : organisation::posts::freePostValues(from))
        values.push_back(std::move(v));
    // Test and claim are one UPDATE, so there is no separate look that could be out of date by the
    // write. No row changed means that the post was not free or does not exist.
    return db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = ? WHERE 岗位代号 = ? AND ") +
                       organisation::posts::freePostCondition(),
                   values) == 1;
}

void reservePost(Db& db, const QString& postCode, const QString& tempNo)
{
    // Both columns get the number, because lockReservedPost looks in 工号 and holdersAmong in
    // 拟入岗员工编号.
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = ?, 拟入岗员工编号 = ? WHERE 岗位代号 = ?"),
            {tempNo, tempNo, postCode});
}

std::optional<ReservedPost> lockReservedPost(Db& db, const QString& tempNo)
{
    // A row lock lasts until the transaction ends, so this belongs inside the one that goes on to
    // use the post. A post with a 终止日期 is still returned, with the second field true to tell the
    // caller.
    Query post(db,
               QStringLiteral("SELECT 岗位代号, 终止日期 FROM 岗位信息new WHERE 工号 = ? ORDER BY 岗位代号") +
                   db.dialect().limit(1) + db.dialect().forUpdate(),
               {tempNo});
    if (!post.next())
        return std::nullopt;
    return ReservedPost{post.str(0), !post.isNull(1)};
}

void releaseReservations(Db& db, const QString& tempNo)
{
    // The holder column and the reserving number are freed apart, so that a post some other
    // person holds keeps its holder.
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = NULL WHERE 工号 = ?"), {tempNo});
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 拟入岗员工编号 = NULL WHERE 拟入岗员工编号 = ?"),
            {tempNo});
}

// ---------------------------------------------------------------- the login's choice of post

std::vector<shell::PostEntry> openPostChoices(Db& db, const QString& staffNo)
{
    const QDate today = QDate::currentDate();
    std::vector<QVariant> values{staffNo};
    for (const std::vector<QVariant>& part : {employedOnValues(today), heldOnValues(today)})
        values.insert(values.end(), part.begin(), part.end());
    // The joins are inner ones: a holding whose post, department, category or staff record is
    // absent offers no choice, nor does one whose post or department has a 终止日期.
    Query r(
        db,
        QStringLiteral(
            "SELECT 员工档案.姓名, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位代号, "
            "岗位信息new.岗位名称, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, "
            "岗位类别.岗位类别编号, "
            "岗位类别.岗位类别名称, 岗位员工new.主要岗位 "
            "FROM 岗位员工new "
            "INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号 "
            "INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号 "
            "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
            "INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号 "
            "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
            "WHERE 岗位员工new.员工代号 = ? AND %1 AND %2 "
            "AND 岗位信息new.终止日期 IS NULL AND 职能部门new.终止日期 IS NULL "
            "ORDER BY 岗位员工new.ID")
            .arg(employedOnCondition(QStringLiteral("员工档案")),
                 heldOnCondition(QStringLiteral("岗位员工new"))),
        values);
    std::vector<shell::PostEntry> out;
    while (r.next()) {
        shell::PostEntry e;
        e.choice = PostChoice{staffNo,  r.str(0), r.str(1), r.str(2), r.str(3),
                              r.str(4), r.str(5), r.str(6), r.str(7), r.str(8)};
        e.main = r.boolean(9);
        out.push_back(e);
    }
    return out;
}

// The login gets at openPostChoices through this reader, so it has to be set before the choice of
// post is read.
void offerPostChoicesToLogin()
{
    shell::setPostChoiceReader(openPostChoices);
}

void offerPostHoldersToApproval()
{
    approval::setPostHoldersReader([](const QDate& day) {
        return approval::PostHolderTable{postHoldersOn(), postHoldersOnValues(day)};
    });
}

} // namespace q::organisation
