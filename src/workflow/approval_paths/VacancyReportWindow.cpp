/*
 * Lists the vacant steps of the ticked approval kinds in a grid and writes that list to a
 * workbook. onLoad fills the tick list, Command2_Click turns the ticks into codes, runs the report
 * and puts its rows into rows_. The export reads those rows back out of the model instead of
 * querying again, so it holds what the last run found, and it does nothing before a run has given
 * rows. highlighted_ is a grid row counted from 1, shared by the click handler and the model's
 * colour function.
 */
#include "workflow/approval_paths/VacancyReportWindow.h"

#include "core/Db.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/VacancyWindowBits.h"
#include "workflow/approval_paths/VacancyWorkbook.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

namespace q::workflow {

using vacancy::VacantStep;

namespace {

const QString kTitle = QStringLiteral("系统提示");
// Ten columns, the last with an empty heading. It serves both the grid and the workbook's heading
// line, so a change here shows in both.
const QString kGridFormat = QStringLiteral(
    "^序 |<审批类别 |<审批内容 |<审批环节序号 |<审批部门 |<审批岗位 |<审批人 |<离岗日期  |<离岗说明 |");
// Design places in twips.
constexpr int kReportListPane = 3825;
constexpr int kReportButtonBar = 690;
constexpr int kReportGridTop = 480;

// One chooser for all windows of this class. While it is empty, the export asks with the file
// dialog.
frm审批环节变动统计表::FileChooser g_chooser;

// Gives an empty string when the user cancels, which the export then reports as a cancelled one.
QString chooseWithDialog(QWidget* parent, const QString& proposed, const QString& filter)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The window asks itself, about the file the chosen name stands for.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The label is resized after the font is set, because layoutControls centres the heading by its
// width.
void titleFont(QLabel* l, const QColor& color)
{
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(10.5);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->adjustSize();
}

} // namespace

// Replaces the chooser for open windows as well as later ones; an empty one brings the dialog
// back.
void frm审批环节变动统计表::setFileChooser(FileChooser chooser)
{
    g_chooser = std::move(chooser);
}

frm审批环节变动统计表::frm审批环节变动统计表(QWidget* parent) : MdiChild(ids::frm审批环节变动统计表, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("审批环节变动统计表"));
    setFailureReport(this,
                     {.title = kTitle, .text = QStringLiteral("错误号: {number} 错误描述: {description}")});
    resizeTwips(this, 15000, 9000);

    Picture1 = panel(this, "Picture1", 0, 0, 15000, vacancy::kTitleBandTwips);
    vacancy::paintBand(Picture1);
    Label1 = label(Picture1, QStringLiteral("审批环节变动统计表"), 465, 120, 0, "Label1");
    titleFont(Label1, QColor(128, 0, 0));

    Picture2 = panel(this, "Picture2", 0, vacancy::kTitleBandTwips, kReportListPane, 7800);
    vacancy::paintBand(Picture2);
    Label3 = label(Picture2, QStringLiteral("请勾选审批类别"), 285, 150, 0, "Label3");
    Check1 = checkBox(Picture2, "Check1", QStringLiteral("全选"), 3000, 120, 735);
    List1 = placed<QListWidget>(Picture2, "List1", 150, 450, 3615, 7000);

    Picture3 = panel(this, "Picture3", kReportListPane, vacancy::kTitleBandTwips, 11145, 7000);
    Label2 = label(Picture3, QStringLiteral("审批环节变动统计表"), 4000, 120, 0, "Label2");
    titleFont(Label2, QColor(0, 0, 192));
    MSFlexGrid1 = grid(Picture3, "MSFlexGrid1", 45, kReportGridTop, 10950, 6400, kGridFormat,
                       {500, 2400, 3000, 1400, 3000, 3000, 1400, 2000, 2800, 0});
    // Names the chosen kinds the report could not cover.
    Label4 = redLabel(Picture3, QString(), 45, 6900, 0, "Label4");
    Label4->hide();

    Picture4 = panel(this, "Picture4", kReportListPane, 7570, 11145, kReportButtonBar);
    vacancy::paintBand(Picture4);
    Command2 = button(Picture4, "Command2", QStringLiteral("开始统计"), 3090, 150, 1230, 345);
    Command3 = button(Picture4, "Command3", QStringLiteral("导出Excel"), 5070, 150, 1230, 345);
    Command1 = button(Picture4, "Command1", QStringLiteral("退出"), 6825, 150, 1230, 345);
    // Shown only while a workbook is written, over the hidden buttons.
    ProgressBar1 = placed<QProgressBar>(Picture4, "ProgressBar1", 30, 255, 11085, 255);
    ProgressBar1->setTextVisible(false);
    overlay(ProgressBar1);
    ProgressBar1->hide();

    StatusBar1 = vacancy::operatorNameStatusBar(this);

    // The report's rows; the highlighted row shows light grey from its kind on.
    using Rows = GridRows<VacantStep>;
    // Makes a model column from a text function and adds the highlight. Model rows count from 0
    // and highlighted_ from 1, so highlighted_ 1 shades model row 0, and 0 shades none.
    auto shown = [this](std::function<QString(const VacantStep&)> f) -> Rows::Column {
        return [this, f = std::move(f)](const VacantStep& s, int r, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return f(s);
            if (role == Qt::BackgroundRole && r + 1 == highlighted_)
                return vacancy::kHighlightColor;
            return {};
        };
    };
    // The order follows kGridFormat. These texts also go into the workbook, so a change to one
    // alters the export too. The approver column shows the unheldText of the post, as the report
    // holds no holder to name.
    rows_ = new Rows(
        {Rows::number(), shown([](const VacantStep& s) { return s.kindText; }),
         shown([](const VacantStep& s) { return s.ownerName; }),
         shown([](const VacantStep& s) { return QString::number(s.step); }),
         shown([](const VacantStep& s) { return s.deptName; }),
         shown([](const VacantStep& s) { return s.postName; }),
         shown([](const VacantStep& s) { return vacancy::unheldText(s.post); }), shown([](const VacantStep& s) {
             return s.leaveDate.isValid() ? s.leaveDate.toString(QStringLiteral("yyyy-MM-dd")) : QString();
         }),
         shown([](const VacantStep& s) { return s.leaveNote; }),
         shown([](const VacantStep&) { return QString(); })},
        this);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    // Repeated kind texts, and repeated owners, show as one cell. Free merging: restricted
    // merging would also compare the row numbers on the left and never merge.
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    MSFlexGrid1->setMergeCol(1, true);
    MSFlexGrid1->setMergeCol(2, true);
    MSFlexGrid1->setSourceModel(rows_);

    // clicked comes from the user's action alone; setting the box from code would not pass through
    // here.
    on(Check1, &QCheckBox::clicked, this, &frm审批环节变动统计表::Check1_Click);
    on(Command2, &QPushButton::clicked, this, &frm审批环节变动统计表::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm审批环节变动统计表::Command3_Click);
    on(Command1, &QPushButton::clicked, this, [this] { unload(); });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid1_Click(row); });
    layoutControls();
}

void frm审批环节变动统计表::onLoad()
{
    setOpensMaximised(true);
    List1->clear();
    // List row i stands for kind i. Command2_Click finds the codes by that position, so the
    // entries must not be sorted or filtered.
    for (const vacancy::ApprovalKind& k : vacancy::approvalKinds()) {
        auto* item = new QListWidgetItem(vacancy::kindListItem(k), List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    List1->setCurrentRow(0);
}

// The copying goes one way: ticking a single kind leaves this box as it is.
void frm审批环节变动统计表::Check1_Click()
{
    const Qt::CheckState state = Check1->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setCheckState(state);
}

void frm审批环节变动统计表::Command2_Click()
{
    WaitCursor wait;
    rows_->reset({});
    // The old number belonged to the rows just removed and would shade an unrelated row of the new
    // report.
    highlighted_ = 0;
    Label4->hide();
    QStringList codes;
    const auto& kinds = vacancy::approvalKinds();
    // Bounded by both lengths, since the list row is used as an index into the kinds.
    for (int i = 0; i < List1->count() && i < static_cast<int>(kinds.size()); ++i)
        if (List1->item(i)->checkState() == Qt::Checked)
            codes << kinds[static_cast<size_t>(i)].code;
    // The earlier report is already gone at this point, so a run without ticks ends with an empty
    // grid.
    if (codes.isEmpty()) {
        Messages::info(QStringLiteral("请勾选要统计的审批类别！"), kTitle);
        return;
    }
    const vacancy::VacancyReport report = vacancy::runVacancyReport(Db::shared(), codes);
    rows_->reset(report.rows);
    // An empty note hides the label. Its size and visibility must be settled before
    // layoutControls, which takes the note's height off the grid.
    Label4->setText(vacancy::skippedKindsNote(report.skippedKinds));
    Label4->adjustSize();
    Label4->setVisible(!Label4->text().isEmpty());
    layoutControls();
}

void frm审批环节变动统计表::MSFlexGrid1_Click(int row)
{
    Q_UNUSED(row);
    // Uses the grid's current row; the heading row 0 and rows past the report are turned away.
    const int r = MSFlexGrid1->row();
    if (rows_->size() == 0 || r < 1 || r > rows_->size())
        return;
    const int before = highlighted_;
    // Changed before the rows are redrawn, because the colour function compares against it. From
    // row 4 to row 1, model rows 3 and 0 are redrawn.
    highlighted_ = r;
    auto repaint = [](VacantStep&) {};
    if (before >= 1 && before <= rows_->size())
        rows_->change(before - 1, repaint);
    rows_->change(r - 1, repaint);
}

void frm审批环节变动统计表::showButtons(bool shown)
{
    for (QPushButton* b : {Command1, Command2, Command3})
        b->setVisible(shown);
}

void frm审批环节变动统计表::Command3_Click()
{
    if (rows_->size() == 0)
        return;
    showButtons(false);
    // Brings the buttons back on each way out: a cancelled choice, a refused replacement, a
    // finished export or an exception.
    const auto restore = qScopeGuard([this] {
        ProgressBar1->hide();
        showButtons(true);
    });
    const QString proposed = vacancy::proposedWorkbookName(QDate::currentDate());
    const QString filter = QStringLiteral("电子表 (*.xls *.xlsx)");
    const QString chosen =
        g_chooser ? g_chooser(this, proposed, filter) : chooseWithDialog(this, proposed, filter);
    // The question about replacing is asked for this derived path and not for the name as chosen,
    // because this is the file that gets written.
    const QString path = vacancy::vacancyWorkbookPath(chosen);
    if (path.isEmpty()) {
        Messages::info(QStringLiteral("您取消了导出操作！"), kTitle);
        return;
    }
    if (QFileInfo::exists(path) &&
        !Messages::ask(QStringLiteral("文件“%1”已存在，是否替换？").arg(QDir::toNativeSeparators(path)),
                       kTitle))
        return;
    exportWorkbook(path);
}

// Copies widths, headings and rows into a plain GridCopy, then has the workbook written from it.
void frm审批环节变动统计表::exportWorkbook(const QString& path)
{
    // Every column but the last, which holds nothing.
    const int columns = MSFlexGrid1->cols() - 1;
    vacancy::GridCopy grid;
    for (int c = 0; c < columns; ++c)
        grid.widthsTwips.push_back(MSFlexGrid1->colWidth(c));
    ProgressBar1->setRange(0, rows_->size());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The grid's headings, then the report's rows as its model gives them.
    grid.rows.push_back(formatHeadings(kGridFormat).mid(0, columns));
    for (int r = 0; r < rows_->size(); ++r) {
        QStringList row;
        // The model gives each row its full texts, so a kind or owner the grid merges into one
        // cell is repeated in every row handed over.
        for (int c = 0; c < columns; ++c)
            row << rows_->data(rows_->index(r, c), Qt::DisplayRole).toString();
        grid.rows.push_back(row);
        // Counts copied rows, so the bar is full before the writing itself begins.
        ProgressBar1->setValue(r + 1);
    }
    // The result is the text of a failure, empty when the workbook was written.
    const QString failed =
        vacancy::writeNewWorkbook(vacancy::reportSheet(path, Label2->text(), QDate::currentDate(), grid));
    if (!failed.isEmpty()) {
        Messages::info(QStringLiteral("错误描述: ") + failed, kTitle);
        return;
    }
    Messages::info(QStringLiteral("审批环节变动统计表导出成功!"), kTitle);
}

void frm审批环节变动统计表::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void frm审批环节变动统计表::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    vacancy::layoutBands(this, StatusBar1,
                         {Picture1, Picture2, List1, Picture3, Picture4, kReportListPane, kReportButtonBar});
    // A visible note costs the grid its own height plus 60 twips. In a pane 7000 high the grid
    // gets 6475 without a note, and 6215 with one of 200.
    const int noteH = Label4->isVisible() ? pxToTwips(Label4->height()) + 60 : 0;
    const int gridH = pxToTwips(Picture3->height()) - kReportGridTop - 45 - noteH;
    const int gridW = pxToTwips(Picture3->width()) - 2 * 45 - 90;
    if (gridH > 0 && gridW > 0)
        placeTwips(MSFlexGrid1, 45, kReportGridTop, gridW, gridH);
    // Placed from the grid's actual lower edge, so it must follow the grid's placing.
    Label4->move(twipsToPx(45), MSFlexGrid1->y() + MSFlexGrid1->height() + twipsToPx(30));
    Label2->move((Picture3->width() - Label2->width()) / 2, Label2->y());
    // Keeps 3090 twips free on the right, as much as the first button has on its left. A bar of
    // 11145 gives 6825, the design place.
    if (const int left = pxToTwips(Picture4->width()) - 3090 - 1230; left > 0)
        Command1->move(twipsToPx(left), Command1->y());
    // Leaves 30 twips on either side of the bar.
    if (const int barW = pxToTwips(Picture4->width()) - 60; barW > 0)
        ProgressBar1->setGeometry(twipsToPx(30), ProgressBar1->y(), twipsToPx(barW), ProgressBar1->height());
}

} // namespace q::workflow
