#pragma once
// The report builder's schemes (自定义报表信息, one header per scheme, and 自定义报表详细信息,
// its column list). No widgets here. Every value is bound. Refusals come back as the text to
// show (empty = done); database failures as DbError. Each save is one transaction.
//
// Who may change what: a personal scheme ('个人') belongs to one post and is seen by that post
// alone; a public scheme ('公用') is seen by every post but changed (header or column list) or
// deleted only by the post that created it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace q {
class Db;
}

namespace q::reports {

inline const QString kPersonal = QStringLiteral("个人");
inline const QString kPublic = QStringLiteral("公用");

inline const QString kChooseScope = QStringLiteral("请选择报表的使用范围！");
inline const QString kNameInUse = QStringLiteral("已存在相同名称的自定义报表，请重新输入名称！");
inline const QString kNotTheCreator = QStringLiteral("只有建立该公用报表的岗位才能修改或删除它！");
inline const QString kOtherPostsScheme = QStringLiteral("该名称已被其他岗位的个人报表使用，请重新输入名称！");
inline const QString kSchemeGone = QStringLiteral("该自定义报表已被删除，请重新选择！");
inline const QString kChooseScheme = QStringLiteral("请先在方案列表中选择要统计的方案！");
inline const QString kSchemeWithoutColumns =
    QStringLiteral("该方案还没有保存要显示的列，请勾选要显示的列并按“存盘”后再统计！");

struct SchemeListItem
{
    qint64 id = 0;
    QString name;
};

struct SchemeHeader
{
    QString scope; // kPersonal or kPublic
    bool isDefault = false;
};

// A scheme's column list: catalogue names in catalogue order, and its stored conditions.
struct SchemeColumns
{
    QStringList columns;
    QString conditions;
};

// The schemes the operator's post sees: its personal ones and every public one, by ID.
std::vector<SchemeListItem> listSchemes(Db& db, const QString& post);
std::optional<SchemeHeader> schemeHeader(Db& db, qint64 id);
// The stored column list, or nothing when the scheme has none.
std::optional<SchemeColumns> schemeColumns(Db& db, qint64 id);
// The column list of the post's personal scheme marked to open the window (the earliest such
// scheme when there are several), or nothing.
std::optional<SchemeColumns> defaultSchemeColumns(Db& db, const QString& post);

// What "确定" runs: the scheme's column list, or why it cannot run (refusal): the scheme is
// gone, or it keeps no column of the catalogue (saved with "存" only, or with nothing ticked).
struct SchemeToRun
{
    QString refusal;
    SchemeColumns columns;
};
SchemeToRun schemeToRun(Db& db, qint64 id);

struct SchemeSave
{
    QString name;  // trimmed by the rule
    QString scope; // kPersonal, kPublic or empty (not chosen)
    bool isDefault = false;
    bool adding = false; // add mode: a name in use is refused instead of updated
};

struct SchemeSaveResult
{
    QString refusal;
    bool added = false;
};

// "存": adds the scheme or, outside add mode, updates the header of the scheme of that name.
SchemeSaveResult saveSchemeHeader(Db& db, const SchemeSave& s, const QString& post, const QDate& today);
// "删": the header and its column list.
QString deleteScheme(Db& db, qint64 id, const QString& post);
// "存盘": replaces the scheme's column list. `ticked` in any order (stored in catalogue order;
// names not in the catalogue are left out); `conditions` are (column, typed text) of ticked
// columns, blank texts left out.
QString saveSchemeColumns(Db& db, qint64 id, const QStringList& ticked,
                          const std::vector<std::pair<QString, QString>>& conditions, const QString& post,
                          const QDate& today);

} // namespace q::reports
