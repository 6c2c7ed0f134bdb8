/*
 * Lets the user pick a workbook path, a title, a sheet name and the columns of a grid, then writes
 * that grid to the workbook. ExportGridToExcel fetches the shared window in g_window, and Config
 * copies the source headings into Grid1 with a mark under them. Clicks set and clear the marks,
 * and To_Execl exports the marked columns, reading their text from the source grid; the column
 * numbers of Grid1 and the source must therefore agree. A successful export stores its folder in
 * the settings for the next path and closes the window.
 */
#include "output/ToExcelWindow.h"

#include "core/Settings.h"
#include "output/ExcelExport.h"
#include "ui/Desktop.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/MdiChild.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>

namespace q::output {

namespace {

// The window now open, or null. The window deletes itself on close, but that deletion can come
// later than the close, so closeEvent and done clear this pointer themselves; otherwise instance()
// could hand out a window that is on its way out.
QPointer<frmToExcel> g_window;
frmToExcel::FileChooser g_chooser;

const QColor kBackColor(182, 194, 211);
const QString kMark = QStringLiteral("√");
// The folder of the last workbook written, kept in the user's settings.
const QString kFolderSection = QStringLiteral("Export");
const QString kFolderKey = QStringLiteral("Folder");

// Returns an empty string when nothing is stored or when the stored folder no longer exists, so
// callers need to test only for empty.
QString rememberedFolder()
{
    const QString folder = Settings::get(kFolderSection, kFolderKey);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// A path box that names a folder (or nothing) names no workbook yet.
bool namesNoFile(const QString& path)
{
    // "D:/out/" counts as a folder even if it does not exist, while "D:/out" does so only when
    // that directory is there; otherwise it is taken as a workbook name. The test looks for a
    // forward slash, so native separators must be converted first.
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir();
}

QString chooseWithDialog(QWidget* parent, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    // Any name may be chosen: an existing workbook gets the sheet added, a new name a new workbook.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Form_Load runs once per window, so a path already typed survives further calls while the window
// stays open.
frmToExcel* frmToExcel::instance()
{
    if (!g_window) {
        QMdiArea* host = WindowRegistry::instance().host();
        g_window = new frmToExcel(host ? host->window() : nullptr);
        g_window->Form_Load();
    }
    return g_window;
}

frmToExcel* frmToExcel::loadedInstance()
{
    return g_window;
}

void frmToExcel::setFileChooser(FileChooser chooser)
{
    g_chooser = std::move(chooser);
}

frmToExcel::frmToExcel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmToExcel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setModal(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackColor);
    setPalette(pal);
    setAutoFillBackground(true);
    resizeTwips(this, 5070, 3795);
    setFixedSize(size());

    using namespace kit;
    Text1[0] = textBox(this, "Text1(0)", 150, 300, 4755);
    Label1[0] = label(this, QStringLiteral("Excel文件路径和名称"), 150, 15, 1710, "Label1(0)");
    Text1[1] = textBox(this, "Text1(1)", 1110, 630, 3795);
    Label1[1] = captioned(this, QStringLiteral("文档标题"), Text1[1], 150, "Label1(1)");
    Text1[2] = textBox(this, "Text1(2)", 1110, 975, 3795);
    Label1[2] = captioned(this, QStringLiteral("工作表名称"), Text1[2], 150, "Label1(2)");

    // The folder button sits inside the right end of the path box.
    Command1 = placed<QPushButton>(this, "Command1", 4620, 330, 255, 255);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    overlay(Command1);
    Command1->raise();

    Check1 = checkBox(this, "Check1", QStringLiteral("输出时启动Microsoft Excel程序"), 150, 1380);
    Check1->setChecked(true);
    Check1->setPalette(pal);
    Check1->setAutoFillBackground(true);

    // The outline drawn around the column picker.
    Shape1 = placed<QFrame>(this, "Shape1", 60, 1755, 4965, 855);
    Shape1->setFrameShape(QFrame::Box);
    overlay(Shape1);

    Grid1 = grid(this, "Grid1", 90, 1785, 4905, 795, QString());
    Grid1->setFont(QFont(QStringLiteral("宋体"), 9));
    Grid1->setCols(0);
    // Row 0 holds the headings and row 1 the marks. There are no columns until Config copies them
    // from a source grid.
    Grid1->setRows(2);
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(0);
    // A click on a heading does not move the current cell by itself: the column clicked is
    // made current, so the mark of that column changes.
    auto toClicked = [this](int c) {
        if (c >= 0 && c < Grid1->cols() && c != Grid1->col())
            Grid1->setCol(c);
    };
    // Grid1_Click and Grid1_DblClick take the column from Grid1->col(), so it must be made current
    // before they run. The row is ignored: a click on the heading works like one on the mark.
    on(Grid1, &FlexGrid::cellClicked, this, [this, toClicked](int, int c) {
        toClicked(c);
        Grid1_Click();
    });
    on(Grid1, &FlexGrid::cellDoubleClicked, this, [this, toClicked](int, int c) {
        toClicked(c);
        Grid1_DblClick();
    });

    Command2 = button(this, "Command2", QStringLiteral("确定"), 2310, 2730, 1185, 645);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Command3 = button(this, "Command3", QStringLiteral("退出"), 3570, 2730, 1185, 645);
    Command3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    on(Command1, &QPushButton::clicked, this, &frmToExcel::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frmToExcel::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frmToExcel::Command3_Click);

    StatusBar1 = hintStatusBar(this, QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"));
}

// The closing slash makes namesNoFile see a folder that still lacks a file name, so confirming at
// once asks for one. With no remembered folder the box stays empty.
void frmToExcel::Form_Load()
{
    CenterInMdi(this);
    // The path box starts in the folder of the last export.
    if (const QString folder = rememberedFolder(); !folder.isEmpty())
        Text1[0]->setText(QDir::toNativeSeparators(QDir(folder).absolutePath() + QLatin1Char('/')));
}

void frmToExcel::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    // A refused close leaves the window registered, as it is still in use.
    if (e->isAccepted() && g_window == this)
        g_window = nullptr;
}

// Esc ends a dialog through here without a close event, so the pointer has to be cleared in this
// place too. It is cleared before the base call, so that whatever reacts to the dialog finishing
// no longer finds this window.
void frmToExcel::done(int r)
{
    if (g_window == this)
        g_window = nullptr;
    QDialog::done(r);
}

void frmToExcel::Config(FlexGrid* grid, const QString& sheetName, const QString& title)
{
    if (!grid) {
        Messages::info(QStringLiteral("91 对象变量或 With 块变量未设置"), Messages::executableName());
        return;
    }
    // Command2_Click later exports from this grid; Grid1 holds only headings and marks, not the
    // data.
    source_ = grid;
    const int n = grid->cols();
    Grid1->setRedraw(false);
    Grid1->setCols(n);
    Grid1->clearAll();
    for (int c = 0; c < n; ++c) {
        Grid1->setTextMatrix(0, c, grid->textMatrix(0, c));
        Grid1->setFixedAlignment(c, grid->fixedAlignment(c));
        Grid1->setColAlignment(c, flexAlignGeneral);
        Grid1->setTextMatrix(1, c, kMark);
        Grid1->setColWidth(c, grid->colWidth(c));
    }
    // With two heading rows the texts are joined: "数量" over "合计" becomes "数量(合计)". Equal texts,
    // compared without outer spaces, stay single, so "日期" over "日期" is not doubled.
    if (grid->fixedRows() == 2) {
        for (int c = 0; c < n; ++c) {
            const QString heading = Grid1->textMatrix(0, c);
            const QString second = grid->textMatrix(1, c);
            if (second.trimmed() != heading.trimmed())
                Grid1->setTextMatrix(0, c, heading + QLatin1Char('(') + second + QLatin1Char(')'));
        }
    }
    AutoFitColumns(Grid1, this);
    // A column with no heading is hidden and loses its mark, so To_Execl leaves it out. This comes
    // after the fitting, so that the zero width is the last one set.
    for (int c = 0; c < n; ++c) {
        if (Grid1->textMatrix(0, c).isEmpty()) {
            Grid1->setColWidth(c, 0);
            Grid1->setTextMatrix(1, c, QString());
        }
    }
    Grid1->setRedraw(true);
    Text1[1]->setText(title);
    Text1[2]->setText(sheetName);
}

bool frmToExcel::To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName)
{
    error_.clear();
    const QString typed = QDir::fromNativeSeparators(Text1[0]->text().trimmed());
    if (namesNoFile(typed)) {
        Messages::plain(QStringLiteral("请确定输出的文件名"), Messages::executableName());
        return false;
    }
    // The box shows the name the workbook is saved under.
    const QString path = exportWorkbookPath(typed);
    if (path != typed)
        Text1[0]->setText(QDir::toNativeSeparators(path));
    if (!grid) {
        error_ = QStringLiteral("要输出的表格已经关闭");
        return false;
    }
    ExportTable table;
    table.rows = grid->rows();
    table.fixedRows = grid->fixedRows();
    std::vector<int> sourceColumns;
    // The source grid may have changed its column count since Config, so only columns present in
    // both grids are looked at: 12 here and 10 there gives 10.
    const int n = std::min(Grid1->cols(), grid->cols());
    for (int c = 0; c < n; ++c) {
        if (Grid1->textMatrix(1, c).isEmpty())
            continue;
        // Maps an export column to its source column. With marks on columns 0, 2 and 3 the list is
        // {0, 2, 3}, and export column 1 reads source column 2.
        sourceColumns.push_back(c);
        table.columns.push_back({grid->colWidth(c), grid->colAlignment(c)});
    }
    // The list is captured by reference, so `table` must not be used beyond this function. Text
    // comes from the source grid, so the joined headings of Grid1 do not reach the workbook.
    table.text = [grid, &sourceColumns](int r, int j) {
        return grid->textMatrix(r, sourceColumns[static_cast<size_t>(j)]);
    };
    const ExportTarget target{path, sheetName, title, tag_, QDate::currentDate()};
    // An empty result means success; other text is the reason that Command2_Click shows.
    error_ = writeGridWorksheet(target, table);
    if (!error_.isEmpty())
        return false;
    const QFileInfo written(path);
    Settings::set(kFolderSection, kFolderKey, written.absolutePath());
    // A workbook that cannot be opened brings only a notice. The file is written by then, so the
    // export still counts as successful and the window closes.
    if (Check1->isChecked() && !Desktop::open(written.absoluteFilePath()))
        Messages::info(QStringLiteral("工作簿已保存，但没有找到能打开它的程序：") +
                       QDir::toNativeSeparators(written.absoluteFilePath()));
    return true;
}

void frmToExcel::Command1_Click()
{
    const QString filter = QStringLiteral("Excel Flie *.xlsx (*.xlsx);;All flie *.* (*)");
    // The chooser opens in the folder the path box names, else in the last export's folder,
    // else in the user's documents.
    QString folder = QFileInfo(QDir::fromNativeSeparators(Text1[0]->text().trimmed())).absolutePath();
    // "D:/out/a.xlsx" and "D:/out/" both give "D:/out", whereas "D:/out" without the slash gives
    // its parent "D:/".
    if (Text1[0]->text().trimmed().isEmpty() || !QFileInfo(folder).isDir())
        folder = rememberedFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen =
        g_chooser ? g_chooser(this, folder, filter) : chooseWithDialog(this, folder, filter);
    // An empty answer means the choice was cancelled, and the box keeps its text.
    if (!chosen.isEmpty())
        Text1[0]->setText(QDir::toNativeSeparators(chosen));
}

void frmToExcel::Command2_Click()
{
    if (Text1[2]->text().isEmpty() || Text1[1]->text().isEmpty()) {
        Messages::plain(QStringLiteral("请输入标题内容"));
        return;
    }
    // To_Execl takes the title before the sheet name, the reverse of Config: Text1[1] is the title
    // and Text1[2] the sheet name. On failure the window stays open with its entries, ready for
    // another try.
    if (To_Execl(source_, Text1[1]->text(), Text1[2]->text())) {
        close();
        return;
    }
    Messages::info(QStringLiteral("输出到Execl失败: ") + error_);
}

void frmToExcel::Command3_Click()
{
    close();
}

// A click sets the mark and never toggles it; clearing is left to the double click.
void frmToExcel::Grid1_Click()
{
    const int c = Grid1->col();
    if (c < 0 || c >= Grid1->cols())
        return;
    Grid1->setTextMatrix(1, c, kMark);
    Grid1->setColAlignment(c, flexAlignCenterCenter);
}

void frmToExcel::Grid1_DblClick()
{
    const int c = Grid1->col();
    if (c < 0 || c >= Grid1->cols())
        return;
    // Empty text is what To_Execl tests for, so the column is skipped but stays visible and can be
    // marked again.
    Grid1->setTextMatrix(1, c, QString());
}

frmToExcel* ExportGridToExcel(FlexGrid* grid, const QString& sheetName, const QString& title,
                              const std::optional<QString>& subtitle, bool modal)
{
    frmToExcel* w = frmToExcel::instance();
    // Without a subtitle the tag is left alone, so a window that is already open keeps the one it
    // had.
    if (subtitle)
        w->setTag(*subtitle);
    w->Config(grid, sheetName, title);
    if (modal) {
        w->exec();
        // The window deletes itself when the modal run ends, so `w` must not be used after exec().
        // The pointer is looked up again and is null unless a window is open.
        return frmToExcel::loadedInstance();
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace q::output
