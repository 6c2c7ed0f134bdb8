#pragma once
// Base templates (奖金基数模板): named lists of a department's people with their base amounts.
//
// The table is the master: each row holds the whole template file followed by one byte 0. The
// windows work on local copies, one ".JJM" file per template in the folder JJMK of the user's data
// directory; a file name is only ever made from a template name that passes
// templateNameRefusal, never from a typed path.
//
// The ".JJM" file: text in code page 936 (GB18030 reads and writes it), one line per person ended
// by CR LF, each of the seven cells (部门, 岗位, 岗位类别, 员工类别, 工号, 姓名, 基数) preceded by
// "|". A line is one record up to its first ASCII comma; cells beyond the seventh are dropped.

#include "core/Db.h"
#include "core/Money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::payroll {

inline const QString kTemplateBaseMissingTail = QStringLiteral(" 的基数没有设置");
inline const QString kTemplateNameInUseTail = QStringLiteral("已经存在");
inline const QString kTemplateNameInvalid =
    QStringLiteral("模板名称不能为空，也不能包含 \\ / : * ? \" < > | . 及控制字符");

// Cells 1 to 7 of a template row (cell 0, the row number, is the grid's).
using TemplateRow = QStringList;
inline constexpr int kTemplateCells = 7;

struct TemplateContent
{
    std::vector<TemplateRow> rows;
    Money baseTotal; // the sum of the leading numbers of cell 7
};
TemplateContent parseTemplate(const QByteArray& fileBytes);
// The file bytes of the rows with a 部门 cell; the refusal names the first such row without a base.
QByteArray formatTemplate(const std::vector<TemplateRow>& rows, QString* refusal);
Money templateBaseTotal(const std::vector<TemplateRow>& rows);

// The folder of the local template files, created when missing.
QString templateFolder();
// Empty when the name can be a file name of its own in the folder; the refusal otherwise.
QString templateNameRefusal(const QString& name);
// The local file of a template name that passed templateNameRefusal.
QString templateFilePath(const QString& name);
// The names of the local files, as the folder holds them, sorted.
QStringList templateNamesInFolder();

TemplateContent ReadTemplateFile(const QString& path);
// Gives each row the 员工类别 (cell 4) the record of its staff number (cell 5) names now: a
// template keeps a copy of it, which a renamed category or a person's changed category leaves
// behind, and the bonus list and its cost posting go by the person's category. A row whose
// staff number has no record keeps its cell.
void takeCurrentCategories(Db& db, std::vector<TemplateRow>& rows);
// Writes the rows; refused (nothing written) when a row with a 部门 cell has no base.
QString WriteTemplateFile(const QString& path, const std::vector<TemplateRow>& rows);
// Copies the stored template into the local file; false when its row is gone.
bool FetchTemplateFile(Db& db, qint64 id, const QString& path);
// Copies the local file into the stored template; the refusal when its row is gone.
QString StoreTemplateFile(Db& db, qint64 id, const QString& path);

struct StoredTemplate
{
    qint64 id = 0;
    QString name;
};
std::vector<StoredTemplate> listTemplates(Db& db, const QString& deptCode);

struct TemplateWrite
{
    QString refusal;
    qint64 id = 0;
};
// A new template of the department: its content is the local file of the name when there is one,
// else a copy of importedFile when given, else empty.
TemplateWrite createTemplate(Db& db, const QString& deptCode, const QString& name,
                             const QString& importedFile);
// A rename never replaces a local file of the new name unasked: such a file may hold the only copy
// of a template edited in the bonus sheet window's panel. Without `replaceFile` the rename
// changes nothing and names the file in its way; the caller asks
// (templateFileOverwriteQuestion) and renames again with `replaceFile` on Yes.
struct TemplateRename
{
    QString refusal;
    QString fileInTheWay; // the local file of the new name; nothing was changed
};
QString templateFileOverwriteQuestion(const QString& path);
// Renames the template and its local file.
TemplateRename renameTemplate(Db& db, qint64 id, const QString& newName, bool replaceFile);
// Renames a local template file only (the sheet window's panel, which never writes the table).
TemplateRename renameTemplateFile(const QString& oldName, const QString& newName, bool replaceFile);
QString deleteTemplate(Db& db, qint64 id);

// Empties the folder and writes the department's non-empty templates into it; returns the names.
QStringList refreshTemplateFolder(Db& db, const QString& deptCode);

} // namespace q::payroll
