/*
 * Lays out two workbooks, a bonus list with a signature column and a table of the templates of
 * given departments, and passes them to output::writeCellWorksheet, whose result is returned
 * unchanged. Cells, widths and merges are collected in a SheetLayout, with rows and columns
 * counted from 0. A cell refers to its style by position, so each local Style enum must keep the
 * order of the styles list beside it. Templates are read from the table and parsed in memory,
 * without the local files.
 */
#include "payroll/bonus/BonusWorkbooks.h"

#include "output/ExcelExport.h"
#include "payroll/bonus/BonusTemplates.h"

#include <QDir>
#include <QStandardPaths>

namespace q::payroll {

namespace {

const QString kFont = QStringLiteral("微软雅黑");

output::SheetStyle style(double size, output::SheetStyle::Align horizontal, bool border, const QString& numberFormat = {},
                 bool verticalCenter = false)
{
    output::SheetStyle s;
    s.font = kFont;
    s.size = size;
    s.horizontal = horizontal;
    s.border = border;
    s.numberFormat = numberFormat;
    s.verticalCenter = verticalCenter;
    return s;
}

// A grid's text as if typed into a cell: a number when the cell's format takes it as one.
QVariant typed(const QString& text, bool asNumber)
{
    double v = 0;
    // An empty text gives a null value, so the cell carries its style but no content.
    if (text.isEmpty())
        return {};
    // A text that exportNumber rejects stays text even in a number column.
    if (asNumber && output::exportNumber(text, &v))
        return v;
    return text;
}

} // namespace

// Replaces unusable characters where a template name would be refused, so "A/B" becomes "A_B".
// Different titles can therefore share one path: "A:B" gives the same file.
QString bonusListWorkbookPath(const QString& title)
{
    QString name = title.trimmed();
    for (QChar& c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // An empty title becomes "_", and one that starts with a dot gets "_" in front.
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
    // Sheet rows from 0: the title, the number and the date, the headings, the people (each a
    // grid row), the preparer's line; columns A to I the grid's, J the signature.
    enum Style { Title, SecondRow, Day, Heading, Text, Amount, Signature, Preparer };
    output::SheetLayout sheet;
    sheet.path = path;
    sheet.sheetName = QStringLiteral("清单");
    sheet.styles = {style(18, output::SheetStyle::Center, false),
                    style(12, output::SheetStyle::Center, false),
                    style(12, output::SheetStyle::Center, false, QStringLiteral("yyyy-mm-dd")),
                    style(10.5, output::SheetStyle::Center, true),
                    style(10.5, output::SheetStyle::General, true, QString::fromLatin1(output::kExportTextFormat)),
                    style(10.5, output::SheetStyle::General, true, QStringLiteral("0.00")),
                    style(10.5, output::SheetStyle::General, true),
                    style(11, output::SheetStyle::General, false)};
    constexpr int kColumns = 10;
    for (int c = 0; c < kColumns; ++c)
        sheet.columnWidths.push_back({c, c == 0 ? 5.0 : 15.0});
    const auto put = [&](int row, int col, const QVariant& v, int st) {
        sheet.cells.push_back({row, col, v, st});
    };

    put(0, 0, deptName + QLatin1Char(' ') + title, Title);
    // A merge is given as first row, first column, last row, last column: this one spans A to J of
    // the title row.
    sheet.merges.push_back({0, 0, 0, kColumns - 1});
    put(1, 0, QStringLiteral("No. ") + number, SecondRow);
    for (int c = 2; c < 8; ++c)
        put(1, c, {}, SecondRow);
    put(1, 8, day, Day);
    sheet.merges.push_back({1, 0, 1, 1});
    sheet.merges.push_back({1, 8, 1, 9});
    const QStringList headings = {QStringLiteral("序"),       QStringLiteral("部门"),
                                  QStringLiteral("岗位"),     QStringLiteral("岗位类别"),
                                  QStringLiteral("员工类别"), QStringLiteral("工号"),
                                  QStringLiteral("姓名"),     QStringLiteral("基数"),
                                  QStringLiteral("金额"),     QStringLiteral("签名")};
    for (int c = 0; c < kColumns; ++c)
        put(2, c, headings[c], Heading);
    int row = 3;
    for (const BonusLine& l : lines) {
        // The first person is on sheet row 3, so row - 2 numbers the people from 1. A base or
        // amount that isn't set becomes an empty string and so a blank cell, not 0.00.
        const QStringList cells = {QString::number(row - 2),
                                   l.deptText,
                                   l.postText,
                                   l.categoryText,
                                   l.employeeCategory,
                                   l.staffNo,
                                   l.name,
                                   l.base ? l.base->toString(2) : QString(),
                                   l.amount ? l.amount->toString(2) : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            // 基数 and 金额, right-aligned in the grid, are numbers; every other cell stays text.
            const bool amount = c == 7 || c == 8;
            put(row, c, typed(cells[c], amount), amount ? Amount : Text);
        }
        // The nine values above fill columns 0 to 8; the signature column is added by itself,
        // empty but bordered.
        put(row, 9, {}, Signature);
        ++row;
    }
    // `row` now points just below the last person, or at row 3 when the list is empty.
    for (int c = 0; c < kColumns; ++c)
        put(row, c, c == 1 ? QVariant(QStringLiteral("制单人：")) : QVariant(), Preparer);
    return output::writeCellWorksheet(sheet);
}

QString writeTemplateWorkbook(Db& db, const QString& path, const QStringList& deptCodes)
{
    enum Style { Heading, Cell, TextCell };
    output::SheetLayout sheet;
    sheet.path = path;
    sheet.sheetName = QStringLiteral("基数表");
    sheet.styles = {style(9, output::SheetStyle::Center, true, QString(), true), style(9, output::SheetStyle::General, true),
                    style(9, output::SheetStyle::General, true, QString::fromLatin1(output::kExportTextFormat))};
    constexpr int kColumns = 8;
    const double widths[] = {35, 22, 19, 20, 24};
    for (int c = 0; c < 5; ++c)
        sheet.columnWidths.push_back({c, widths[c]});
    const QStringList headings = {QStringLiteral("模板名称"), QStringLiteral("部门"),
                                  QStringLiteral("岗位"),     QStringLiteral("岗位类别"),
                                  QStringLiteral("员工类别"), QStringLiteral("工号"),
                                  QStringLiteral("姓名"),     QStringLiteral("基数")};
    for (int c = 0; c < kColumns; ++c)
        sheet.cells.push_back({0, c, headings[c], Heading});

    // Sheet rows from 0: r the next person's row, a the first row of the template block, b the
    // first row of the department run. The last name and department carry over from one
    // department to the next, so that a run of one name is one block.
    int r = 1, a = 1, b = 1;
    QString lastName, lastDept;
    // Closes a block that ends at row r - 1, so it must run before r moves past the next block's
    // first row. With first = 1 and r = 4 it merges rows 1 to 3; a block of one row needs no merge
    // and is skipped.
    const auto mergeDown = [&](int col, int first) {
        if (r - 1 > first)
            sheet.merges.push_back({first, col, r - 1, col});
    };
    for (const QString& code : deptCodes) {
        Query q(db, QStringLiteral("SELECT 模板名称, 模板 FROM 奖金基数模板 WHERE 部门 = ? ORDER BY ID"),
                {code});
        while (q.next()) {
            QByteArray bytes = q.value(1).toByteArray();
            // A length of 1 is the closing byte 0 alone.
            if (bytes.size() <= 1)
                continue; // an empty template takes no row
            bytes.chop(1);
            const TemplateContent content = parseTemplate(bytes);
            if (content.rows.empty())
                continue; // nor one without people
            const QString name = q.str(0);
            if (name != lastName) {
                // Both runs are closed before a and b move on. If a first template fills rows 1
                // and 2 and a new name follows, r is 3: rows 1 to 2 are merged in the name column,
                // likewise for the department if it didn't change, and a and b become 3.
                mergeDown(0, a);
                mergeDown(1, b);
                // Forgetting the department makes the new template write its own department cell,
                // so that no department merge crosses from one template name into the next.
                lastDept.clear();
                sheet.cells.push_back({r, 0, typed(name, true), Cell});
                lastName = name;
                a = b = r;
            }
            for (const TemplateRow& t : content.rows) {
                // A department run ends where the text differs from the row above, so the same
                // department further down starts a new block.
                if (t[0] != lastDept) {
                    mergeDown(1, b);
                    sheet.cells.push_back({r, 1, typed(t[0], true), Cell});
                    lastDept = t[0];
                    b = r;
                } else {
                    sheet.cells.push_back({r, 1, {}, Cell});
                }
                // Row a already has its name cell; the rows below it get an empty bordered one,
                // which the merge later covers.
                if (r != a)
                    sheet.cells.push_back({r, 0, {}, Cell});
                // Sheet column 0 holds the template name, so column c shows template cell c - 1.
                // Column 5 is t[4], the staff number, which stays text so that leading zeros
                // survive.
                for (int c = 2; c < kColumns; ++c)
                    sheet.cells.push_back({r, c, typed(t[c - 1], c != 5), c == 5 ? TextCell : Cell});
                ++r;
            }
        }
    }
    // The last blocks are still open when the loops end, as only a change of name or department
    // closes one. Without any people r, a and b are all 1 and nothing is merged.
    mergeDown(0, a);
    mergeDown(1, b);
    // The table ends with one empty bordered row.
    for (int c = 0; c < kColumns; ++c)
        sheet.cells.push_back({r, c, {}, Cell});
    return output::writeCellWorksheet(sheet);
}

} // namespace q::payroll
