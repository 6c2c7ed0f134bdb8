#pragma once
// The rules of the employee records browser (frm员工档案): the operator's access level, the
// employee lists of a tree node, of the whole company and of a search, the buttons each
// situation enables, the departure of one person and the headcount panel. No widgets; every
// function takes the connection first, binds every value, and throws DbError for database
// failures. Refusals come back as the text to show.

#include "personnel/browser/ContractStatus.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::personnel {

// ---- access level

// 0: ordinary user, lists his own branch only; 1: his department holds the 人事 special right;
// 2: that right also names his post.
int recordsAccessLevel(Db& db, const QString& operatorDeptCode, const QString& operatorPostCode);

// ---- the employee list

// One row of an employee list, as read.
struct EmployeeListRow
{
    qint64 id = 0;
    QString staffNo;                 // 工号
    std::optional<QString> formalNo; // 正式工号; none while the person has a provisional number
    QString name, category, idNumber, sex;
    QDate birth;
    QString address, mobile, emergencyContact, emergencyPhone;
    QDate hired, left;
    QString contractType, workType;
    // The post held in this row; none for a person listed as without a post. A search lists
    // people without a post with an empty code.
    std::optional<QString> postCode;
    QString postName, deptName;
    ContractFacts contract; // the current contract: approved, circulation ended, in force
};

// Columns of the list grid.
enum EmployeeCol {
    colNo = 0,
    colDept,
    colPost,
    colStaffNo,
    colName,
    colCategory,
    colContract,
    colIdNumber,
    colSex,
    colBirth,
    colAddress,
    colMobile,
    colEmergencyContact,
    colEmergencyPhone,
    colHired,
    colWorkType,
    colContractType,
    colLeftHidden,     // 离职日期
    colPostCodeHidden, // 岗位编号
    colStaffNoHidden,  // 工号
    colIdHidden,       // ID of the 员工档案 row
    kEmployeeCols
};
inline constexpr int kLastShownCol = colContractType;

// The list's heading format: seventeen shown columns and four hidden ones without a heading.
QString employeeGridFormat();

// The texts of one grid row from column 1 on (column 0, the row number, is the grid's); the
// row's own texts are taken over, for a list filled by the thousand.
using EmployeeRowTexts = std::array<QString, kEmployeeCols - 1>;
EmployeeRowTexts employeeRowTexts(EmployeeListRow&& r, const QDate& today);
// The same as a list.
QStringList employeeRowCells(const EmployeeListRow& r, const QDate& today);

// An employee list: its statement, and the department or post name given to every row when
// set. The functions below make them; readEmployees and employeeRows read them.
struct EmployeeList
{
    QString sql;
    std::vector<QVariant> params;
    std::optional<QString> deptName, postName;
    // The statement reads the rows unordered with the department's code after their columns,
    // and readEmployees puts them in order by department, then staff number.
    bool byDepartmentHere = false;
};
// Hands the list's rows to `each` in order: a list of the whole company is tens of thousands of
// rows, which are not held twice on their way to the grid. `count`, when given, is told how many
// rows follow before the first of them where that is known (a list put in order here), so that
// a grid takes them at once instead of growing.
void readEmployees(Db& db, const EmployeeList& list, const std::function<void(EmployeeListRow&&)>& each,
                   const std::function<void(size_t)>& count = {});
std::vector<EmployeeListRow> employeeRows(Db& db, const EmployeeList& list);

// The lists are of today, as the post holdings' owner answers for a day: a leaving or a move dated
// ahead leaves a person on his posts until its day, a post entered ahead holds him from its day,
// and a contract a leaving dated ahead stops is his current one until then.
//
// The holders of the department's own posts (not those of its sub-departments), one row per
// post held there, by staff number (length, then text).
EmployeeList departmentEmployees(Db& db, const QString& deptCode, const QString& deptName);
// Everybody holding no post today who has not left by today (not placed yet, or placed no more).
EmployeeList unplacedEmployees(Db& db);
// Everybody who has left by today (his leaving day is before it).
EmployeeList departedEmployees(Db& db);
// Every post holder of the company, by department code (length, then text), then staff number.
EmployeeList companyEmployees(Db& db);

// One person with his main post today and his current contract; none when the row is gone.
std::optional<EmployeeListRow> employeeById(Db& db, qint64 id);

// ---- search

enum class SearchField { Name = 0, IdNumber, StaffNo, FormalNo };
inline const QStringList kSearchEntries = {QStringLiteral("按姓名"), QStringLiteral("按身份证"),
                                           QStringLiteral("按工号"), QStringLiteral("按正式工号")};
inline const QString kChooseSearchField = QStringLiteral("请选择查询方式！");
inline const QString kEnterSearchValue = QStringLiteral("请输入值！");

// The pattern that finds the value anywhere in a column, every character taken literally
// ("%", "_" and the escape character itself escaped by "\").
QString containsPattern(const QString& value);
// The whole company (placed, unplaced and departed) whose column contains the value, trimmed
// of blanks; a person in two posts is listed once per post.
EmployeeList searchEmployees(SearchField field, const QString& value);

// ---- buttons

// The two pseudo-nodes of the tree.
inline const QString kUnplacedNodeText = QStringLiteral("未入岗人员");
inline const QString kDepartedNodeText = QStringLiteral("离职人员");
enum class NodeKind { Department, Unplaced, Departed };
NodeKind nodeKindOf(const QString& nodeText);

// Enabled (or, for Check1, shown) state by control name; controls not listed keep theirs.
using ButtonStates = std::map<QString, bool>;
// What the first activation sets for the level.
ButtonStates levelButtons(int level);
// What a click on a node of this kind sets.
ButtonStates nodeButtons(NodeKind kind, int level);
// A level-0 operator clicked a node outside his branch.
ButtonStates refusedNodeButtons();
// The company-wide list was checked.
ButtonStates companyWideButtons(int level);
// A row of the list was clicked; the tree node that fits the row is of this kind. The
// record and contract buttons open only at level 1 and above: at level 0 they would show the
// record and contracts of others, which only the personnel right shows.
ButtonStates rowClickButtons(NodeKind kind, int level);

// The department of a post, none when the post is unknown.
std::optional<QString> departmentOfPost(Db& db, const QString& postCode);

// ---- departure

inline const QString kNoEmployeeChosen = QStringLiteral("没有可以选择的员工信息,请重新选择!");
inline const QString kEmployeeGone = QStringLiteral("该员工的档案已被删除或工号已改变，请重新查询！");

struct Departure
{
    QString staffNo; // 工号 of the selected row
    QDate date;      // 离职日期
    QString kind;    // 离职类别, as typed or chosen
    QString reason;  // 离职原因; empty = Null
};
// One transaction: records the person's leaving as organisation::recordLeaving says (his posts
// and current contracts end on his leaving day, his last, and what would begin after it goes).
// Refuses an empty staff number, a record that is not there, and a leaving the attendance or pay
// memberships refuse.
QString departEmployee(Db& db, const Departure& d);

// ---- deleting an unplaced person

inline const QString kPlacedCannotBeDeleted = QStringLiteral("员工已入岗，不能删除数据！");
// One transaction: deletes the record of a person who never held a post, with his photo, his
// side records (relations, education, work history, certificates, rewards and penalties), his
// contracts (with their circulation and attachments), his bank cards and his attendance cards,
// so that nothing of him waits for the next person given his number. Refuses a
// person with any post row, held or left, or who holds a post, and a record that is gone.
QString deleteUnplacedEmployee(Db& db, const QString& staffNo);

// ---- headcount panel

struct HeadcountScope
{
    enum Kind { Nothing, Department, Company } kind = Nothing;
    QString deptCode;
};
// The scope of a click on 统计信息: the operator's own department when the company-wide box
// is not offered; else the company when it is ticked, the selected department node, or
// nothing under a pseudo-node or without a node.
HeadcountScope headcountScope(bool companyBoxShown, bool companyBoxTicked, const QString& selectedNodeKey,
                              const QString& operatorDeptCode);
// The panel's lines: one per sex value ("男：12"), "总人数：n", an empty line, one per post
// category. A person counts once per post he holds in the scope.
QStringList headcountLines(Db& db, const HeadcountScope& scope);

} // namespace q::personnel
