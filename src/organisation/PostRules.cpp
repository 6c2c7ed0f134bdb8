/*
 * Reads, checks and writes the posts of a department: queries fill plain row structs, and small
 * text functions turn counts, dates and refusals into what the user sees. The entry points that
 * add, save, delete or revoke open their own transaction, repeat the database-dependent checks
 * inside it, and return a refusal text that is empty on success. Helpers such as lockPost and
 * endPostHoldings open none and rely on the caller's transaction. Input checks such as
 * checkPostInput and checkRevocation are not called by the writing functions, so a caller runs
 * them first. The one shared state is the installed category-change callback, which savePost
 * consults before it updates a post.
 */
#include "organisation/PostRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentRules.h"
#include "organisation/NumberChecks.h"
#include "organisation/PostHoldings.h"

#include <cmath>

namespace q::organisation::posts {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

SerialCode nextPostCode(Db& db)
{
    return nextFreeSerialCode(db, QStringLiteral("岗位信息new"), QStringLiteral("岗位代号"),
                              QStringLiteral("流水号"));
}

// COUNT runs over 岗位ID, which is null in the lone row the outer join makes for a department
// without posts, so such a department reports 0 existing posts rather than 1.
std::optional<Headcount> headcount(const QString& deptCode, Db& db)
{
    // Every department row comes with its post rows, or alone when it has none; a
    // department whose post rows have all ended yields no row at all.
    Query r(
        db,
        QStringLiteral("SELECT COUNT(岗位信息new.岗位ID) AS 现有岗位数, 职能部门new.编制人数"
                       " FROM 职能部门new LEFT JOIN 岗位信息new"
                       " ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                       " WHERE 岗位信息new.终止日期 IS NULL AND 职能部门new.职能部门编号 = ?"
                       " GROUP BY 职能部门new.编制人数, 职能部门new.职能部门编号, 职能部门new.职能部门名称"),
        {deptCode});
    // No row means either an unknown department code or a department whose posts have all ended;
    // the caller cannot tell the two apart from this result.
    if (!r.next())
        return std::nullopt;
    Headcount h;
    h.existing = r.integer(0);
    // A null 编制人数 leaves planned unset, which keeps "no plan recorded" distinct from a plan of 0.
    if (!r.isNull(1))
        h.planned = r.integer(1);
    return h;
}

// Keeps fractions, since rounding is left to batchPostCount: " 2.5 " gives 2.5 and "1e2" gives
// 100. Blank or non-numeric text gives none.
std::optional<double> parseBatchCount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The cast to int is defined only for values that fit, so the count needs its range check before
// it comes here.
int batchPostCount(double count)
{
    // The default rounding mode sends halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    return static_cast<int>(std::nearbyint(count));
}

// The check is on the unrounded count: 0.9 is refused as below 1 although it would round to 1.
QString batchCountRefusal(double count)
{
    switch (numberFault(count, 1, kSmallCountBelow)) {
    case NumberFault::None:
        return {};
    case NumberFault::NotANumber:
    case NumberFault::BelowLeast:
        return kEnterBatchCount;
    case NumberFault::TooLarge:
        return QStringLiteral("数量超出范围！");
    }
    return {};
}

// Expects planned to exceed existing, because the difference is shown as the number of posts on
// offer: planned 10 and existing 7 offers 3. The comparison itself is the caller's.
QString batchLimitQuestion(int planned, int existing)
{
    const QString free = QString::number(planned - existing);
    return QStringLiteral("提示：") + kCrLf + QStringLiteral("编制人数为") + QString::number(planned) +
           QStringLiteral("，现有岗位数为") + QString::number(existing) + QStringLiteral("，") + kCrLf +
           QStringLiteral("只能添加") + free + QStringLiteral("个岗位") + kCrLf + kCrLf +
           QStringLiteral("是否添加") + free + QStringLiteral("个岗位？") + kCrLf + kCrLf +
           QStringLiteral("如果要调整编制人数，请选择[否]，并在部门设置窗体中修改编制人数");
}

QString singleAddRefusal(int planned, int existing)
{
    return QStringLiteral("提示：") + kCrLf + QStringLiteral("编制人数为") + QString::number(planned) +
           QStringLiteral("，现有岗位数为") + QString::number(existing) + QStringLiteral("，") + kCrLf +
           QStringLiteral("不能再添加岗位") + kCrLf + kCrLf +
           QStringLiteral("如果要调整编制人数，请退出本窗体后，在部门设置窗体中修改编制人数");
}

// Reports the first fault found, in this order. An unset code skips the code check, while a code
// that is set but empty is refused. The texts are tested as they stand, so a field holding only
// spaces counts as filled.
QString checkPostInput(const PostInput& in)
{
    if (in.code && in.code->isEmpty())
        return QStringLiteral("岗位编号不能为空！");
    if (in.categoryCode.isEmpty())
        return QStringLiteral("岗位类别不能为空！");
    if (in.name.isEmpty())
        return QStringLiteral("岗位名称不能为空！");
    if (in.duties.isEmpty())
        return QStringLiteral("岗位职责不能为空！");
    return {};
}

// Expects the posts of one department with at most one head among them, because the first head
// found decides. An empty editedCode stands for a new post, which any existing head blocks; a post
// that is itself the head may be saved again.
bool headPostTaken(const std::vector<PostRow>& posts, const QString& editedCode)
{
    for (const PostRow& p : posts)
        if (p.head)
            return editedCode.isEmpty() || p.code != editedCode;
    return false;
}

QString headPostRefusal()
{
    return QStringLiteral("一个部门只能设置一个主管岗位，如果确定要修改成部门主管，") + kCrLf +
           QStringLiteral("请先取消原主管岗位的部门主管设置");
}

std::vector<CategoryChoice> categoryChoices(Db& db)
{
    Query r(db, QStringLiteral("SELECT 岗位类别编号, 岗位类别名称, 备注 FROM 岗位类别 ORDER BY ID"));
    std::vector<CategoryChoice> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1), r.str(2)});
    return out;
}

namespace {

// One post row as the register adds it; a serial of 0 is stored as none.
void insertPost(Db& db, const SerialCode& sc, const QString& deptCode, const PostInput& in, const QString& operatorNo)
{
    // Values bind by position, so the column list, the twelve placeholders and the value list must
    // change together. The code comes from the SerialCode; in.code is not read here.
    db.exec(QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 流水号, 岗位名称, 岗位类别代号, 职能部门代号,"
                           " 主要职责, 起始日期, 层次, 部门主管, 备注, CzyDH, Updatedate)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {sc.code, sc.serial ? QVariant(sc.serial) : QVariant(), in.name, in.categoryCode, deptCode, in.duties,
             in.setupDate, in.level, in.head ? 1 : 0, in.notes, operatorNo, updateStamp()});
}

} // namespace

// A batch gives every post the operational level whatever the input says, and the head mark goes
// to the first post alone: a count of 3 with head set yields one head and two ordinary posts. A
// count of 0 or less returns with neither codes nor refusal.
PostsAdded addPosts(const QString& deptCode, const PostInput& in, int count, bool batch,
                    const QString& operatorNo, Db& db)
{
    PostsAdded out;
    if (count <= 0)
        return out;
    // One transaction spans the whole loop, so the posts of a batch are committed together, and
    // each code search runs after the previous insertion.
    Transaction t(db);
    if (out.refusal = refuseAddingUnder(db, deptCode); !out.refusal.isEmpty())
        return out;
    QStringList& codes = out.codes;
    for (int i = 0; i < count; ++i) {
        // Each inserted serial becomes the largest, so the search goes on from the next one.
        const SerialCode sc = nextPostCode(db);
        PostInput one = in;
        one.level = batch ? kLevelOperational : in.level;
        one.head = in.head && i == 0;
        insertPost(db, sc, deptCode, one, operatorNo);
        codes << sc.code;
    }
    t.commit();
    return out;
}

// Stores the code and serial exactly as the caller passes them, without searching for a new one.
QString addPostWithCode(const QString& deptCode, const SerialCode& code, const PostInput& in,
                        const QString& operatorNo, Db& db)
{
    Transaction t(db);
    if (QString refusal = refuseAddingUnder(db, deptCode); !refusal.isEmpty())
        return refusal;
    insertPost(db, code, deptCode, in, operatorNo);
    t.commit();
    return {};
}

namespace {

// Rewrites a post's changeable columns; false when the post no longer exists. Only the editor's
// save writes them, so that a new category always reaches the memberships on the post.
bool updatePost(const QString& postCode, const QString& deptCode, const PostInput& in,
                const QString& operatorNo, Db& db)
{
    // 岗位代号 appears only in the WHERE clause, so an edit can move a post to another department but
    // cannot change its code. The count of affected rows is what reveals a post that has gone.
    const int n =
        db.exec(QStringLiteral("UPDATE 岗位信息new SET 岗位名称 = ?, 岗位类别代号 = ?, 职能部门代号 = ?,"
                               " 主要职责 = ?, 起始日期 = ?, 备注 = ?, 部门主管 = ?, 层次 = ?,"
                               " CzyDH = ?, Updatedate = ? WHERE 岗位代号 = ?"),
                {in.name, in.categoryCode, deptCode, in.duties, in.setupDate, in.notes, in.head ? 1 : 0,
                 in.level, operatorNo, updateStamp(), postCode});
    return n > 0;
}

} // namespace

// Take the stamp when the post is read for editing and hand it to savePost, which compares the row
// against it before writing.
RowStamp stampPost(Db& db, const QString& postCode)
{
    return stampRow(db, QStringLiteral("岗位信息new"), {QStringLiteral("岗位代号")}, {postCode});
}

namespace {

// A function-local static is built on first use, so a callback can be installed during start-up
// whatever the initialisation order of other files. It is empty until then, and savePost skips an
// empty one.
PostCategoryChange& installedCategoryChange()
{
    static PostCategoryChange change;
    return change;
}

} // namespace

void setPostCategoryChange(PostCategoryChange change)
{
    installedCategoryChange() = std::move(change);
}

// Returns an empty text on success. A stamp mismatch or a missing post returns before commit(),
// and *notice is then left as it was.
QString savePost(Db& db, const QString& postCode, const QString& deptCode, const PostInput& in,
                 const QString& operatorNo, const RowStamp& loaded, QString* notice, const QDate& today)
{
    Transaction t(db);
    if (QString refusal = checkRowUnchanged(db, loaded); !refusal.isEmpty())
        return refusal;
    QString told;
    if (const PostCategoryChange& change = installedCategoryChange()) {
        // The stored category must be read before updatePost overwrites it; afterwards it would
        // equal in.categoryCode and no change would be seen. The callback gets the same Db, so its
        // work belongs to this transaction.
        Query q(db, QStringLiteral("SELECT 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {postCode});
        if (q.next() && q.str(0) != in.categoryCode)
            told = change(db, postCode, in.categoryCode, today);
    }
    if (!updatePost(postCode, deptCode, in, operatorNo, db))
        return QStringLiteral("该岗位已不存在,岗位更新失败!");
    t.commit();
    // The notice is handed over only after the commit, so the caller never shows a message about a
    // change that was not kept. It is set to empty when the category stayed the same.
    if (notice)
        *notice = told;
    return {};
}

// The outer join still finds a post whose category is missing from 岗位类别, and ended posts are read
// too, unlike in activePosts. Columns are read by position, so the SELECT order and the indexes
// below belong together.
std::optional<PostRecord> readPost(const QString& postCode, Db& db)
{
    Query r(db,
            QStringLiteral(
                "SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称, 岗位类别.岗位类别名称,"
                " 岗位信息new.主要职责, 岗位信息new.起始日期, 岗位信息new.备注, 岗位信息new.部门主管,"
                " 岗位信息new.层次, 岗位类别.岗位类别编号"
                " FROM 岗位信息new LEFT JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                " WHERE 岗位信息new.岗位代号 = ?"),
            {postCode});
    if (!r.next())
        return std::nullopt;
    PostRecord p;
    p.code = r.str(0);
    p.name = r.str(1);
    p.categoryName = r.str(2);
    p.duties = r.str(3);
    p.setupDate = r.date(4);
    p.notes = r.str(5);
    p.head = !r.isNull(6) && r.integer(6) != 0;
    p.level = r.str(7);
    p.categoryCode = r.str(8);
    return p;
}

// Inner joins leave out a post whose category, or whose department's category, has no matching
// row. Sorting by code length before code puts "9" ahead of "10", which plain text order would
// reverse.
std::vector<PostRow> activePosts(const QString& deptCode, Db& db)
{
    const Dialect d = db.dialect();
    Query r(
        db,
        QStringLiteral("SELECT 职能部门类别.部门类别名称, 职能部门new.职能部门名称, 岗位类别.岗位类别名称,"
                       " 岗位信息new.岗位名称, 岗位信息new.主要职责, 岗位信息new.起始日期, 岗位信息new.备注,"
                       " 岗位信息new.部门主管, 职能部门类别.部门类别代号, 职能部门new.职能部门编号,"
                       " 岗位类别.岗位类别编号, 岗位信息new.岗位代号, 岗位信息new.层次, 岗位信息new.岗位ID"
                       " FROM 职能部门new"
                       " INNER JOIN 岗位信息new ON 职能部门new.职能部门编号 = 岗位信息new.职能部门代号"
                       " INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
                       " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                       " WHERE 职能部门new.职能部门编号 = ? AND 职能部门new.终止日期 IS NULL"
                       " AND 岗位信息new.终止日期 IS NULL ORDER BY ") +
            d.length(QStringLiteral("岗位信息new.岗位代号")) +
            QStringLiteral(", 岗位信息new.岗位代号, 岗位信息new.岗位名称"),
        {deptCode});
    std::vector<PostRow> out;
    while (r.next()) {
        PostRow p;
        p.deptCategoryName = r.str(0);
        p.deptName = r.str(1);
        p.categoryName = r.str(2);
        p.name = r.str(3);
        // Kept apart from the text so that registerCells can leave the whole cell blank for a null
        // name instead of showing the bare code.
        p.nameNull = r.isNull(3);
        p.duties = r.str(4);
        p.setupDate = r.date(5);
        p.notes = r.str(6);
        p.head = !r.isNull(7) && r.integer(7) != 0;
        p.deptCategoryCode = r.str(8);
        p.deptCode = r.str(9);
        p.categoryCode = r.str(10);
        p.code = r.str(11);
        // A post stored without a level is listed as operational; readPost does not apply this
        // default.
        p.level = r.isNull(12) ? kLevelOperational : r.str(12);
        p.id = r.integer(13);
        out.push_back(std::move(p));
    }
    return out;
}

// The order of the thirteen cells is the column order of a row. Code "12" with name "X" shows as
// "12 X"; the bare code stays available in the last cell, even when the name is null. The post's
// id is not among the cells.
QStringList registerCells(const PostRow& p)
{
    return {p.deptCategoryName,
            p.deptName,
            p.categoryName,
            p.nameNull ? QString() : p.code + QLatin1Char(' ') + p.name,
            p.duties,
            chineseDate(p.setupDate),
            p.notes,
            p.head ? kHeadMark : QString(),
            p.level,
            p.deptCategoryCode,
            p.deptCode,
            p.categoryCode,
            p.code};
}

// There is no condition on 终止日期, so ended posts are counted here, whereas activePosts leaves them
// out.
std::vector<CountRow> postsByCategory(const QString& deptCode, Db& db)
{
    const Dialect d = db.dialect();
    Query r(db,
            QStringLiteral(
                "SELECT COUNT(岗位信息new.岗位代号) AS 数量, 岗位信息new.岗位类别代号, 岗位类别.岗位类别名称"
                " FROM 岗位信息new INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                " WHERE 岗位信息new.职能部门代号 = ?"
                " GROUP BY 岗位信息new.岗位类别代号, 岗位信息new.职能部门代号, 岗位类别.岗位类别名称"
                " ORDER BY ") +
                d.length(QStringLiteral("岗位信息new.岗位类别代号")) +
                QStringLiteral(", 岗位信息new.岗位类别代号"),
            {deptCode});
    std::vector<CountRow> out;
    while (r.next())
        out.push_back({r.str(1), r.str(2), r.integer(0)});
    return out;
}

// Posts sharing a name form one row whatever their category, so the code of each CountRow stays
// empty. Null names form a group of their own, sorted first.
std::vector<CountRow> postsByName(const QString& deptCode, Db& db)
{
    const Dialect d = db.dialect();
    Query r(db,
            QStringLiteral(
                "SELECT COUNT(岗位信息new.岗位代号) AS 数量, 岗位信息new.岗位名称"
                " FROM 岗位信息new INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                " WHERE 岗位信息new.职能部门代号 = ? GROUP BY 岗位信息new.岗位名称 ORDER BY ") +
                d.orderNullsFirst(QStringLiteral("岗位信息new.岗位名称")),
            {deptCode});
    std::vector<CountRow> out;
    while (r.next())
        out.push_back({QString(), r.str(1), r.integer(0)});
    return out;
}

// Unlike headcount, this does not look at the posts, so it also answers for a department whose
// posts have all ended.
std::optional<DepartmentInfo> departmentInfo(const QString& deptCode, Db& db)
{
    Query r(db, QStringLiteral("SELECT 编制人数, 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"),
            {deptCode});
    if (!r.next())
        return std::nullopt;
    DepartmentInfo info;
    info.name = r.str(1);
    if (!r.isNull(0))
        info.planned = r.integer(0);
    return info;
}

// Builds a condition for a query that names 岗位信息new unaliased: not ended, not held, and neither
// occupied nor reserved. COALESCE makes null and empty text count alike as unoccupied. With
// ownNumber, a post already tied to that employee also qualifies, which adds two placeholders
// after those of heldFromCondition.
QString freePostCondition(bool ownNumber)
{
    const QString open =
        QStringLiteral("岗位信息new.终止日期 IS NULL AND NOT EXISTS (SELECT 1 FROM 岗位员工new WHERE "
                       "岗位员工new.岗位代号 = 岗位信息new.岗位代号 AND %1)")
            .arg(q::organisation::heldFromCondition(QStringLiteral("岗位员工new")));
    if (!ownNumber)
        return open + QStringLiteral(" AND COALESCE(岗位信息new.工号, '') = '' "
                                     "AND COALESCE(岗位信息new.拟入岗员工编号, '') = ''");
    return open + QStringLiteral(" AND (COALESCE(岗位信息new.工号, '') = '' OR 岗位信息new.工号 = ?) "
                                 "AND (COALESCE(岗位信息new.拟入岗员工编号, '') = '' "
                                 "OR 岗位信息new.拟入岗员工编号 = ?)");
}

// Supplies the values in the placeholder order of freePostCondition. Pass a non-empty ownNumber
// exactly when that was called with true, or the number of values will not match. An invalid date
// means from today.
std::vector<QVariant> freePostValues(const QDate& from, const QString& ownNumber)
{
    std::vector<QVariant> out = q::organisation::heldFromValues(from.isValid() ? from : QDate::currentDate());
    if (!ownNumber.isEmpty())
        out.insert(out.end(), {ownNumber, ownNumber});
    return out;
}

// Call it inside a transaction, since a row lock lasts no longer than that. A missing post returns
// with found unset. Trimming makes a number of only spaces count as no holder or reservation.
LockedPost lockPost(Db& db, const QString& postCode)
{
    Query r(db,
            QStringLiteral("SELECT 终止日期, 工号, 拟入岗员工编号 FROM 岗位信息new WHERE 岗位代号 = ?") +
                db.dialect().forUpdate(),
            {postCode});
    LockedPost p;
    if (!r.next())
        return p;
    p.found = true;
    p.ended = !r.isNull(0);
    p.holder = r.str(1).trimmed();
    p.reservedBy = r.str(2).trimmed();
    return p;
}

// No date condition: a holder period that ended long ago still counts, so a post with any history
// cannot be deleted, only revoked.
bool everHeld(const QString& postCode, Db& db)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 岗位员工new WHERE 岗位代号 = ?"), {postCode});
}

QString everHeldText(const QString& shown)
{
    return shown + QStringLiteral("岗位已经有入岗员工,不能删除该岗位!");
}

QString reservedNoDeleteText(const QString& shown)
{
    return shown + QStringLiteral("岗位已被拟录用员工预留,不能删除该岗位!");
}

QString reservedNoRevokeText(const QString& shown)
{
    return shown + QStringLiteral("岗位已被拟录用员工预留,不能撤消该岗位!");
}

// The shown text only labels the message; the lookups use postCode. A post that has been held and
// is also reserved gets the holder message.
QString deletionRefusal(const QString& postCode, Db& db, const QString& shown)
{
    if (everHeld(postCode, db))
        return everHeldText(shown);
    if (db.exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 岗位代号 = ? "
                                 "AND COALESCE(拟入岗员工编号, '') <> ''"),
                  {postCode}))
        return reservedNoDeleteText(shown);
    return {};
}

QString deletePost(const QString& postCode, Db& db, const QString& shown)
{
    Transaction t(db);
    // The post's row first, then the holder periods, in the order in which a post move or a new
    // record enters a holder, so that the two wait for each other without a circle.
    lockPost(db, postCode);
    lockTableForNewCodes(db, QStringLiteral("岗位员工new"));
    // Checked after the locks are taken, so that the answer still holds when the row is deleted
    // below.
    if (QString refusal = deletionRefusal(postCode, db, shown); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("DELETE FROM 岗位信息new WHERE 岗位代号 = ?"), {postCode});
    t.commit();
    return {};
}

// Run it inside the caller's transaction, because a post's holder is recorded in three tables that
// must change together: the open period, the post's own 工号 and the employee's 岗位编号. Periods that
// already have a 离岗日期 keep their date and note.
void endPostHoldings(Db& db, const QStringList& postCodes, const QDate& day, const QString& note)
{
    for (const QString& post : postCodes) {
        db.exec(QStringLiteral("UPDATE 岗位员工new SET 离岗日期 = ?, 离岗说明 = ? WHERE 离岗日期 IS NULL AND 岗位代号 = ?"),
                {day, note, post});
        db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = NULL WHERE 岗位代号 = ? AND 工号 IS NOT NULL"), {post});
        db.exec(QStringLiteral("UPDATE 员工档案 SET 岗位编号 = NULL WHERE 岗位编号 = ?"), {post});
    }
}

QString checkRevocation(const QDate& setupDate, const QDate& date, const QString& reason)
{
    // Tested first because an invalid QDate sorts before every valid one, so the comparison below
    // would otherwise answer with the wrong message.
    if (!date.isValid())
        return QStringLiteral("撤消日期必须填写!");
    // A post set up on 10 March is refused for 9 March but accepted for 10 March. Without a valid
    // setup date there is nothing to compare.
    if (setupDate.isValid() && setupDate > date)
        return QStringLiteral("撤消日期必须大于设置日期!");
    if (reason.isEmpty())
        return QStringLiteral("撤消原因必须填写!");
    return {};
}

// Refuses while the post is reserved, then ends the post and its open holder periods in one
// transaction. The post keeps the full moment, the holder periods only its date.
QString revokePost(Db& db, const QString& postCode, const QDateTime& when, const QString& reason,
                   const QString& shown)
{
    Transaction t(db);
    if (!lockPost(db, postCode).reservedBy.isEmpty())
        return reservedNoRevokeText(shown);
    // The condition on 终止日期 keeps the original end and reason if the post was already ended.
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 终止日期 = ?, 终止原因 = ?"
                           " WHERE 终止日期 IS NULL AND 岗位代号 = ?"),
            {when, reason, postCode});
    endPostHoldings(db, {postCode}, when.date(), kRevokedHolderNote);
    t.commit();
    return {};
}

QString chineseDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : QString();
}

// Inverse of chineseDate for its zero-padded form, such as 2024年03月05日. Text that does not fit,
// including empty text, gives an invalid date.
QDate fromChineseDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy年MM月dd日"));
}

} // namespace q::organisation::posts
