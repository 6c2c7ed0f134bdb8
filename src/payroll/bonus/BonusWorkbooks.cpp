#include "payroll/bonus/BonusWorkbooks.h"

#include "output/ExcelExport.h"
#include "payroll/bonus/BonusTemplates.h"

#include <QDir>
#include <QStandardPaths>

namespace q {

namespace {

constexpr int kLeft = 1;  // FlexAlign left
constexpr int kRight = 7; // FlexAlign right: number cells

QString sheetOf(const std::vector<QStringList>& rows, int r, int c)
{
    const QStringList& row = rows[static_cast<size_t>(r)];
    return c < row.size() ? row[c] : QString();
}

} // namespace

QString bonusListWorkbookPath(const QString& title)
{
    QString name = title.trimmed();
    for (QChar& c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                        QStringLiteral("/奖金补贴单");
    QDir().mkpath(dir);
    return QDir(dir).filePath(name + QStringLiteral(".xlsx"));
}

QString writeBonusListWorkbook(const QString& path, const QString& deptName, const QString& title,
                               const QString& number, const QDate& day, const std::vector<BonusLine>& lines)
{
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("序"), QStringLiteral("部门"), QStringLiteral("岗位"),
                    QStringLiteral("岗位类别"), QStringLiteral("员工类别"), QStringLiteral("工号"),
                    QStringLiteral("姓名"), QStringLiteral("基数"), QStringLiteral("金额"),
                    QStringLiteral("签名")});
    int n = 0;
    for (const BonusLine& l : lines)
        rows.push_back({QString::number(++n), l.deptText, l.postText, l.categoryText, l.employeeCategory,
                        l.staffNo, l.name, l.base ? l.base->toString(2) : QString(),
                        l.amount ? l.amount->toString(2) : QString(), QString()});
    rows.push_back({QString(), QStringLiteral("制单人：")});
    ExportTable table;
    table.rows = static_cast<int>(rows.size());
    for (int c = 0; c < 10; ++c)
        table.columns.push_back({c == 0 ? 500 : 1500, c == 7 || c == 8 ? kRight : kLeft});
    table.text = [&rows](int r, int c) { return sheetOf(rows, r, c); };
    return writeGridWorksheet({path, QStringLiteral("清单"), deptName + QLatin1Char(' ') + title,
                               QStringLiteral("No. ") + number, day},
                              table);
}

QString writeTemplateWorkbook(Db& db, const QString& path, const QStringList& deptCodes, const QDate& day)
{
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("模板名称"), QStringLiteral("部门"), QStringLiteral("岗位"),
                    QStringLiteral("岗位类别"), QStringLiteral("员工类别"), QStringLiteral("工号"),
                    QStringLiteral("姓名"), QStringLiteral("基数")});
    QString lastName, lastDept;
    for (const QString& code : deptCodes) {
        Query r(db, QStringLiteral("SELECT 模板名称, 模板 FROM 奖金基数模板 WHERE 部门 = ? ORDER BY ID"),
                {code});
        while (r.next()) {
            QByteArray bytes = r.value(1).toByteArray();
            if (bytes.size() <= 1)
                continue; // an empty template takes no row
            bytes.chop(1);
            const TemplateContent content = parseTemplate(bytes);
            if (content.rows.empty())
                continue;
            if (r.str(0) != lastName)
                lastDept.clear();
            for (const TemplateRow& t : content.rows) {
                QStringList row{r.str(0) != lastName ? r.str(0) : QString(),
                                t[0] != lastDept ? t[0] : QString()};
                row << t.mid(1, 6);
                lastName = r.str(0);
                lastDept = t[0];
                rows.push_back(row);
            }
        }
    }
    ExportTable table;
    table.rows = static_cast<int>(rows.size());
    for (int w : {35, 22, 19, 20, 24, 10, 10, 10})
        table.columns.push_back({w * 120, kLeft});
    table.columns[7].alignment = kRight;
    table.text = [&rows](int r, int c) { return sheetOf(rows, r, c); };
    return writeGridWorksheet(
        {path, QStringLiteral("基数表"), QStringLiteral("奖金补贴发放基数"), QString(), day}, table);
}

} // namespace q
