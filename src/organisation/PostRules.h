#pragma once
// Posts of the departments (岗位信息new): codes, the headcount test, adding, changing,
// deleting and revoking posts, and what the post register lists. No widgets here.

#include "core/Db.h"
#include "core/RowCheck.h"
#include "organisation/SerialCode.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace q::organisation::posts {

inline const QString kLevelManagement = QStringLiteral("管理层");
inline const QString kLevelMiddle = QStringLiteral("中层");
inline const QString kLevelOperational = QStringLiteral("操作层");
// The editor's level options, in their order.
inline const QStringList kLevels = {kLevelManagement, kLevelMiddle, kLevelOperational};

inline const QString kModeAdd = QStringLiteral("添加");
inline const QString kModeEdit = QStringLiteral("修改");
inline const QString kHeadMark = QStringLiteral("是");
inline const QString kRevokedHolderNote = QStringLiteral("因部门岗位被撤销");

// The next free post code and its serial.
SerialCode nextPostCode(Db& db = Db::shared());

// Active posts and planned headcount of one department. No value when the department
// is unknown or all its posts have ended; `planned` is empty when 编制人数 is Null.
struct Headcount
{
    int existing = 0;
    std::optional<int> planned;
};
std::optional<Headcount> headcount(const QString& deptCode, Db& db = Db::shared());

// The batch count as typed: empty, blank or not a number gives no value.
std::optional<double> parseBatchCount(const QString& text);
// A count rounded to the nearest whole number, halves to the even neighbour.
int batchPostCount(double count);
inline const QString kEnterBatchCount = QStringLiteral("请输入数量！");
// The refusal of a typed batch count that adds no post or more than a department's headcount
// can hold (a count from 1 to 32767 passes); empty when it passes.
QString batchCountRefusal(double count);
// The offer made when a batch would exceed the headcount, and the refusal of a single add.
QString batchLimitQuestion(int planned, int existing);
QString singleAddRefusal(int planned, int existing);

// What the editor saves.
struct PostInput
{
    std::optional<QString> code; // the post being changed; none for new posts (drawn when saved)
    QString categoryCode;        // 岗位类别编号 of the chosen category; empty when none is chosen
    QString name;
    QString duties;
    QString notes;
    QDate setupDate;
    QString level = kLevelOperational;
    bool head = false;
};

// The first refusal of the input checks, or an empty text when the input passes.
QString checkPostInput(const PostInput& in);
struct PostRow;
// The head-post rule over the department's active posts as the register lists them: true
// when the first head post among them is another post than `editedCode` (empty while adding).
bool headPostTaken(const std::vector<PostRow>& posts, const QString& editedCode);
QString headPostRefusal();

// The post categories the editor offers, in the order of the table.
struct CategoryChoice
{
    QString code, name, notes; // notes: empty when Null
};
std::vector<CategoryChoice> categoryChoices(Db& db = Db::shared());

// Adds `count` posts of the department in one transaction with consecutive free codes;
// returns their codes. A batch (`batch` true) writes the operational level; when the
// head box is ticked only the first post of a batch becomes the head post. Refused (nothing
// added) when the department has been deleted or revoked, checked inside the transaction with
// the department's row locked, so that a deletion or revocation running at the same moment
// never leaves a post under a department that is gone.
struct PostsAdded
{
    QString refusal;
    QStringList codes;
};
PostsAdded addPosts(const QString& deptCode, const PostInput& in, int count, bool batch,
                    const QString& operatorNo, Db& db = Db::shared());

// Adds one post of the department under a code the caller keeps (a post carried over from
// another register keeps its number; code.serial 0: none), as addPosts adds one: refused
// (nothing added) when the department is gone or ended. The caller keeps the code free.
QString addPostWithCode(const QString& deptCode, const SerialCode& code, const PostInput& in,
                        const QString& operatorNo, Db& db = Db::shared());

// The stamp of a post as the editor loaded it.
RowStamp stampPost(Db& db, const QString& postCode);
// The editor's save: rewrites the post in one transaction after checking that nobody
// changed or deleted it since `loaded` was taken. Returns the refusal (empty = saved). A new
// category is handed to the attendance memberships on the post first (setPostCategoryChange), as
// changed on `today`; what they tell the clerk lands in `notice` (empty when nothing).
QString savePost(Db& db, const QString& postCode, const QString& deptCode, const PostInput& in,
                 const QString& operatorNo, const RowStamp& loaded, QString* notice = nullptr,
                 const QDate& today = QDate::currentDate());

// What the attendance memberships on a post do when its category changes, inside the post's save
// and before it writes: the category counts for them from their types' next sheets; the text
// tells the clerk from which day where a sheet of the current period is stored already (empty
// otherwise). Attendance is built after this area: the program installs it at start (connectAreas
// of app/Startup.h), as do the tests that link it; a program without attendance installs none.
using PostCategoryChange =
    std::function<QString(Db& db, const QString& postCode, const QString& category, const QDate& day)>;
void setPostCategoryChange(PostCategoryChange change);

// One post as the editor shows it.
struct PostRecord
{
    QString code, name, categoryName, duties, notes;
    QString categoryCode; // empty, as the name, when the post's category row is gone
    QDate setupDate;
    bool head = false;
    QString level; // empty when Null
};
std::optional<PostRecord> readPost(const QString& postCode, Db& db = Db::shared());

// One active post of the register's grid.
struct PostRow
{
    qint64 id = 0; // 岗位ID
    QString deptCategoryName, deptName, categoryName, code, name, duties, notes, level;
    QDate setupDate;
    bool head = false;
    bool nameNull = false;
    QString deptCategoryCode, deptCode, categoryCode;
};
std::vector<PostRow> activePosts(const QString& deptCode, Db& db = Db::shared());
// The cells of a register row from column 1 to column 13 (column 0 is the row number).
QStringList registerCells(const PostRow& r);

// Post counts of a department, ended posts included.
struct CountRow
{
    QString code, name;
    int count = 0;
};
std::vector<CountRow> postsByCategory(const QString& deptCode, Db& db = Db::shared());
std::vector<CountRow> postsByName(const QString& deptCode, Db& db = Db::shared());

struct DepartmentInfo
{
    QString name;
    std::optional<int> planned;
};
std::optional<DepartmentInfo> departmentInfo(const QString& deptCode, Db& db = Db::shared());

// ---- who may take a post

// The condition, on 岗位信息new unaliased, of a post a newcomer may be given (a new record, a
// hire, a recruit) from a day on: not ended, held by nobody on that day or later (its holder
// column empty, and no holding open or left after that day: a move or exit dated ahead keeps the
// post its holder's until his leaving day) and reserved by no waiting hire. With `ownNumber` a
// post held or reserved under one number (a waiting hire's own post) counts as free for it. It
// binds freePostValues(from, ownNumber) in order.
QString freePostCondition(bool ownNumber = false);
// The values freePostCondition binds: the day the newcomer would hold the post from (today when
// not given: a list of the posts offered now), then `ownNumber` twice when it is not empty.
std::vector<QVariant> freePostValues(const QDate& from, const QString& ownNumber = {});

// The refusal of giving a newcomer a post that has been revoked.
inline const QString kPostEnded = QStringLiteral("该岗位已被撤消，请重新选择岗位！");

// A post's row as a writer inside a transaction finds it, locked against other writers until
// the transaction ends.
struct LockedPost
{
    bool found = false;
    bool ended = false; // 终止日期 set
    QString holder;     // 工号, empty when nobody
    QString reservedBy; // 拟入岗员工编号: the temporary number of the waiting hire, empty when none
};
LockedPost lockPost(Db& db, const QString& postCode);

// True when anybody ever held the post (an open or closed period in 岗位员工new).
bool everHeld(const QString& postCode, Db& db = Db::shared());
// The refusal of deleting a post somebody held; `shown` is the post as the list shows it.
QString everHeldText(const QString& shown);
// The refusals of deleting or revoking a post that a waiting hire has reserved.
QString reservedNoDeleteText(const QString& shown);
QString reservedNoRevokeText(const QString& shown);
// Why the post may not be deleted (somebody held it, or a waiting hire has reserved it), or
// empty. The window asks it before its question; the deletion asks it again.
QString deletionRefusal(const QString& postCode, Db& db = Db::shared(), const QString& shown = {});
// Deletes a post nobody ever held and no waiting hire has reserved. Both are checked inside the
// deleting transaction, with the post row locked and the holder periods kept from other
// writers: a holder who entered, or a hire who reserved the post, while the question was on
// screen is never left with a post that is gone. The refusal (empty = deleted).
QString deletePost(const QString& postCode, Db& db = Db::shared(), const QString& shown = {});

// Who holds a post: its holdings (岗位员工new) are the one source (PostHoldings.h keeps the other
// readers and writers of holdings and of the holder columns). Inside the caller's transaction:
// every open holding of these posts ends on `day` with `note` as its 离岗说明, their holder column
// is emptied (a reservation, 拟入岗员工编号, stays), and no record names one of them as its main
// post.
void endPostHoldings(Db& db, const QStringList& postCodes, const QDate& day, const QString& note);

// The checks of a revocation; an empty text when it may go on.
QString checkRevocation(const QDate& setupDate, const QDate& date, const QString& reason);
// Ends the post at the moment `when` and closes its open holder periods on that day, in one
// transaction. Refused (nothing changed) while a waiting hire has reserved the post, checked
// with the post row locked: the hire would otherwise be entered on an ended post. Returns the
// refusal (empty = revoked); throws DbError, and then nothing is changed.
QString revokePost(Db& db, const QString& postCode, const QDateTime& when, const QString& reason,
                   const QString& shown = {});

// "yyyy年MM月dd日", the date form of the post windows.
QString chineseDate(const QDate& d);
QDate fromChineseDate(const QString& text);

} // namespace q::organisation::posts
