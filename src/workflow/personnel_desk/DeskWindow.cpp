/*
 * Builds the desk window and takes a request through it: the inbox tree is read for the operator's
 * department and post, a click on a node loads that request's view, and the decision buttons hand
 * it to the desk rules. A node's key joins the step ID with its root's key and its tag holds the
 * request ID; loading and deciding both rely on that. The shown kind, request and step record what
 * is on screen, are cleared before another request loads, and must agree with the selected node
 * before a decision goes out. After a successful decision the screen is cleared and the inbox read
 * again.
 */
#include "workflow/personnel_desk/DeskWindow.h"

#include "approval/ApprovalFlows.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/PersonnelPathRules.h"
#include "workflow/personnel_desk/StaffNumberDialog.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace q::workflow {

namespace {

const QColor kRootColor(214, 253, 254);
const QColor kEvenRowColor(230, 228, 254);
const QColor kTrailBandColor(214, 253, 254);
const QColor kValueColor(0, 0, 255);

// Both formats name the visible columns only; showView appends one more bar for a hidden last
// column. A hire or confirmation therefore uses columns 0 to 2 and hides 3, while a change, with
// the old value in column 3, hides 4.
const QString kDataFormat =
    QStringLiteral("^序|^内容                           |^数据（值）                           ");
const QString kChangeFormat = QStringLiteral("^序  |数据名称                      |<新数据                   "
                                             "       |<原数据                           ");

// The side lists' grids: their headings, and the title the panel shows for each.
struct SideGrid
{
    const char* name;
    const char* format;
    const char* title;
};
// The order is shared: indexes 0 to 3 here must match the button captions and the sides array in
// the constructor and the grids array in Command4_Click. Bars at the end of a format make unnamed
// columns, two in the first and third grid and one in the others; the very last takes the row ID.
const SideGrid kSideGrids[] = {
    {"MSFlexGrid3",
     "<序  |<姓名   |<关系         |<职业                  |<工作单位                         |<家庭地址     "
     "         "
     "          |<联系电话                 ||",
     "社会关系"},
    {"MSFlexGrid4",
     "<序  |<学习、培训时间          |<就读学校、培训单位      |<所学专业、培训课程|<学历        |学位      "
     "|证书名称及编号|证书发放单位          |脱产培训|",
     "学习培训经历"},
    {"MSFlexGrid5",
     "<序  |<起止时间             |<单位名称                     |<职位描述               |<离职原因         "
     "   "
     "          |<证明人  ||",
     "工作经历"},
    {"MSFlexGrid6",
     "<序  |<操作证                           |<审证日期      |<有效期限      |审证单位                      "
     "       |",
     "操作证"},
};

// Fills a side grid with its rows: the row number, the cells, the row's ID in the hidden last
// column; visible columns widen to their longest text, never narrow.
void fillSideGrid(FlexGrid* g, const std::vector<desk::SideRow>& rows)
{
    // Only the heading row stays, so nothing of a request shown earlier is left behind.
    g->setRows(1);
    const QFontMetrics fm(g->font());
    for (const desk::SideRow& r : rows) {
        // The count before the row is added is both its index and its serial number: with just the
        // heading present it is 1.
        const int row = g->rows();
        g->setRows(row + 1);
        QStringList cells{QString::number(row)};
        cells << r.cells;
        // The bound keeps surplus cells out of the last column, which belongs to the ID, and a
        // short row simply leaves its remaining cells unset.
        for (int c = 0; c < cells.size() && c < g->cols() - 1; ++c)
            g->setTextMatrix(row, c, cells[c]);
        g->setTextMatrix(row, g->cols() - 1, QString::number(r.id));
        g->setRowData(row, r.id);
        for (int c = 0; c < cells.size() && c < g->cols() - 1; ++c) {
            // Width 0 marks a hidden column; widening it to its text would bring it into view.
            if (g->colWidth(c) == 0)
                continue;
            // Text is measured in pixels but column widths are in twips, so the measure is
            // converted before the 90 twips of margin are added and the two are compared.
            const int wanted = pxToTwips(fm.horizontalAdvance(cells[c])) + 90;
            if (wanted > g->colWidth(c))
                g->setColWidth(c, wanted);
        }
    }
}

} // namespace

// Places the controls at their design coordinates in twips and connects them. No request is read
// here: that waits for onLoad. The two overlay panels and the side buttons start hidden or
// disabled, the state resetRequest later restores.
frm人事审核::frm人事审核() : MdiChild(ids::frm人事审核)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工信息审核"));
    // Failures are told by their description, titled with the program's name.
    setFailureReport(this, {.title = Messages::programTitle(), .text = QStringLiteral("{description}")});
    setOpensMaximised(true);
    resizeTwips(this, 14820, 8100);
    setMinimumSize(size()); // the design's size: every control in its place

    Label1 = label(this, QStringLiteral("待审核员工信息"), 90, 90, 0, "Label1");
    Option1 = option(this, "Option1", QStringLiteral("按提交日期排序"), 90, 420);
    Option2 = option(this, "Option2", QStringLiteral("按姓名排序"), 2000, 420);
    Option1->setChecked(true);
    TreeView1 = tree(this, "TreeView1", 90, 780, 3735, 5310);

    const auto box = [&](const char* name, const QString& caption, int labelLeft, int left, int width) {
        QLineEdit* b = textBox(this, name, left, 495, width);
        b->setReadOnly(true);
        captioned(this, caption, b, labelLeft);
        return b;
    };
    Text1 = box("Text1", QStringLiteral("员工所在部门"), 3960, 5115, 2835);
    Text2 = box("Text2", QStringLiteral("员工姓名"), 8010, 8790, 1125);
    Text5 = box("Text5", QStringLiteral("工号"), 10050, 10470, 1455);
    Text3 = box("Text3", QStringLiteral("提交日期"), 12000, 12750, 1155);

    MSFlexGrid1 = grid(
        this, "MSFlexGrid1", 3960, 930, 9810, 5250,
        QStringLiteral("^序  |<数据名称                      |<新值                           |<旧值       "
                       "         |"));
    // The bar that ends the format makes a fifth, unnamed column; it is hidden here, as showView
    // does again after each change of format.
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    Picture2 = panel(this, "Picture2", 10890, 1320, 1905, 2655, true);
    overlay(Picture2);
    label(Picture2, QStringLiteral("员工照片"), 60, 60, 0, "Label2_3");
    Image1 = placed<QLabel>(Picture2, "Image1", 60, 360, 1785, 2235);
    Image1->setAlignment(Qt::AlignCenter);
    Label2_4 = label(Picture2, QStringLiteral("无照片"), 600, 1300, 0, "Label2_4");
    Picture2->hide();

    MSFlexGrid2 = grid(this, "MSFlexGrid2", 90, 6270, 3795, 1275, QStringLiteral("||"));
    // The trail has no heading row or column, so its rows count from 0, unlike the other grids,
    // where row 0 is the heading. Columns 1 and 2 are hidden and carry the opinion and the step ID
    // behind the visible text.
    MSFlexGrid2->setFixedRows(0);
    MSFlexGrid2->setFixedCols(0);
    MSFlexGrid2->setRows(0);
    MSFlexGrid2->setColWidth(1, 0);
    MSFlexGrid2->setColWidth(2, 0);
    MSFlexGrid2->setColWidth(0, 3795 - 390);
    Label2_1 = label(this, QStringLiteral("审批意见或退回原因"), 3960, 6330, 0, "Label2_1");
    Text4 = memoBox(this, "Text4", 5655, 6270, 7845, 810, 1000);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    const char* sideNames[] = {"Command4_0", "Command4_1", "Command4_2", "Command4_3"};
    const QString sideCaptions[] = {QStringLiteral("社会关系"), QStringLiteral("学习培训经历"),
                                    QStringLiteral("工作经历"), QStringLiteral("操作证书")};
    // The buttons stand 1320 twips apart and are 1290 wide, so the lefts are 4140, 5460, 6780 and
    // 8100 and the last ends at 9390, short of Command5 at 9570. The index is captured by value,
    // because each handler must keep its own after the loop has ended.
    for (int i = 0; i < 4; ++i) {
        Command4[i] = button(this, sideNames[i], sideCaptions[i], 4140 + 1320 * i, 7230, 1290, 345);
        Command4[i]->setEnabled(false);
        on(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    }
    Command5 = button(this, "Command5", QStringLiteral("退回提交者"), 9570, 7230, 1200, 345);
    Command1 = button(this, "Command1", QStringLiteral("同意"), 10830, 7230, 1200, 345);
    Command2 = button(this, "Command2", QStringLiteral("不同意"), 12090, 7230, 1200, 345);
    Command3 = button(this, "Command3", QStringLiteral("退出"), 13500, 7230, 1200, 345);
    for (QPushButton* b : {Command5, Command1, Command2})
        b->setEnabled(false);

    // The side lists' panel takes exactly the rectangle of MSFlexGrid1 and covers it while open;
    // resizeEvent keeps the two equal.
    Picture1 = panel(this, "Picture1", 3960, 930, 9810, 5250, true);
    overlay(Picture1);
    Label2_2 = label(Picture1, QStringLiteral("社会关系"), 60, 90, 0, "Label2_2");
    FlexGrid* sides[4];
    for (int i = 0; i < 4; ++i) {
        sides[i] =
            grid(Picture1, kSideGrids[i].name, 60, 390, 9600, 4200, QString::fromUtf8(kSideGrids[i].format));
        sides[i]->setRows(1);
        // Hides the ID column, and in the first and third grid the unnamed one before it too. The
        // first format gives nine columns, so last is 8 and both 8 and 7 are hidden.
        const int last = sides[i]->cols() - 1;
        sides[i]->setColWidth(last, 0);
        if (i == 0 || i == 2)
            sides[i]->setColWidth(last - 1, 0);
        for (int c = 0; c <= last; ++c)
            sides[i]->setFixedAlignment(c, Qt::AlignCenter);
    }
    MSFlexGrid3 = sides[0];
    MSFlexGrid4 = sides[1];
    MSFlexGrid5 = sides[2];
    MSFlexGrid6 = sides[3];
    Command6 = button(Picture1, "Command6", QStringLiteral("关闭"), 7980, 4700, 1200, 345);
    Picture1->hide();

    // Must stay the last control created: resizeEvent takes a non-null StatusBar1 as the sign that
    // all the controls it moves exist, and the other pointers have no initial value.
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm人事审核::TreeView1_NodeClick);
    // Only a user's click emits clicked, so the setChecked in Form_Activate does not load the
    // inbox a second time.
    on(Option1, &QRadioButton::clicked, this, &frm人事审核::LoadApprovalInbox);
    on(Option2, &QRadioButton::clicked, this, &frm人事审核::LoadApprovalInbox);
    on(Command1, &QPushButton::clicked, this, &frm人事审核::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm人事审核::Command2_Click);
    on(Command5, &QPushButton::clicked, this, &frm人事审核::Command5_Click);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
    on(Command6, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm人事审核::MSFlexGrid2_Click);
}

// Reads the number switch once for this load, then follows the MDI area so that each return to
// this window refreshes the inbox. The direct call at the end fills the inbox even where there is
// no host area to send the signal.
void frm人事审核::onLoad()
{
    formalNumbers_ = readNumberSwitch(Db::shared());
    if (QMdiArea* area = WindowRegistry::instance().host())
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // The signal also comes with a null pointer when no subwindow is active, and for the
            // other windows of the area; both are passed over.
            if (sub && sub == MdiChild::frame())
                Form_Activate();
        });
    Form_Activate();
}

void frm人事审核::Form_Activate()
{
    Option1->setChecked(true);
    LoadApprovalInbox();
}

// Lays the controls out from the bottom up. Each step reads positions set by the one before it, so
// the order matters: buttons, opinion box, trail and detail grid, tree, then the side panel and
// what is inside it.
void frm人事审核::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    if (!StatusBar1)
        return; // still being built
    // The buttons keep to the bottom, the opinion box and the grids take the rest; a window too
    // small for a step leaves that step out.
    const int gap = twipsToPx(90);
    const int inner = height() - StatusBar1->height();
    const int top = inner - Command3->height() - gap;
    // At least 2000 twips must lie between the top of the detail grid and the button row; with
    // less, nothing is moved and the previous layout stands.
    if (top < MSFlexGrid1->y() + twipsToPx(2000))
        return;
    // 退出 keeps to the right edge, but in a narrow window it stops one gap to the right of 不同意
    // instead of sliding over it.
    Command3->move(
        std::max(Command2->x() + Command2->width() + gap, width() - Command3->width() - twipsToPx(120)), top);
    for (QPushButton* b : {Command5, Command1, Command2, Command4[0], Command4[1], Command4[2], Command4[3]})
        b->move(b->x(), top);
    Text4->setGeometry(Text4->x(), top - Text4->height() - gap,
                       std::max(twipsToPx(2000), width() - Text4->x() - 3), Text4->height());
    Label2_1->move(Label2_1->x(), Text4->y() + twipsToPx(60));
    MSFlexGrid2->move(MSFlexGrid2->x(), Text4->y());
    MSFlexGrid1->resize(std::max(twipsToPx(3000), width() - MSFlexGrid1->x() - 2),
                        Text4->y() - MSFlexGrid1->y() - twipsToPx(60));
    // Uses the new top of the trail grid, so it has to come after that grid was moved; the tree
    // then ends 3 pixels above it.
    TreeView1->resize(MSFlexGrid1->x() - TreeView1->x() - 3, MSFlexGrid2->y() - TreeView1->y() - 3);
    Picture1->setGeometry(MSFlexGrid1->geometry());
    // Placed from the panel's new size, and the side grids below end above this button, hence
    // panel, button, grids in that order.
    Command6->move(Picture1->width() - Command6->width() - twipsToPx(150),
                   Picture1->height() - Command6->height() - twipsToPx(150));
    for (FlexGrid* g : {MSFlexGrid3, MSFlexGrid4, MSFlexGrid5, MSFlexGrid6})
        g->resize(Picture1->width() - g->x() - twipsToPx(90), Command6->y() - g->y() - twipsToPx(90));
}

// Built afresh from the login at each call. The values go in by position, so their order must
// follow the fields of approval::Operator.
approval::Operator frm人事审核::deskOperator() const
{
    const LoginContext& l = login();
    return {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode};
}

// Rebuilds the tree from nothing, which also drops the selection. A request still on screen then
// cannot be decided until it is clicked again, as selectedDecision checks.
void frm人事审核::LoadApprovalInbox()
{
    TreeView1->clearNodes();
    // All roots are added before any entry is read, so every kind has its root in kInboxOrder even
    // when its list is empty.
    for (desk::RequestKind k : desk::kInboxOrder) {
        QTreeWidgetItem* root = TreeView1->addNode(QString(), desk::rootKey(k), desk::rootCaption(k));
        root->setBackground(0, kRootColor);
    }
    for (desk::RequestKind k : desk::kInboxOrder) {
        const QString rootKey = desk::rootKey(k);
        const auto entries = desk::loadDeskInbox(Db::shared(), k, login().OperatorDeptCode,
                                                 login().OperatorPostCode, Option2->isChecked());
        for (const desk::InboxEntry& e : entries) {
            // The root's key is part of the node's key, so equal step IDs under two kinds stay
            // apart. selectedDecision composes the same string and must change together with this
            // line.
            QTreeWidgetItem* n = TreeView1->addNode(rootKey, QString::number(e.stepId) + rootKey, e.text);
            if (n)
                TreeView1->setTag(n, QString::number(e.requestId));
        }
        // The count is known only after the query, so the plain caption is replaced here; three
        // entries add " （3件）".
        TreeView1->node(rootKey)->setText(0, desk::rootCaption(k) +
                                                 QStringLiteral(" （%1件）").arg(entries.size()));
        TreeView1->node(rootKey)->setExpanded(true);
    }
}

// Puts the desk back to showing no request. Clearing the kind and step also makes selectedDecision
// return nothing, so no decision can reach a request that has left the screen.
void frm人事审核::resetRequest()
{
    for (QLineEdit* b : {Text1, Text2, Text3, Text5})
        b->clear();
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(0);
    Picture1->hide();
    Picture2->hide();
    for (QPushButton* b : {Command5, Command1, Command2, Command4[0], Command4[1], Command4[2], Command4[3]})
        b->setEnabled(false);
    shownKind_.reset();
    shownRequest_ = shownStep_ = 0;
}

void frm人事审核::TreeView1_NodeClick(const QString& key)
{
    // Comes before any check, so a click on a root or on a request that cannot be found leaves an
    // empty desk rather than the previous request.
    resetRequest();
    const QString root = TreeView1->parentKey(key);
    const std::optional<desk::RequestKind> kind = desk::kindOfRootKey(root);
    if (!kind)
        return; // a root
    // The tag gives the request ID; the number at the start of the key is the step ID and must not
    // be used to load the request.
    const qint64 id = TreeView1->tagOf(TreeView1->node(key)).toLongLong();
    const QString me = login().OperatorName;
    desk::RequestView v;
    switch (*kind) {
    case desk::RequestKind::Hire:
        v = desk::hireView(Db::shared(), id, me);
        break;
    case desk::RequestKind::Change:
        v = desk::changeView(Db::shared(), id, me);
        break;
    case desk::RequestKind::Confirmation:
        v = desk::confirmationView(Db::shared(), id, me);
        break;
    }
    // A change that is not found but still carries a staff number is told as a missing employee;
    // anything else not found is told as a missing request. The shown fields are still cleared
    // here, so the decision buttons stay disabled.
    if (!v.found)
        return Messages::info(*kind == desk::RequestKind::Change && !v.staffNo.isEmpty()
                                  ? desk::kChangeEmployeeMissing
                                  : desk::kRequestMissing,
                              Messages::programTitle());
    shownKind_ = kind;
    shownRequest_ = id;
    shownStep_ = v.openStepId();
    showView(v, *kind);
    // Only a hire has side lists to load, so for the other kinds the four buttons stay disabled as
    // resetRequest left them.
    if (*kind == desk::RequestKind::Hire) {
        showSideLists(id);
        for (QPushButton* b : Command4)
            b->setEnabled(true);
    }
    for (QPushButton* b : {Command5, Command1, Command2})
        b->setEnabled(true);
}

// Fills the fields, the detail grid, the photo panel and the trail from a view already loaded. It
// counts on resetRequest having run: the staff number is set for a change only and the photo panel
// is shown for a hire only, so other kinds rely on both being cleared.
void frm人事审核::showView(const desk::RequestView& v, desk::RequestKind kind)
{
    Text1->setText(v.dept);
    Text2->setText(v.name);
    Text3->setText(v.submitted);
    if (kind == desk::RequestKind::Change)
        Text5->setText(v.staffNo);

    const bool change = kind == desk::RequestKind::Change;
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    // The format's headings plus the hidden last column.
    kit::applyFormatString(MSFlexGrid1, (change ? kChangeFormat : kDataFormat) + QLatin1Char('|'));
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    for (const desk::DetailRow& d : v.rows) {
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, 1, d.name);
        MSFlexGrid1->setTextMatrix(r, 2, d.newValue);
        MSFlexGrid1->setCellForeColor(r, 2, kValueColor);
        // A change has an old value to fill in and takes none of the banding below; it goes on to
        // the next row here.
        if (change) {
            MSFlexGrid1->setTextMatrix(r, 3, d.oldValue);
            continue;
        }
        for (int c = 1; c <= 2; ++c) {
            MSFlexGrid1->setCellBackColor(r, c, r % 2 == 0 ? kEvenRowColor : QColor(Qt::white));
            MSFlexGrid1->setCellAlignment(r, c, Qt::AlignLeft | Qt::AlignVCenter);
        }
        MSFlexGrid1->setCellFontBold(r, 1, true);
    }
    // Makes the last detail row three times as high as the heading. Without the check on the
    // count, an empty view would have the heading itself as its last row and stretch that.
    if (!change && MSFlexGrid1->rows() > 1)
        MSFlexGrid1->setRowHeight(MSFlexGrid1->rows() - 1, MSFlexGrid1->rowHeight(0) * 3);
    MSFlexGrid1->setUpdatesEnabled(true);

    if (kind == desk::RequestKind::Hire) {
        QPixmap picture;
        // Bytes that do not decode as an image count as no photo, so the 无照片 label appears for
        // them as well as for a request without one.
        const bool shown = v.hasPhoto && picture.loadFromData(v.photo);
        Image1->setPixmap(shown
                              ? picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : QPixmap());
        Image1->setVisible(shown);
        Label2_4->setVisible(!shown);
        Picture2->show();
        // The panel lies over the detail grid and would be covered by it unless raised.
        Picture2->raise();
    }

    MSFlexGrid2->setRows(0);
    for (const desk::DeskTrailRow& t : v.trail) {
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setTextMatrix(r, 0, t.shown);
        MSFlexGrid2->setTextMatrix(r, 1, t.opinion);
        MSFlexGrid2->setTextMatrix(r, 2, QString::number(t.stepId));
        MSFlexGrid2->setRowData(r, t.stepId);
        // Rows count from 0 here, so the first, third and fifth are tinted; in the detail grid row
        // 0 is the heading and the tint falls on rows 2, 4 and 6.
        if (!change && r % 2 == 0)
            MSFlexGrid2->setCellBackColor(r, 0, kTrailBandColor);
    }
    // The box starts with the opinion of the last trail step. The check is needed because back()
    // on an empty vector is undefined.
    if (!v.trail.empty())
        Text4->setPlainText(v.trail.back().opinion);
}

void frm人事审核::showSideLists(qint64 requestId)
{
    const desk::SideLists s = desk::loadPendingSideLists(Db::shared(), requestId);
    fillSideGrid(MSFlexGrid3, s.relations);
    fillSideGrid(MSFlexGrid4, s.education);
    fillSideGrid(MSFlexGrid5, s.work);
    fillSideGrid(MSFlexGrid6, s.certificates);
}

// The four grids share one place in the panel, so exactly one is made visible. The index must be 0
// to 3, as the constructor's connections give it.
void frm人事审核::Command4_Click(int index)
{
    FlexGrid* grids[] = {MSFlexGrid3, MSFlexGrid4, MSFlexGrid5, MSFlexGrid6};
    for (int i = 0; i < 4; ++i)
        grids[i]->setVisible(i == index);
    grids[index]->raise();
    Label2_2->setText(QString::fromUtf8(kSideGrids[index].title));
    // The label keeps the width of its former text unless told to adjust, and a longer title such
    // as 学习培训经历 would be cut off.
    Label2_2->adjustSize();
    Picture1->show();
    Picture1->raise();
}

// Copies the opinion of the clicked trail step from hidden column 1 into the opinion box. This
// replaces what was typed there, and a decision made next takes its opinion from the same box.
void frm人事审核::MSFlexGrid2_Click()
{
    if (MSFlexGrid2->rows() == 0 || MSFlexGrid2->row() < 0)
        return;
    Text4->setPlainText(MSFlexGrid2->textMatrix(MSFlexGrid2->row(), 1));
}

std::optional<desk::DeskDecision> frm人事审核::selectedDecision() const
{
    // Only the request shown and still selected is decided: after the inbox was rebuilt no node
    // is selected and the buttons do nothing until a request is clicked again.
    if (!shownKind_ || shownStep_ == 0)
        return std::nullopt;
    const QString key = TreeView1->selectedKey();
    // For step 57 the selected key must be "57" followed by the root key of the shown kind;
    // another node, a root or no selection fails the comparison.
    if (key != QString::number(shownStep_) + desk::rootKey(*shownKind_))
        return std::nullopt;
    return desk::DeskDecision{*shownKind_, shownStep_, shownRequest_, Text4->toPlainText()};
}

// Agrees in stages, each of which can stop it with nothing written: a valid selection, a yes to
// every question of the flow, a staff number where one is needed, and last the rule itself. The
// decision is a copy taken at the start, so the dialogs in between do not alter it.
void frm人事审核::Command1_Click()
{
    const std::optional<desk::DeskDecision> d = selectedDecision();
    if (!d)
        return;
    const approval::ApprovalFlowSpec flow = desk::deskFlow(d->kind);
    for (const QString& question : flow.agreeQuestions)
        if (!Messages::ask(question, Messages::programTitle(), MsgIcon::Information))
            return;
    std::optional<desk::StaffNumberChoice> number;
    // The same formalNumbers_ value goes to this test and to agreeRequest, so both judge the need
    // for a number by one setting. Where none is needed, number stays empty.
    if (desk::agreeNeedsStaffNumber(Db::shared(), deskOperator(), *d, formalNumbers_)) {
        const std::optional<desk::StaffNumberAsk> ask =
            desk::staffNumberAsk(Db::shared(), d->kind, d->requestId);
        if (!ask)
            return Messages::info(desk::kRequestMissing, Messages::programTitle());
        number = frm请确定新录用员工工号::AskStaffNumber(this, *ask);
        if (!number)
            return; // no number confirmed: nothing is decided
    }
    const desk::AgreeResult r = desk::agreeRequest(Db::shared(), deskOperator(), *d, number, formalNumbers_);
    // A refusal leaves the request and the opinion on screen, so the operator can correct and try
    // again; only success clears them and reloads the inbox.
    if (!r.refusal.isEmpty())
        return Messages::info(r.refusal, Messages::programTitle());
    resetRequest();
    LoadApprovalInbox();
}

void frm人事审核::Command2_Click()
{
    const std::optional<desk::DeskDecision> d = selectedDecision();
    if (!d)
        return;
    // The desk itself insists on an opinion here, which it does not do for 同意.
    if (d->opinion.isEmpty())
        return Messages::plain(approval::kPersonnelOpinionMissing, Messages::programTitle());
    const QString refusal = desk::rejectRequest(Db::shared(), deskOperator(), *d);
    if (!refusal.isEmpty())
        return Messages::info(refusal, Messages::programTitle());
    resetRequest();
    LoadApprovalInbox();
}

void frm人事审核::Command5_Click()
{
    // A reason of blanks only is no reason: the submitter would not learn what to correct.
    if (Text4->toPlainText().trimmed().isEmpty())
        return Messages::plain(approval::kPersonnelReasonMissing, Messages::programTitle());
    // Fetched after the reason is checked, so an empty reason is reported even when no request is
    // selected.
    const std::optional<desk::DeskDecision> d = selectedDecision();
    if (!d)
        return;
    const QString refusal = desk::returnRequest(Db::shared(), deskOperator(), *d);
    if (!refusal.isEmpty())
        return Messages::info(refusal, Messages::programTitle());
    resetRequest();
    LoadApprovalInbox();
}

} // namespace q::workflow
