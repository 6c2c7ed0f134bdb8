#pragma once
// The recruitment register: recruits (招聘人员信息) with their record, side lists and photo,
// the posts each is meant to take (招聘岗位员工new), the value lists of the register, and the
// review that turns a passed recruit into an employee with a post occupancy row. No widgets.
// Refusals come back as the text to show (empty = done); database failures as DbError.

#include "core/RowCheck.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::workflow {

// ---- the recruit record

// A recruit's record by column of 招聘人员信息, every value as the form holds it (dates as
// typed text). Columns missing from the map are written as empty text.
using RecruitRecord = std::map<QString, QString>;

// The columns of the record the form edits, in the order the save writes them. 出生日期 and
// 入职日期 are dates: written only when given. 婚姻状况 is written only when given.
const QStringList& recruitColumns();
bool isRecruitDateColumn(const QString& column);

inline const QString kRecruitNoMissing = QStringLiteral("员工编号号不能为空!");
inline const QString kRecruitNameMissing = QStringLiteral("员工姓名不能为空!");
inline const QString kIdCardLength = QStringLiteral("身份证号输入不正确,不符合规范长度!");
inline const QString kIdCardCharacters = QStringLiteral("身份证中有非法字符输入,请重新输入!");
inline const QString kRecruitCategoryMissing = QStringLiteral("员工类别不能为空!");
inline const QString kMobileNotDigits = QStringLiteral("手机号码中有非法字符输入,请重新输入!");
inline const QString kPhoneNotDigits = QStringLiteral("家庭电话中有非法字符输入,请重新输入!");
inline const QString kBirthNotDate = QStringLiteral("出生日期输入不正确,请重新输入!");
inline const QString kJoinNotDate = QStringLiteral("入职日期输入不正确,请重新输入!");
inline const QString kRecruitNoBlank = QStringLiteral("员工编号中不能输入空格,请重新输入!");
inline const QString kRecruitNoTaken = QStringLiteral("员工编号重复,请重新输入！");
inline const QString kRecruitSaved = QStringLiteral("保存完毕!");
inline const QString kRecruitApprovedFixed = QStringLiteral("员工审核通过后不能再修改员工信息");

bool isValidIdCardNumber(const QString& s);
// A typed date of the register: "YYYY-MM-DD", "YYYY/M/D", "YYYYMMDD"; invalid otherwise.
QDate recruitDate(const QString& text);

// The checks of a save, in their order. `warnings` are shown and the save goes on.
struct RecruitCheck
{
    QString refusal;
    QStringList warnings;
};
RecruitCheck checkRecruit(const RecruitRecord& r);

// Review state of a listed recruit: "未审核", "未通过审核" or "通过审核".
QString reviewStateText(const QVariant& reviewedAt, int result);

// The recruits still in the register (not reviewed, or reviewed and not passed): shorter
// staff numbers first, equal lengths in text order. Cells as the list shows them.
struct RecruitListRow
{
    QString state, staffNo, name, idCard, sex, birth, ethnic, nativePlace, joinDate, category, trade,
        contract, education;
};
std::vector<RecruitListRow> recruitList(Db& db);

struct LoadedRecruit
{
    RecruitRecord record; // dates as "YYYY-MM-DD", empty when none
    QString state;        // reviewStateText
    RowStamp stamp;
};
std::optional<LoadedRecruit> loadRecruit(Db& db, const QString& staffNo);

// Stores a new recruit under his staff number trimmed; refuses one that cannot be a number
// (typedCode) or is held already by an employee, a recruit or a staged request
// (personnel::staffNumberHeld).
QString saveNewRecruit(Db& db, const RecruitRecord& r, const QString& operatorNo);
// Rewrites the recruit read as `loaded`; refuses one another user changed or deleted since,
// and one that passed the review.
QString saveRecruitChange(Db& db, const RecruitRecord& r, const QString& operatorNo, const RowStamp& loaded);

QString recruitLinkedText(const QString& staffNo); // "员工…已经与岗位关联,不能删除!"
bool recruitHasTargetPosts(Db& db, const QString& staffNo);
// Deletes the recruit with his photo and side lists; refuses one with target posts.
QString deleteRecruit(Db& db, const QString& staffNo);

// ---- target posts

inline const QString kChooseDepartment = QStringLiteral("请选择部门信息!");
inline const QString kChoosePost = QStringLiteral("请选择岗位信息!");
inline const QString kOneMainPost = QStringLiteral("只设置有一个主要岗位!");
inline const QString kTargetPostTaken = QStringLiteral("该岗位已有员工或已被预留，请重新选择岗位！");
inline const QString kTargetPostSaved = QStringLiteral("员工岗位设置成功!");

QString recruitName(Db& db, const QString& staffNo);

struct OfferedPost
{
    QString code, label; // label: 岗位名称(主要职责), "无" for no duties
};
// The posts of the department a newcomer may take (organisation::posts::freePostCondition) that no open target
// row holds.
std::vector<OfferedPost> offeredPosts(Db& db, const QString& departmentCode);

struct TargetPost
{
    QString recruit, post;
    bool main = true;
    QDate entry;
    QString note, remark; // empty: stored as Null
};
// Refuses a post held, reserved or targeted by another (kTargetPostTaken) or revoked
// (organisation::posts::kPostEnded).
QString addTargetPost(Db& db, const TargetPost& t, const QString& operatorNo);
// One line per target post, each ended by CR LF: 部门-岗位(主要) or (兼职).
QString recruitPostLines(Db& db, const QString& staffNo);

// ---- the review

inline const QString kNothingToReview = QStringLiteral("没有可以审核的信息,请重新选择!");
inline const QString kNoTargetPost = QStringLiteral("员工还未入岗,不能进行审核!");
inline const QString kCardMissing = QStringLiteral("通过审核后必须填写员工卡号!");
inline const QString kCardNotNumber = QStringLiteral("员工卡号中只能输入数字!");
inline const QString kReviewPassed = QStringLiteral("审核成功,员工数据已经进入人事员工档案中!");
inline const QString kAlreadyApproved = QStringLiteral("该人员已经通过审核,不能重复审核!");
inline const QString kPayNotAmount = QStringLiteral("拟岗位薪资不是金额,不能转入员工档案!");
inline const QString kReviewPostTaken = QStringLiteral("员工的岗位已有员工或已被预留,不能审核通过!");
inline const QString kReviewPostGone = QStringLiteral("员工的岗位已被删除,不能审核通过!");
inline const QString kReviewPostEnded = QStringLiteral("员工的岗位已被撤消,不能审核通过!");
QString employeeExistsText(const QString& staffNo);

// Category and name of the recruit's main target post (his first when none is main), for the
// review panel.
struct ReviewPost
{
    QString category, name;
};
std::optional<ReviewPost> reviewPost(Db& db, const QString& staffNo);

// Records the review in one transaction. Passed: the employee row is made from the stored
// recruit record and the first password (the database's default, as for a hire), the card is
// his from his record's start through the card record (personnel/record/CardHoldings.h), and
// his target posts become his posts as a hire's reserved post does: each post's
// holder and a post occupancy row, main or part-time as targeted, his main target post (the
// first when none is main) his record's 岗位编号; the rows carry the operator. His target rows
// then end on the day, so that none keeps a post reserved once he has left it. Refuses a
// recruit gone, already passed, without target posts, whose staff number an employee already
// has, or one of whose posts was deleted, revoked, or is held or reserved by another person
// since it was targeted, and a card another employee still employed carries. His study and work periods are
// carried into the columns the record reads (recruitPeriod).
QString recordReview(Db& db, const QString& staffNo, bool passed, const QString& cardNo,
                     const QString& operatorNo);

// ---- side lists (relations, education, work history) kept under the staff number

// The register keeps a study or work period as one free text (学习时间, 工作时间); the employee
// record reads a start and an end (开始时间/结束时间, 起始日期/终止日期). A text with one
// separator (" - ", "~", "至", "到", "—", or a single "-") is cut there, and one of dates written
// with hyphens ("2008-09-01-2012-07-01") at the one hyphen a four-digit year follows; any other
// text is all start. A passed recruit's periods are carried over so (recordReview).
struct RecruitPeriod
{
    QString start, end;
};
RecruitPeriod recruitPeriod(const QString& text);

enum class RecruitSide { Relations, Education, WorkHistory };
struct RecruitSideDef
{
    QString table;
    QStringList columns; // the entry columns, in the order of the grid
    QString caption;     // 社会关系, 教育经历, 工作经历
};
const RecruitSideDef& recruitSide(RecruitSide side);

struct RecruitSideRow
{
    qint64 id = 0;
    QStringList values;
};
std::vector<RecruitSideRow> recruitSideRows(Db& db, RecruitSide side, const QString& staffNo);
void addRecruitSideRow(Db& db, RecruitSide side, const QString& staffNo, const QStringList& values,
                       const QString& operatorNo);
// Rewrites the row; refuses (kRowDeletedByOtherUser) when it is gone.
QString changeRecruitSideRow(Db& db, RecruitSide side, qint64 id, const QStringList& values,
                             const QString& operatorNo);
void deleteRecruitSideRow(Db& db, RecruitSide side, qint64 id);

// ---- photo

struct RecruitPhoto
{
    QByteArray bytes;
    QString extension; // from the file name's first dot on
};
std::optional<RecruitPhoto> recruitPhoto(Db& db, const QString& staffNo);
// The extension as the register stores it: the file's full name from its first dot on
// (the whole name when it has none).
QString photoExtension(const QString& fileName);
// Replaces the staff number's photo, or adds it.
void storeRecruitPhoto(Db& db, const QString& staffNo, const RecruitPhoto& photo);
void deleteRecruitPhoto(Db& db, const QString& staffNo);

// ---- value lists of the register

inline const QString kListValueEmpty = QStringLiteral("上传信息为空!");
inline const QString kListValueExists = QStringLiteral("上传信息重复,请重新输入!");
inline const QString kListValueAdded = QStringLiteral("上传完毕!");
inline const QString kListNothingSelected = QStringLiteral("没有可删除的信息,请重新选择!");

// The lists' values are read with personnel::FillListFromTable (personnel/settings/PickLists.h).
// Adds the value (as typed) unless empty or already in the list (exact comparison).
QString addListValue(Db& db, const QString& key, const QString& value);
void deleteListValue(Db& db, const QString& key, const QString& value);

} // namespace q::workflow
