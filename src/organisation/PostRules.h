#pragma once
// Posts of the departments (岗位信息new): codes, the headcount test, adding, changing,
// deleting and revoking posts, and what the post register lists. No widgets here.

#include "core/Db.h"
#include "core/RowCheck.h"
#include "organisation/SerialCode.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::posts {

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
// head box is ticked only the first post of a batch becomes the head post.
QStringList addPosts(const QString& deptCode, const PostInput& in, int count, bool batch,
                     const QString& operatorNo, Db& db = Db::shared());

// Rewrites a post's changeable columns; false when the post no longer exists.
bool updatePost(const QString& postCode, const QString& deptCode, const PostInput& in,
                const QString& operatorNo, Db& db = Db::shared());

// The stamp of a post as the editor loaded it.
RowStamp stampPost(Db& db, const QString& postCode);
// The editor's save: rewrites the post in one transaction after checking that nobody
// changed or deleted it since `loaded` was taken. Returns the refusal (empty = saved).
QString savePost(Db& db, const QString& postCode, const QString& deptCode, const PostInput& in,
                 const QString& operatorNo, const RowStamp& loaded);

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

// True when anybody ever held the post (an open or closed period in 岗位员工new).
bool everHeld(const QString& postCode, Db& db = Db::shared());
// The refusal of deleting a post somebody held; `shown` is the post as the list shows it.
QString everHeldText(const QString& shown);
// Deletes a post nobody ever held. Whether it was held is checked inside the deleting
// transaction, with the holder periods kept from other writers: a holder who entered while the
// question was on screen is never left with a period of a post that is gone. The refusal
// (empty = deleted).
QString deletePost(const QString& postCode, Db& db = Db::shared(), const QString& shown = {});

// The checks of a revocation; an empty text when it may go on.
QString checkRevocation(const QDate& setupDate, const QDate& date, const QString& reason);
// Ends the post at the moment `when` and closes its open holder periods on that day, in one
// transaction. Throws DbError; then nothing is changed.
void revokePost(Db& db, const QString& postCode, const QDateTime& when, const QString& reason);

// "yyyy年MM月dd日", the date form of the post windows.
QString chineseDate(const QDate& d);
QDate fromChineseDate(const QString& text);

} // namespace q::posts
