/*
 * A tree click or a reload lists the chosen department's current posts in a grid, from which posts
 * are added, changed, deleted or revoked; the rules and database writes are left to the posts::
 * functions. The listing is kept in posts_, and each grid row carries its post's ID, which leads a
 * chosen row back to its entry there. The register passes work to the editor dialog through its
 * own fields: PostEditMode, SelectedPostCode and the selected department must be set before the
 * editor loads, as it reads them from its owner. After a successful write the listing is read
 * again, which also clears the row selection.
 */
#include "organisation/PostRegisterWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/PostRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

namespace q::organisation {

namespace {

// The tick marks of the category grid (the pictures Image2 and Image1) are the kit's.
using kit::kTicked;
using kit::kUnticked;

// Besides being shown, this text is how MSFlexGrid2_Click finds the total row, so the row must be
// written with exactly this constant, leading spaces included.
const QString kTotalCaption = QStringLiteral("   合计：");
// TreeView1_NodeClick puts this row below the total. It has a caption of its own so that the
// search for the total row passes it by.
const QString kHeadcountCaption = QStringLiteral("   编制人数：");
// One number column (0), nine shown columns (1 to 9) and four without a title (10 to 13). The
// header text of MSFlexGrid1 must keep the same count, since the widths and the row selection are
// worked out from it.
constexpr int kPostCols = 14;

} // namespace

// ==================================================================== the register

frm部门岗位设置::frm部门岗位设置(QWidget* parent) : MdiChild(ids::frm部门岗位设置, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("部门岗位设置"));
    resizeTwips(this, 13500, 8400);

    TreeView1 = tree(this, "TreeView1", 0, 0, 3000, 7800);

    Picture5 = kit::panel(this, "Picture5", 3030, 0, 10400, 480);
    Label3 = label(Picture5, QStringLiteral("编制人数："), 120, 120, 5000, "Label3");
    Command1 = button(Picture5, "Command1", QStringLiteral("岗位类别统计"), 7400, 60, 1400, 360);
    Command2 = button(Picture5, "Command2", QStringLiteral("岗位统计"), 8900, 60, 1400, 360);

    // The empty titles at the end stand for columns 10 to 13, which MSFlexGridReLoad sets to width
    // 0.
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 3030, 500, 10400, 6700,
             QStringLiteral("^序|<部门类别名称  |<部门名称  |<岗位类别名称  |<岗位名称  |<岗位职责      "
                            "|<设置日期  |<备注 |^主管 |<层次    ||||"));

    Picture3 = kit::panel(this, "Picture3", 6400, 7245, 7000, 450);
    cmdAdd = button(Picture3, "cmdAdd", QStringLiteral("新增"), 0, 30, 1300, 390);
    cmdEdit = button(Picture3, "cmdEdit", QStringLiteral("修改"), 1400, 30, 1300, 390);
    cmdDel = button(Picture3, "cmdDel", QStringLiteral("删除"), 2800, 30, 1300, 390);
    cmdCancel = button(Picture3, "cmdCancel", QStringLiteral("撤消"), 4200, 30, 1300, 390);
    cmdExit = button(Picture3, "cmdExit", QStringLiteral("退出"), 5600, 30, 1300, 390);
    // Enabled by the first click on a post row. A reload does not disable it again, so
    // cmdCancel_Click checks for itself that a row is chosen.
    cmdCancel->setEnabled(false);

    // The two statistics panels lie over the post grid while they are shown, each grid below its
    // panel's title.
    Picture1 = overPanel(this, "Picture1", QStringLiteral("岗位类别统计："), 3060, 530, 5200, 3000, false, 60,
                         "Label2");
    MSFlexGrid2 = grid(Picture1, "MSFlexGrid2", 60, 390, 5080, 2550,
                       QStringLiteral("<序  |^选|<岗位类别                |>设置数量  "));

    Picture4 =
        overPanel(this, "Picture4", QStringLiteral("岗位统计："), 3060, 530, 5200, 3000, false, 60, "Label7");
    MSFlexGrid3 = grid(Picture4, "MSFlexGrid3", 60, 390, 5080, 2550,
                       QStringLiteral("<序  |<岗位名称                |>设置数量  "));

    // The position given here does not matter: layoutControls centres the panel over the post
    // grid.
    Picture2 = overPanel(this, "Picture2", QStringLiteral("岗位撤消"), 0, 0, 5000, 2200, true, 90, "Label4");
    ImageBM_Close = placed<QToolButton>(Picture2, "ImageBM_Close", 4650, 30, 300, 300);
    ImageBM_Close->setText(QStringLiteral("×"));
    // The revocation keeps the moment it is made; the box shows its day.
    DTPicker2 = dateTimeBox(Picture2, "DTPicker2", 1200, 480, 2400, QStringLiteral("yyyy年MM月dd日"));
    captioned(Picture2, QStringLiteral("撤消日期"), DTPicker2, 200, "Label5");
    // The length limit comes from the database column 终止原因, so a longer reason cannot be typed.
    txtCancel_Meno =
        textBox(Picture2, "txtCancel_Meno", 1200, 980, 3500,
                columnLength(Db::shared(), QStringLiteral("岗位信息new"), QStringLiteral("终止原因")));
    captioned(Picture2, QStringLiteral("撤消原因"), txtCancel_Meno, 200, "Label6");
    comCancel_Save = button(Picture2, "comCancel_Save", QStringLiteral("确定"), 3400, 1600, 1200, 390);

    StatusBar1 = operatorStatusBar(this);

    // Handlers connected through on run under the guard, which reports a database failure to the
    // user. They therefore let a DbError pass unless they have a better answer to it.
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm部门岗位设置::TreeView1_NodeClick);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid1_Click(row); });
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { MSFlexGrid1_Scroll(); });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { MSFlexGrid1_Scroll(); });
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm部门岗位设置::MSFlexGrid2_Click);
    on(Command1, &QPushButton::clicked, this, &frm部门岗位设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm部门岗位设置::Command2_Click);
    on(cmdAdd, &QPushButton::clicked, this, &frm部门岗位设置::cmdAdd_Click);
    on(cmdEdit, &QPushButton::clicked, this, &frm部门岗位设置::cmdEdit_Click);
    on(cmdDel, &QPushButton::clicked, this, &frm部门岗位设置::cmdDel_Click);
    on(cmdCancel, &QPushButton::clicked, this, &frm部门岗位设置::cmdCancel_Click);
    on(comCancel_Save, &QPushButton::clicked, this, &frm部门岗位设置::comCancel_Save_Click);
    on(ImageBM_Close, &QToolButton::clicked, this, &frm部门岗位设置::ImageBM_Close_Click);
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    // Has to come last, as it reads and moves controls made above, the status bar among them.
    layoutControls();
}

void frm部门岗位设置::onLoad()
{
    setOpensMaximised(true);
    // Loading is not started by a control's signal, so it sets up its own guard.
    guard(this, [this] {
        setStatusPanelText(StatusBar1, 2, login().OperatorDeptName + QLatin1Char(' '));
        setStatusPanelText(StatusBar1, 4, login().OperatorPostName + QLatin1Char(' '));
        LoadDepartmentTree(*TreeView1, departments_);
        QTreeWidgetItem* first = TreeView1->topLevelItem(0);
        if (first) {
            // Sets by hand what TreeView1_NodeClick sets on a click, before the first listing. An
            // empty tree leaves both fields as they were, and cmdAdd_Click refuses while the code
            // is empty.
            TreeView1->setCurrentItem(first);
            SelectedDeptCode = departmentCodeFromKey(TreeView1->keyOf(first));
            SelectedDeptName = nameOf(first->text(0));
        }
        MSFlexGridReLoad();
        if (first)
            first->setExpanded(true);
    });
}

// Lists the current department again and rebuilds the category count from the database. It
// replaces posts_, so a pointer got from postOfRow before the call must not be used after it.
void frm部门岗位设置::MSFlexGridReLoad()
{
    for (int c = 10; c < kPostCols; ++c)
        MSFlexGrid1->setColWidth(c, 0);
    // Only the header row is kept, so with an empty tree the method ends on an empty grid.
    MSFlexGrid1->setRows(1);
    if (TreeView1->nodeCount() == 0)
        return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    // The listing takes the code from the node's caption, while the editor's saves use
    // SelectedDeptCode, which comes from the node's key. Both must name the same department, or
    // posts would be written to another one than the one shown.
    const QString code = node ? codeOf(node->text(0)) : SelectedDeptCode;

    posts_ = posts::activePosts(code);
    std::vector<QStringList> rows;
    std::vector<qint64> ids;
    for (const posts::PostRow& p : posts_) {
        rows.push_back(posts::registerCells(p));
        ids.push_back(p.id);
    }
    MSFlexGrid1->setRedraw(false);
    // The IDs go in beside the rows in the same order and become each row's rowData, by which
    // postOfRow finds the post.
    kit::appendBandedRows(MSFlexGrid1, rows, kListingBandColor, ids);
    // Columns grow to their texts while the rows come in; they are fitted once at the end.
    const QFontMetrics fm = fontMetrics();
    for (int i = 1; i < MSFlexGrid1->rows(); ++i)
        for (int c = 1; c <= kPostCols - 5; ++c) {
            // The text's width plus 260 twips of margin. At 15 twips a pixel, a text of 100 pixels
            // needs 1500 + 260 = 1760 twips; a column already that wide is left alone, so a column
            // ends up fitting its widest text.
            const int need = pxToTwips(fm.horizontalAdvance(MSFlexGrid1->textMatrix(i, c))) + 260;
            if (need > MSFlexGrid1->colWidth(c))
                MSFlexGrid1->setColWidth(c, need);
        }
    MSFlexGrid1->setRedraw(true);

    // Going back to the header also drops the headcount row and puts all categories back to
    // ticked, so the total below starts as the sum of them all.
    MSFlexGrid2->setRows(1);
    int total = 0;
    int n = 0;
    for (const posts::CountRow& c : posts::postsByCategory(code)) {
        ++n;
        MSFlexGrid2->setRows(n + 1);
        MSFlexGrid2->setRowTexts(n,
                                 {QString::number(n), kTicked,
                                  codeAndName(c.code.trimmed(), c.name.trimmed()), QString::number(c.count)});
        total += c.count;
    }
    // The header, n categories and the total: with 3 categories there are 5 rows and the total
    // stands in row 4. Without categories the total is left blank, not 0.
    MSFlexGrid2->setRows(n + 2);
    MSFlexGrid2->setRowTexts(
        n + 1, {QString(), QString(), kTotalCaption, n > 0 ? QString::number(total) : QString()});

    Picture1->hide();
    // Row 0 is the header, so after a reload hasPostRow is false until a row is chosen, and no
    // button can act on a post that merely moved into the old row.
    MSFlexGrid1->setRow(0);
    AutoFitColumns(MSFlexGrid1, this);
}

// Revokes the post and returns the text to show the user, empty when it succeeded. A database
// error other than a lost connection becomes such a text too, so the caller treats it as a refusal
// and leaves the panel open with what was typed.
QString frm部门岗位设置::CancelInformation(const QString& postCode, const QDateTime& when, const QString& reason,
                                         const QString& shown)
{
    try {
        return posts::revokePost(Db::shared(), postCode, when, reason, shown);
    } catch (const DbError& e) {
        if (e.connectionLost())
            throw; // the guard tells the user plainly
        return QStringLiteral("部门岗位撤销失败!");
    }
}

// The post behind a grid row, found by the row's ID and not by its position; null for the header,
// a row out of range or an ID not in posts_. The pointer leads into posts_ and holds until the
// next MSFlexGridReLoad.
const posts::PostRow* frm部门岗位设置::postOfRow(int row) const
{
    if (row < 1 || row >= MSFlexGrid1->rows())
        return nullptr;
    const qint64 id = MSFlexGrid1->rowData(row);
    for (const posts::PostRow& p : posts_)
        if (p.id == id)
            return &p;
    return nullptr;
}

void frm部门岗位设置::TreeView1_NodeClick(const QString& key)
{
    QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    {
        // Must come before MSFlexGridReLoad, which lists the department of the tree's current
        // node.
        TreeView1->setCurrentItem(node);
        SelectedDeptCode = departmentCodeFromKey(key);
        SelectedDeptName = nameOf(node->text(0));
        MSFlexGridReLoad();
        if (const auto info = posts::departmentInfo(SelectedDeptCode)) {
            // A department without a planned number shows a blank here, to be told apart from a
            // planned number of 0.
            const QString planned = info->planned ? QString::number(*info->planned) : QString();
            Label3->setText(info->name + QStringLiteral("编制人数为：") + planned);
            // Added only after the reload, which would drop it. With 2 categories the grid has 4
            // rows (0 to 3), so the headcount goes into the new row 4, below the total.
            const int r = MSFlexGrid2->rows();
            MSFlexGrid2->setRows(r + 1);
            MSFlexGrid2->setRowTexts(r, {QString(), QString(), kHeadcountCaption, planned});
        }
    }
    Picture1->hide();
    Picture2->hide();
}

// Row 0, the header, does not count as a chosen post.
bool frm部门岗位设置::hasPostRow() const
{
    return MSFlexGrid1->rows() > 1 && MSFlexGrid1->row() >= 1;
}

// Sets the starting cell first and the far corner second, so that the selection spans columns 0 to
// 13 of the one row.
void frm部门岗位设置::selectWholeRow(int row)
{
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setRowSel(row);
    MSFlexGrid1->setColSel(kPostCols - 1);
}

void frm部门岗位设置::MSFlexGrid1_Click(int row)
{
    if (row >= 1 && row < MSFlexGrid1->rows()) {
        cmdCancel->setEnabled(true);
        // Column 4 is the post's name; cmdDel_Click uses it in its question and in its closing
        // message.
        SelectedPostName = MSFlexGrid1->textMatrix(row, 4);
        selectWholeRow(row);
    }
    Picture1->hide();
    Picture2->hide();
}

void frm部门岗位设置::MSFlexGrid1_Scroll()
{
    Picture1->hide();
    Picture2->hide();
}

void frm部门岗位设置::Command1_Click()
{
    // Shows or hides only: this panel's counts were filled by MSFlexGridReLoad, together with the
    // listing.
    Picture1->setVisible(!Picture1->isVisible());
    Picture1->raise();
}

void frm部门岗位设置::Command2_Click()
{
    Picture4->setVisible(!Picture4->isVisible());
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    {
        // Unlike the category count, this one is not filled by MSFlexGridReLoad, so it is counted
        // from the database at each press of the button.
        MSFlexGrid3->setRows(1);
        int n = 0;
        int total = 0;
        for (const posts::CountRow& c : posts::postsByName(codeOf(node->text(0)))) {
            ++n;
            MSFlexGrid3->setRows(n + 1);
            MSFlexGrid3->setRowTexts(n, {QString::number(n), c.name.trimmed(), QString::number(c.count)});
            total += c.count;
        }
        MSFlexGrid3->setRows(n + 2);
        MSFlexGrid3->setRowTexts(n + 1, {QString(), kTotalCaption, QString::number(total)});
    }
    Picture4->raise();
}

// A click in the tick column takes a category out of the total or puts it back. Only the figures
// on the screen change, and the next reload ticks everything again.
void frm部门岗位设置::MSFlexGrid2_Click(int row, int col)
{
    if (col != 1 || row < 1 || row >= MSFlexGrid2->rows())
        return;
    // The total and headcount rows have no mark in this column, so a click on them ends here.
    const QString mark = MSFlexGrid2->textMatrix(row, 1);
    if (mark != kTicked && mark != kUnticked)
        return;
    int totalRow = -1;
    // The total is looked up by its caption because it is not always the last row: after a click
    // in the tree the headcount row follows it.
    for (int r = 1; r < MSFlexGrid2->rows(); ++r)
        if (MSFlexGrid2->textMatrix(r, 2) == kTotalCaption)
            totalRow = r;
    if (totalRow < 0)
        return;
    // With a total of 12, unticking a category of 5 gives 7, and ticking it again gives 12.
    const int number = MSFlexGrid2->textMatrix(row, 3).toInt();
    int total = MSFlexGrid2->textMatrix(totalRow, 3).toInt();
    if (mark == kTicked) {
        MSFlexGrid2->setTextMatrix(row, 1, kUnticked);
        total -= number;
    } else {
        MSFlexGrid2->setTextMatrix(row, 1, kTicked);
        total += number;
    }
    MSFlexGrid2->setTextMatrix(totalRow, 3, QString::number(total));
}

void frm部门岗位设置::cmdAdd_Click()
{
    if (SelectedDeptCode.isEmpty()) {
        Messages::info(QStringLiteral("请先点击选择一个部门！"));
        return;
    }
    // Set before the editor opens, as its load and its save both ask the owner for the mode.
    PostEditMode = posts::kModeAdd;
    openPostEditor();
}

void frm部门岗位设置::cmdEdit_Click()
{
    if (!hasPostRow()) {
        Messages::info(QStringLiteral("没有可以编辑的信息,请重新选择或新增项目!"));
        return;
    }
    const posts::PostRow* post = postOfRow(MSFlexGrid1->row());
    if (!post)
        return;
    PostEditMode = posts::kModeEdit;
    SelectedPostCode = post->code;
    openPostEditor();
}

// Opens a fresh editor in place of one still open, since an editor takes its mode and its post
// from this window's fields. It is filled before it is shown, and its modality is set before show
// because Qt does not apply a change to a visible window. Being modal to the application, it keeps
// the user from choosing another department or post underneath it.
void frm部门岗位设置::openPostEditor()
{
    if (editor_)
        editor_->close();
    editor_ = new frm部门岗位编辑(this);
    editor_->load();
    editor_->setWindowModality(Qt::ApplicationModal);
    editor_->show();
}

void frm部门岗位设置::cmdDel_Click()
{
    if (TreeView1->nodeCount() == 0 || !TreeView1->currentItem()) {
        Messages::info(QStringLiteral("请选择部门信息!"));
        return;
    }
    if (!hasPostRow()) {
        Messages::info(QStringLiteral("请先点击选择一个岗位设置!"));
        return;
    }
    {
        const int r = MSFlexGrid1->row();
        selectWholeRow(r);
        const posts::PostRow* post = postOfRow(r);
        if (!post)
            return;
        SelectedPostCode = post->code;
        const QString shown = MSFlexGrid1->textMatrix(r, 4).trimmed();
        // Asked before the question, so that the user is not made to confirm a deletion that would
        // be refused anyway.
        if (const QString refusal = posts::deletionRefusal(SelectedPostCode, Db::shared(), shown);
            !refusal.isEmpty()) {
            Messages::info(refusal);
            return;
        }
        if (!Messages::ask(QStringLiteral("是否删除") + SelectedDeptName + QStringLiteral("的") +
                               SelectedPostName + QStringLiteral("  岗位？"),
                           QStringLiteral("提示"), MsgIcon::None))
            return;
        // Things may change while the question stands open, so deletePost can still refuse, and
        // its answer counts as well.
        if (const QString refusal = posts::deletePost(SelectedPostCode, Db::shared(), shown);
            !refusal.isEmpty()) {
            Messages::info(refusal);
            return;
        }
        // The closing message can follow the reload because the department's and the post's names
        // are kept in fields, not read from the grid.
        MSFlexGridReLoad();
        Messages::info(QStringLiteral("部门  ") + SelectedDeptName + QStringLiteral("  的  ") +
                       SelectedPostName + QStringLiteral("  岗位已成功删除！"));
    }
}

// Holds the department and the other post actions still during a revocation, so that the listing
// is not exchanged before comCancel_Save_Click reads the chosen row.
void frm部门岗位设置::setRevocationMode(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{TreeView1, cmdAdd, cmdEdit, cmdDel})
        w->setEnabled(!on);
}

void frm部门岗位设置::cmdCancel_Click()
{
    if (!hasPostRow() || MSFlexGrid1->textMatrix(MSFlexGrid1->row(), 1).isEmpty()) {
        Messages::info(QStringLiteral("没有可以编辑的信息,请重新选择!"));
        return;
    }
    // The row is selected before the panel is shown: if selecting it scrolled the grid,
    // MSFlexGrid1_Scroll would hide the panel again.
    selectWholeRow(MSFlexGrid1->row());
    Picture2->show();
    Picture2->raise();
    DTPicker2->setDateTime(QDateTime::currentDateTime());
    setRevocationMode(true);
}

void frm部门岗位设置::comCancel_Save_Click()
{
    if (!hasPostRow()) {
        Messages::info(QStringLiteral("没有可以编辑的信息,请重新选择!"));
        return;
    }
    const int r = MSFlexGrid1->row();
    selectWholeRow(r);
    const posts::PostRow* post = postOfRow(r);
    if (!post)
        return;
    // The check compares days, so it gets only the date; CancelInformation below is given the date
    // with its time.
    const QString refusal =
        posts::checkRevocation(post->setupDate, DTPicker2->date(), txtCancel_Meno->text());
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    // The question comes before anything is written.
    const QStringList cells = posts::registerCells(*post);
    if (!Messages::ask(QStringLiteral("确信要撤消") + cells.at(0) + cells.at(1) + QStringLiteral("“") +
                           cells.at(3).trimmed() + QStringLiteral("”岗位吗?"),
                       QStringLiteral("询问"))) {
        // Answering no ends the revocation, whereas a refusal before or after the question leaves
        // the panel open to be corrected.
        Picture2->hide();
        setRevocationMode(false);
        return;
    }
    if (const QString refusal = CancelInformation(post->code, DTPicker2->dateTime(), txtCancel_Meno->text(),
                                                  cells.at(3).trimmed());
        !refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    Messages::info(QStringLiteral("部门岗位撤销成功!"));
    Picture2->hide();
    setRevocationMode(false);
    MSFlexGridReLoad();
}

void frm部门岗位设置::ImageBM_Close_Click()
{
    setRevocationMode(false);
    Picture2->hide();
}

void frm部门岗位设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

// Fits the controls to the window. The tree and the grid are sized first, then the button bar and
// the revocation panel are placed from the grid's new size.
void frm部门岗位设置::layoutControls()
{
    // Sizes in twips; a step that would give a negative size is skipped.
    const int w = pxToTwips(width());
    const int h = pxToTwips(height());
    const int bar = pxToTwips(StatusBar1->sizeHint().height());
    StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(),
                            StatusBar1->sizeHint().height());
    auto px = [](int twips) { return twipsToPx(twips); };
    const int treeTop = pxToTwips(TreeView1->y());
    if (h - treeTop - bar - 30 > 0)
        TreeView1->resize(TreeView1->width(), px(h - treeTop - bar - 30));
    const int barLeft = pxToTwips(Picture5->x());
    if (w - barLeft - 30 > 0)
        Picture5->resize(px(w - barLeft - 30), Picture5->height());
    const int gridLeft = pxToTwips(MSFlexGrid1->x());
    const int gridTop = pxToTwips(MSFlexGrid1->y());
    if (w - gridLeft - 30 > 0)
        MSFlexGrid1->resize(px(w - gridLeft - 30), MSFlexGrid1->height());
    // The 540 twips hold the button bar of 450 with 45 above and 45 below it. With h 8400, gridTop
    // 500 and a status bar of 300, the grid gets 7060; the buttons then run from 7605 to 8055 and
    // the status bar starts at 8100.
    if (h - gridTop - bar - 540 > 0)
        MSFlexGrid1->resize(MSFlexGrid1->width(), px(h - gridTop - bar - 540));
    // Read back after the resizing, or the panels below would be placed by the old size.
    const int gridHeight = pxToTwips(MSFlexGrid1->height());
    const int gridWidth = pxToTwips(MSFlexGrid1->width());
    Picture3->move(px(w - pxToTwips(Picture3->width())), px(gridTop + gridHeight + 45));
    Picture2->move(px(gridLeft + (gridWidth - pxToTwips(Picture2->width())) / 2),
                   px(gridTop + (gridHeight - pxToTwips(Picture2->height())) / 2));
    // The statistics buttons stay at the right end of their bar.
    const int barWidth = pxToTwips(Picture5->width());
    // Worked out from the right, as Command1 stands to the left of Command2. A bar of 10400 with
    // buttons of 1400 puts Command2 at 8950 and Command1 at 7520. A button that would start left
    // of the bar stays where it was.
    const int c2 = barWidth - pxToTwips(Command2->width()) - 50;
    if (c2 >= 0) {
        Command2->move(px(c2), Command2->y());
        const int c1 = c2 - pxToTwips(Command1->width()) - 30;
        if (c1 >= 0)
            Command1->move(px(c1), Command1->y());
    }
}

// ==================================================================== the editor

frm部门岗位编辑::frm部门岗位编辑(frm部门岗位设置* owner) : QDialog(owner), owner_(owner)
{
    using namespace kit;
    Db& db = Db::shared();
    const QString table = QStringLiteral("岗位信息new");
    setObjectName(QStringLiteral("frm部门岗位编辑"));
    setWindowTitle(QStringLiteral("编辑部门岗位"));
    // Closing deletes the dialog, so nothing typed or loaded carries over to the next opening.
    setAttribute(Qt::WA_DeleteOnClose);
    resizeTwips(this, 7000, 6000);

    Label2 = label(this, QStringLiteral("部门："), 240, 120, 6000, "Label2");
    Text0 = textBox(this, "Text0", 1300, 500, 2000);
    Text0->setReadOnly(true);
    captioned(this, QStringLiteral("岗位编号"), Text0, 240, "Label0");

    Text1 = textBox(this, "Text1", 1300, 950, 2000);
    // Filled from the list only: the save uses categoryCode_, which List1_Click sets together with
    // this name, and free typing would part the two.
    Text1->setReadOnly(true);
    captioned(this, QStringLiteral("岗位类别"), Text1, 240, "Label1");
    Command2 = button(this, "Command2", QStringLiteral("…"), 3330, 950, 330, 330);

    Text4 = textBox(this, "Text4", 1300, 1400, 5000, columnLength(db, table, QStringLiteral("岗位名称")));
    captioned(this, QStringLiteral("岗位名称"), Text4, 240, "Label4");

    DTPicker1 = dateBox(this, "DTPicker1", 1300, 1850, 2400, QStringLiteral("yyyy年MM月dd日"));
    captioned(this, QStringLiteral("设置时间"), DTPicker1, 240, "Label5");

    Text2 = textBox(this, "Text2", 1300, 2300, 5000, columnLength(db, table, QStringLiteral("主要职责")));
    captioned(this, QStringLiteral("岗位职责"), Text2, 240, "Label6");

    Text3 = memoBox(this, "Text3", 1300, 2750, 5000, 700, 50);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    captioned(this, QStringLiteral("备注信息"), Text3, 240, "Label7");

    Check2 = checkBox(this, "Check2", QStringLiteral("部门主管"), 1300, 3600);
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = QStringLiteral("Option1(%1)").arg(i).toUtf8();
        // The captions are the level values themselves: load finds the button whose text equals
        // the stored level, and selectedLevel gives the text back for saving.
        Option1[static_cast<size_t>(i)] =
            option(this, name.constData(), posts::kLevels.at(i), 2700 + i * 1200, 3600);
    }
    Option1[2]->setChecked(true);

    Check1 = checkBox(this, "Check1", QStringLiteral("批量添加   添加岗位数"), 1300, 4100);
    Text5 = textBox(this, "Text5", 3750, 4080, 800);
    flow(this, 1300, 4100, {Check1, Text5});
    Text5->setEnabled(false);

    // The boxes the save requires (checkPostInput).
    redLabel(this, QStringLiteral("*"), 3720, 980, 120, "Label1Star");
    redLabel(this, QStringLiteral("*"), 6360, 1430, 120, "Label4Star");
    redLabel(this, QStringLiteral("*"), 6360, 2330, 120, "Label6Star");
    redLabel(this, QStringLiteral("*为必填字段"), 240, 5080, 0, "LabelRequired");

    cmdOk = button(this, "cmdOk", QStringLiteral("确定"), 3800, 5000, 1200, 390);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), 5200, 5000, 1200, 390);

    // The category list opens below the category box, over the fields there.
    List1 = placed<QListWidget>(this, "List1", 1300, 1290, 2360, 1800);
    overlay(List1);
    List1->hide();

    on(Command2, &QPushButton::clicked, this, &frm部门岗位编辑::Command2_Click);
    // This connection does not go through on, so the handler is put under the guard here.
    connectListChoice(List1,
                      [this](QListWidgetItem* it) { guard(this, [&] { List1_Click(List1->row(it)); }); });
    on(Check1, &QCheckBox::clicked, this, &frm部门岗位编辑::Check1_Click);
    on(cmdOk, &QPushButton::clicked, this, &frm部门岗位编辑::cmdOk_Click);
    on(cmdExit, &QPushButton::clicked, this, [this] { close(); });
}

// Read from the owner each time and not kept, so the owner's PostEditMode must not change while
// the editor is open.
bool frm部门岗位编辑::editing() const
{
    return owner_->PostEditMode == posts::kModeEdit;
}

void frm部门岗位编辑::load()
{
    guard(this, [this] {
        List1->hide();
        LoadCategoryList();
        Label2->setText(QStringLiteral("部门：") + owner_->SelectedDeptName);
        DTPicker1->setDate(QDate::currentDate());
        Text0->setEnabled(!editing());
        // Without a chosen category the code stays empty, so that no earlier choice reaches the
        // save.
        categoryCode_.clear();
        if (!editing()) {
            Text0->setText(QStringLiteral("<自动生成>"));
            Command2->setVisible(true);
            Option1[2]->setChecked(true);
            Check1->setVisible(true);
            Text5->setVisible(true);
            Text5->setEnabled(Check1->isChecked());
            return;
        }
        // The stamp is taken before the post is read. If somebody changes the post between the
        // two, the stamp is the older one and the save can notice the change; the other way round,
        // old values could be saved under a new stamp.
        loaded_ = posts::stampPost(Db::shared(), owner_->SelectedPostCode);
        if (const auto p = posts::readPost(owner_->SelectedPostCode)) {
            Text0->setText(p->code);
            Text1->setText(p->categoryName);
            categoryCode_ = p->categoryCode;
            Text4->setText(p->name);
            Text2->setText(p->duties);
            Text3->setPlainText(p->notes);
            // A post without a setup date keeps today's date, set above.
            if (p->setupDate.isValid())
                DTPicker1->setDate(p->setupDate);
            Check2->setChecked(p->head);
            // An empty level selects the third button. A level matching none of the captions also
            // leaves that one selected, from the constructor.
            if (p->level.isEmpty()) {
                Option1[2]->setChecked(true);
            } else {
                for (QRadioButton* o : Option1)
                    if (o->text() == p->level) {
                        o->setChecked(true);
                        break;
                    }
            }
        }
    });
    // Stands outside the guard, so the batch boxes are hidden when changing a post even if reading
    // it failed.
    if (editing()) {
        Check1->setChecked(false);
        Check1->hide();
        Text5->hide();
    }
}

// CategoryNotes is filled in step with the list, one entry a row, because List1_Click finds a
// category's notes by its row number. The two must be cleared and filled together.
void frm部门岗位编辑::LoadCategoryList()
{
    List1->clear();
    CategoryNotes.clear();
    for (const posts::CategoryChoice& c : posts::categoryChoices()) {
        auto* item = new QListWidgetItem(codeAndName(c.code, c.name), List1);
        item->setData(Qt::UserRole, c.code);
        CategoryNotes << c.notes;
    }
    List1->setCurrentRow(-1);
}

void frm部门岗位编辑::Command2_Click()
{
    List1->setVisible(!List1->isVisible());
    // Read again at each opening, so a category added meanwhile can be chosen.
    if (List1->isVisible())
        LoadCategoryList();
    List1->raise();
}

void frm部门岗位编辑::List1_Click(int index)
{
    if (index < 0 || index >= List1->count())
        return;
    const QListWidgetItem* item = List1->item(index);
    const QString name = nameOf(item->text());
    categoryCode_ = item->data(Qt::UserRole).toString();
    Text1->setText(name);
    // The category's notes replace the duties whatever was typed there, while its name is offered
    // as the post's name only if that box is empty.
    Text2->setText(CategoryNotes.value(index));
    if (Text4->text().isEmpty())
        Text4->setText(name);
    List1->hide();
}

void frm部门岗位编辑::Check1_Click()
{
    Text5->setEnabled(Check1->isChecked());
    if (Text5->isEnabled())
        Text5->setFocus();
}

QString frm部门岗位编辑::selectedLevel() const
{
    for (QRadioButton* o : Option1)
        if (o->isChecked())
            return o->text();
    return posts::kLevelOperational;
}

posts::PostInput frm部门岗位编辑::input() const
{
    posts::PostInput in;
    // Left unset for a new post, whose box shows only a placeholder. savePostChanges reads the
    // code without checking for it, so it may run only in edit mode.
    if (editing())
        in.code = Text0->text();
    in.categoryCode = categoryCode_;
    in.name = Text4->text();
    in.duties = Text2->text();
    in.notes = Text3->toPlainText();
    in.setupDate = DTPicker1->date();
    in.level = selectedLevel();
    in.head = Check2->isChecked();
    return in;
}

void frm部门岗位编辑::cmdOk_Click()
{
    const posts::PostInput in = input();
    const QString refusal = posts::checkPostInput(in);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    if (in.head) {
        // Compared with the posts the register lists. When a post is being changed its own code is
        // passed along, so that it does not count as the head post standing in its own way.
        if (posts::headPostTaken(owner_->listedPosts(), editing() ? owner_->SelectedPostCode : QString())) {
            Messages::plain(posts::headPostRefusal());
            return;
        }
    }
    const bool done = editing() ? savePostChanges() : addPosts();
    if (done)
        close();
}

bool frm部门岗位编辑::savePostChanges()
{
    const posts::PostInput in = input();
    QString notice;
    {
        // loaded_ is the stamp taken by load, by which a change or deletion by another user since
        // then is recognised.
        const QString refused = posts::savePost(Db::shared(), *in.code, owner_->SelectedDeptCode, in,
                                                login().OperatorNo, loaded_, &notice);
        if (!refused.isEmpty()) {
            Messages::info(refused);
            // Other refusals concern the input, so the editor stays open for correcting it. Only
            // when the post was changed or deleted elsewhere is a reload offered; after a no the
            // typed values stay, with the old stamp.
            if (refused != kRowChangedByOtherUser && refused != kRowDeletedByOtherUser)
                return false;
            if (Messages::ask(kReloadQuestion)) {
                // Closes the editor; the register shows the post as it is now.
                owner_->MSFlexGridReLoad();
                close();
            }
            // False although the editor may just have been closed: it keeps cmdOk_Click from
            // closing it a second time. Qt deletes the dialog only once control is back in the
            // event loop, so returning through its methods still works.
            return false;
        }
    }
    // A database failure above leaves the editor open with what was typed (the guard reports it).
    if (!notice.isEmpty())
        Messages::info(notice); // from which sheet a new category counts
    Messages::info(QStringLiteral("岗位更新成功"));
    owner_->MSFlexGridReLoad();
    return true;
}

bool frm部门岗位编辑::addPosts()
{
    const posts::PostInput in = input();
    const bool batch = Check1->isChecked();
    {
        int count = 1;
        const auto hc = posts::headcount(owner_->SelectedDeptCode);
        if (batch) {
            const auto typed = posts::parseBatchCount(Text5->text());
            // A text that is no number gets the request to enter one; a number goes on to the
            // range check.
            const QString refusal = typed ? posts::batchCountRefusal(*typed) : posts::kEnterBatchCount;
            if (!refusal.isEmpty()) {
                Messages::info(refusal);
                Text5->setFocus();
                return false;
            }
            double n = *typed;
            // With 10 planned, 8 existing and 5 typed, 13 exceeds 10: the user is asked, and on
            // yes the box and the count become 2. Without a planned number nothing is limited.
            if (hc && hc->planned && hc->existing + n > *hc->planned) {
                const int free = *hc->planned - hc->existing;
                if (Messages::show(posts::batchLimitQuestion(*hc->planned, hc->existing),
                                   MsgButtons::YesNo) != MsgAnswer::Yes)
                    return false;
                Text5->setText(QString::number(free));
                n = free;
            }
            // The typed count is held as a double until here, where it becomes the whole number of
            // posts to write.
            count = posts::batchPostCount(n);
        } else if (hc && hc->planned && hc->existing == *hc->planned) {
            Messages::plain(posts::singleAddRefusal(*hc->planned, hc->existing));
            return false;
        }
        // All posts of a batch are written in one transaction, or none.
        if (const QString refusal =
                posts::addPosts(owner_->SelectedDeptCode, in, count, batch, login().OperatorNo).refusal;
            !refusal.isEmpty()) {
            Messages::info(refusal);
            return false;
        }
    }
    owner_->MSFlexGridReLoad();
    Messages::info(QStringLiteral("岗位新增成功!"));
    return true;
}

} // namespace q::organisation
