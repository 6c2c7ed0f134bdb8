#pragma once
// Team categories and teams of a department: the team tree, reading, saving, ending and
// deleting. No widgets: the window passes what its controls hold.
//
// Refusals come back as the message text to show (empty = done) with the control that
// takes the focus; database failures are thrown as DbError. Every action that writes more
// than one statement runs in one transaction. Team codes are stored trimmed; a team is
// saved by the ID it was loaded with, so an edit never reaches another team's row.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::scheduling {

// The nine marking colours, in the order the team editor offers them.
inline constexpr quint32 kTeamColours[9] = {0xFF,     0x80FF, 0xFFFF, 0xFF00,  0xFFFF00,
                                            0xFF0000, 0x8080, 0x4080, 0x404040};
// The index of a colour among kTeamColours, or -1.
int teamColourIndex(qint64 colour);

struct TeamNode
{
    int id = 0;
    QString code, name, category;
    bool ended = false;
};

struct CategoryNode
{
    QString code, name;
    std::vector<TeamNode> teams;
};

// The categories of a department, each with its teams (current ones, or all when
// withEnded). Categories and teams in the order they were created.
std::vector<CategoryNode> teamTree(Db& db, const QString& department, bool withEnded);

struct CategoryRecord
{
    QString code, name, department, departmentName, description;
};
std::optional<CategoryRecord> readCategory(Db& db, const QString& code);
RowStamp stampCategory(Db& db, const QString& code);

struct CategoryForm
{
    QString departmentEntry; // "code name" of the department box
    QString code, name, description;
};

struct SaveOutcome
{
    QString refusal; // empty = saved
    QString focus;   // object name of the control to focus, empty for none
    int id = 0;      // the team's ID after a team save
    bool ok() const { return refusal.isEmpty(); }
};

// isNew: a new category; otherwise the loaded one (stamp) is rewritten.
SaveOutcome saveCategory(Db& db, const CategoryForm& f, bool isNew, const RowStamp& loaded);

struct TeamRecord
{
    int id = 0;
    QString code, category, name;
    QString hoursText, headcountText; // as stored
    qint64 colour = -1;               // -1 when Null
    QDate start;
    QString notes;
};
std::optional<TeamRecord> readTeam(Db& db, int id);
RowStamp stampTeam(Db& db, int id);

struct TeamForm
{
    QString category; // the code of the category the team belongs to
    QString code, name, hours, headcount;
    int colourIndex = -1; // index into kTeamColours, -1 when none is chosen
    QDate start;
    QString notes;
};

// A team's working time is one duty, which ends at most two days after the day it starts;
// its headcount is a whole number of people.
inline constexpr double kMaxTeamHours = 72;
inline constexpr qlonglong kMaxTeamHeadcount = 99999;
inline const QString kTeamHoursOutOfRange = QStringLiteral("工作时间长度应在0至72小时之间！");
inline const QString kTeamHeadcountOutOfRange = QStringLiteral("人数应在0至99999之间！");

// The plan tells a category's teams apart by their colour, so no two teams of one category share
// one on a day both work (TeamColourRule.h, the rule the plan's click asks too); checked in the
// saving transaction.
inline const QString kTeamColourTaken =
    QStringLiteral("本班组类别中另一个班组在本班组工作的日子里使用了这个颜色，请选择其他颜色！");

// The checks of the team editor, in order; nothing is written unless they pass.
SaveOutcome checkTeamForm(const TeamForm& f);
// loadedId: the team being edited (its code is kept), or nothing for a new team.
SaveOutcome saveTeam(Db& db, const TeamForm& f, std::optional<int> loadedId, const RowStamp& loaded);

// Ends the team and its open memberships on the day, in one transaction.
void endTeam(Db& db, int id, const QDate& day);

inline const QString kTeamHasMembers = QStringLiteral("该班组已经添加过人员，无法删除！");
// Whether any team of the category, or the team, ever had a member.
bool categoryHadMembers(Db& db, const QString& code);
bool teamHadMembers(Db& db, int id);
// Deletes the category with all its teams; refuses while any of them ever had a member.
QString deleteCategory(Db& db, const QString& code);
QString deleteTeam(Db& db, int id);

} // namespace q::scheduling
