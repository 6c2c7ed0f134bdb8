/*
 * Builds the hire entry window and takes one newcomer from typing through staging to submission.
 * Control hangs on the form's tag and on hireId_: while hireId_ is 0 and the tag is a new mode, 确定
 * stages a new row, and afterwards it rewrites that row, passing along stamp_, the state in which
 * the row was last read or written. Side lists, photo storage and submission work by hireId_, so
 * they do nothing until a hire is staged or loaded. Form_Activate decides on activation whether
 * another stored hire must be read in. Staging, changing and submitting a hire are reported to the
 * records browser.
 */
#include "workflow/hiring/HireWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "personnel/record/RecordFormParts.h"
#include "shell/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/ListEditor.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"
#include "workflow/hiring/HireRules.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace q::workflow {

using namespace hiring;

namespace {

const QString kPromptTitle = QStringLiteral("系统提示");
const QString kAddCaption = QStringLiteral("新增");
const QString kCancelCaption = QStringLiteral("取消");
const QString kPhotoQuestion = QStringLiteral("没有上传照片\n\n是否继续提交？");
// Used for the full-width parts, the personal grid and the entry frame; the two frames that share
// the lower row take 2 pairs each.
constexpr int kPairsPerLine = 4;

// Holds the busy pointer while a handler works.
struct BusyPointer
{
    // Qt stacks override cursors, so this call needs exactly one matching restore. The destructor
    // gives it on early returns and exceptions too.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// The hire's side list a tab of the person forms shows.
SideList sideListOf(personnel::SideTab tab)
{
    // Rewards has no case of its own and comes out as Relations, so a caller that must tell the
    // two apart has to test for Rewards first.
    switch (tab) {
    case personnel::SideTab::Education:
        return SideList::Education;
    case personnel::SideTab::WorkHistory:
        return SideList::WorkHistory;
    case personnel::SideTab::Certificates:
        return SideList::Certificates;
    case personnel::SideTab::Relations:
    case personnel::SideTab::Rewards:
        break;
    }
    return SideList::Relations;
}

} // namespace

// ---------------------------------------------------------------- building

frm员工录用信息::frm员工录用信息()
    : MdiChild(ids::frm员工录用信息), body_(this, personnel::PersonForm::Hiring)
{
    setWindowTitle(QStringLiteral("员工录用信息"));
    setOpensMaximised(true);
    // Set as a replaceable function so that a caller can supply a file without opening a dialog.
    choosePhotoFile = [this] { return personnel::askForPhotoFile(this); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Picture8 = new QScrollArea(this);
    Picture8->setObjectName(QStringLiteral("Picture8"));
    Picture8->setWidgetResizable(true);
    Picture9 = new QWidget;
    Picture9->setObjectName(QStringLiteral("Picture9"));
    // The tab widget must exist before its pages are filled: the next two calls work on SSTab1.
    SSTab1 = body_.titledTabs(Picture9, QStringLiteral("员工录用信息"));
    buildBasicPage(SSTab1->widget(0));
    buildSideTabs();
    // The scroll area takes ownership of Picture9, which was created without a parent. It is
    // handed over only when its layout is in place, as Qt asks.
    Picture8->setWidget(Picture9);
    // The hire is staged: its boxes take what the staged copies' tables hold.
    body_.limitToColumns({QStringLiteral("员工档案Temp")}, [](personnel::SideTab tab) {
        // Rewards is caught before sideListOf, which would otherwise answer with the relations
        // table.
        return tab == personnel::SideTab::Rewards ? QString() : sideList(sideListOf(tab)).table;
    });
    outer->addWidget(Picture8, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture10(0)"));
    auto* h = new QHBoxLayout(bar);
    Command20 = personnel::fittedButton("Command20", QStringLiteral("新增"));
    Command21 = personnel::fittedButton("Command21", QStringLiteral("提交审批"));
    // Submission needs a stored hire, so the button waits until one is staged here or an editable
    // one is loaded.
    Command21->setEnabled(false);
    Picture1 = new QToolButton;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setArrowType(Qt::UpArrow);
    Picture1->setToolTip(QStringLiteral("回到顶部"));
    Command5 = personnel::fittedButton("Command5", QStringLiteral("关闭"));
    h->addStretch(1);
    h->addWidget(Command20);
    h->addWidget(Command21);
    h->addSpacing(8);
    h->addWidget(Picture1);
    h->addStretch(1);
    h->addWidget(Command5);
    outer->addWidget(bar);

    // Connected last, because Command1, Command22 and Command23 are created while the basic page
    // is built and are null before that.
    on(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    on(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    on(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    on(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    on(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    on(Command23, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    on(Picture1, &QToolButton::clicked, this, [this] { Picture8->verticalScrollBar()->setValue(0); });
    body_.connectHandlers([this](int i) { comImage_Click(i); });
}

frm员工录用信息::~frm员工录用信息() = default;

void frm员工录用信息::buildBasicPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(buildFields(), 1);
    top->addWidget(body_.photoFrame(), 0, Qt::AlignTop);
    Image1 = body_.Image1;
    v->addLayout(top);
    auto* bottom = new QHBoxLayout;
    Command22 = personnel::fittedButton("Command22", QStringLiteral("查询是否录用过"));
    Command22->setEnabled(false);
    auto* hint = new QLabel(QStringLiteral("查询是否录用过的唯一条件是身份证号"));
    hint->setObjectName(QStringLiteral("Label1(26)"));
    Command1 = personnel::fittedButton("Command1", QStringLiteral("确定"));
    bottom->addWidget(Command22);
    bottom->addWidget(hint);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    v->addLayout(bottom);
    v->addStretch(1);
    body_.docTypeList(page);
    // The panel is kept out of the layout so that it floats over the page; Command22_Click places
    // it by hand. The explicit hide keeps it from appearing together with the page.
    Picture7 = buildRehirePanel();
    Picture7->setParent(page);
    Picture7->hide();
}

QWidget* frm员工录用信息::buildFields()
{
    // Every field of the record form that a hire carries, placed as the record form places
    // them, the frames beside the photo.
    body_.createFields();
    // These members only point at widgets of body_, so they can be taken only after
    // createFields().
    txtNumber = body_.txtNumber;
    txtNumber->setReadOnly(true);
    // Stands in the number box until stageHire returns the number under which the hire was stored.
    txtNumber->setText(kNumberPlaceholder);
    Text36 = body_.Text36;
    Combo1 = body_.Combo1;
    body_.lineEdit("Text38")->setReadOnly(true); // shown, never saved
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(body_.personalGrid(nullptr, kPairsPerLine));
    v->addWidget(
        body_.fieldFrame("Frame4", QStringLiteral("入职信息"), personnel::FieldGroup::Entry, kPairsPerLine));
    auto* lower = new QHBoxLayout;
    lower->addWidget(
        body_.fieldFrame("Frame5", QStringLiteral("劳务代理公司信息"), personnel::FieldGroup::Agency, 2), 1);
    lower->addWidget(
        body_.fieldFrame("Frame1", QStringLiteral("紧急联系人信息"), personnel::FieldGroup::Emergency, 2), 1);
    v->addLayout(lower);
    // The box has no parent yet; the layout in buildBasicPage that receives it gives it one.
    return box;
}

QWidget* frm员工录用信息::buildRehirePanel()
{
    auto* p = new QFrame;
    p->setObjectName(QStringLiteral("Picture7"));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(p);
    const QString caps[] = {QStringLiteral("姓名："), QStringLiteral("入司日期："),
                            QStringLiteral("离职日期："), QStringLiteral("离职原因："),
                            QStringLiteral("离职类型：")};
    // The loop runs over Label1, so caps must hold a text for each of its five labels. The
    // position matters as well: captions[i] of a lookup later replaces the text of Label1[i]. The
    // object names run from Label1(27) for i = 0 to Label1(31) for i = 4.
    for (size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(caps[i]);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(27 + static_cast<int>(i)));
        v->addWidget(Label1[i]);
    }
    Command23 = personnel::fittedButton("Command23", QStringLiteral("关闭"));
    v->addWidget(Command23, 0, Qt::AlignRight);
    return p;
}

void frm员工录用信息::buildSideTabs()
{
    ListEditor::Options o;
    o.addCaption = kAddCaption;
    o.cancelCaption = kCancelCaption;
    o.title = o.questionTitle = kPromptTitle;
    o.questionIcon = MsgIcon::Exclamation;
    o.say = [](const QString& text) {
        Messages::info(text,
                       text == QStringLiteral("请选择操作证！") ? Messages::executableName() : kPromptTitle);
    };
    // Makes the storage callbacks for one tab. The list is fixed by value, but hireId_ is read
    // through this at the moment of each call, so tabs built once in the constructor follow the
    // window from one hire to the next.
    const auto store = [this](personnel::SideTab tab) -> personnel::SideListStore {
        const SideList list = sideListOf(tab);
        return {.load =
                    [this, list] {
                        // Without a hire the answer is an empty list, which is how a refill after
                        // 新增 empties the tables.
                        return hireId_ == 0 ? std::vector<personnel::SideRow>()
                                            : loadSideRows(Db::shared(), list, hireId_);
                    },
                // Rows are written only under a stored hire; before that 确定 does nothing.
                .ready = [this] { return hireId_ != 0; },
                .insert =
                    [this, list](const std::vector<QVariant>& v, personnel::SideRow& written) {
                        // The id and stamp are handed back for the later change or removal of the
                        // row. The returned text is empty on success and otherwise says why the
                        // row was refused.
                        const SideWrite w = addSideRow(Db::shared(), list, hireId_, v, login().OperatorNo);
                        written.id = w.id;
                        written.stamp = w.stamp;
                        return w.refusal;
                    },
                .update =
                    [this, list](personnel::SideRow& row, const std::vector<QVariant>& v) {
                        const SideWrite w = changeSideRow(Db::shared(), list, hireId_, row.id, v,
                                                          login().OperatorNo, row.stamp);
                        // The stamp moves on only when the change was written. A refused row keeps
                        // its old stamp, and the next attempt passes that one again.
                        if (w.refusal.isEmpty())
                            row.stamp = w.stamp;
                        return w.refusal;
                    },
                .remove = [this, list](qint64 id) { return removeSideRow(Db::shared(), list, hireId_, id); }};
    };
    body_.buildSideTabs(SSTab1, {o, store, false});
}

// ---------------------------------------------------------------- load and activation

void frm员工录用信息::onLoad()
{
    guard(this, [&] {
        ClearControl();
        fillPickLists();
        获取证件类型();
        txtNumber->setText(kNumberPlaceholder);
    });
    // A second way into Form_Activate beside changeEvent. It may therefore run repeatedly, and it
    // relies on comparing ids and nodes to avoid needless reloading. It is set up after the first
    // fill of the lists.
    body_.followActivation([this] { Form_Activate(); });
}

void frm员工录用信息::changeEvent(QEvent* e)
{
    MdiChild::changeEvent(e);
    if (body_.activatedAlone(e))
        Form_Activate();
}

void frm员工录用信息::Form_Activate()
{
    // Done on every activation, even when the hire on screen is kept.
    SSTab1->setCurrentIndex(0);
    guard(this, [&] {
        if (!isEditMode(tag())) {
            // A new hire: its side lists and photo wait for its first save. A post list built
            // for another department is built again.
            if (hireId_ == 0) {
                // ClearControl closes the tabs but not the photo buttons; this closes both.
                setStagedParts(false);
                if (postsFor_ != browserNode())
                    加载岗位信息();
            }
            return;
        }
        // The opener asked for a staged hire: it is read unless it is the one on screen (a
        // hire staged here, or one shown before), so typing survives switching windows.
        const qint64 asked = property("RequestId").toLongLong();
        // With RequestId 12 already on screen, returning to the window finds 12 in shownId_ and
        // stops here; when the opener sets 15, that hire is read. 显示信息 records shownId_ even for a
        // hire it cannot find, so a missing one is reported once and not at every activation.
        if (asked == 0 || asked == shownId_ || asked == hireId_)
            return;
        // hireId_ may still name the hire shown before, so the post list built here can be for
        // that one. 显示信息 builds it again once hireId_ has changed.
        fillPickLists();
        显示信息(asked);
        // A window used to open an existing hire does not go on to start new ones: nothing in this
        // class enables the button again.
        Command20->setEnabled(false);
    });
}

QString frm员工录用信息::browserNode() const
{
    // When the browser is not found the cast yields null and the node is empty, which then counts
    // as the department for the post list.
    const auto* b = dynamic_cast<personnel::frm员工档案*>(WindowRegistry::instance().find(ids::frm员工档案));
    return b ? b->selectedNodeText() : QString();
}

void frm员工录用信息::tellBrowser(bool trail)
{
    auto* b = dynamic_cast<personnel::frm员工档案*>(WindowRegistry::instance().find(ids::frm员工档案));
    if (!b || hireId_ == 0)
        return; // the browser reads its lists again when it is opened
    // The browser takes in the stored state first. The grid click is repeated only if this hire is
    // the request selected there, so the trail of another request being read is left alone.
    b->requestStaged(hireId_);
    if (trail && b->currentRequestId() == hireId_)
        b->MSFlexGrid2_Click();
}

void frm员工录用信息::fillPickLists()
{
    body_.fillPickLists();
    加载岗位信息();
}

void frm员工录用信息::加载岗位信息()
{
    Db& db = Db::shared();
    // The node is read once, so that the list and postsFor_ below are sure to speak of the same
    // department.
    const QString node = browserNode();
    // The hire on screen comes first. In edit mode before anything is loaded, the id the opener
    // asked for stands in; a new hire passes 0.
    const qint64 request =
        hireId_ != 0 ? hireId_ : (isEditMode(tag()) ? property("RequestId").toLongLong() : 0);
    const QStringList entries = hirePostsOffered(db, request, node);
    // The choice is remembered by post code, because the entry texts may differ in the new list.
    // It must be read before clear(), which drops the current index.
    const QString keep =
        Combo1->currentIndex() >= 0 ? personnel::postCodeOf(Combo1->currentText()) : QString();
    Combo1->clear();
    Combo1->addItems(entries);
    // A negative index leaves no post chosen, which Command1_Click then reports to checkHireEntry.
    Combo1->setCurrentIndex(personnel::pickPost(entries, keep));
    // Form_Activate compares this with the browser's node to see whether the list is out of date.
    postsFor_ = node;
}

void frm员工录用信息::ClearControl()
{
    // Clears the entries only: hireId_, shownId_, stamp_ and the photo are left to the caller,
    // which must reset them when it changes hires.
    body_.clearEntries();
    Text36->setProperty("tag", QString());
    // The first tab is selected before the others are disabled, so that no disabled page is left
    // in front.
    SSTab1->setCurrentIndex(0);
    Command22->setEnabled(false);
    Picture7->hide();
    for (int i = 1; i <= 4; ++i)
        SSTab1->setTabEnabled(i, false);
}

void frm员工录用信息::setStagedParts(bool on)
{
    // Tab 0 is left out because the basic page must stay usable for a hire that is still to be
    // staged.
    for (int i = 1; i <= 4; ++i)
        SSTab1->setTabEnabled(i, on);
    for (QPushButton* b : body_.comImage)
        b->setEnabled(on);
}

// ---------------------------------------------------------------- the staged record

void frm员工录用信息::显示信息(qint64 requestId)
{
    const LoadedHire h = loadHire(Db::shared(), requestId);
    // Recorded before the check below, so that Form_Activate does not ask again for a hire that is
    // gone. In that case the form and hireId_ stay as they were.
    shownId_ = requestId;
    if (!h.found) {
        Messages::info(kHireGone, kPromptTitle);
        return;
    }
    ClearControl();
    // Must be set before the post list and the side lists are loaded, since both read hireId_ to
    // know whose data to fetch.
    hireId_ = h.id;
    stamp_ = h.stamp;
    photoFile_.clear();
    // Cleared up front because showStoredPhoto returns without a word when there is nothing to
    // show, and the previous hire's picture would remain.
    Image1->clear();
    加载岗位信息();
    body_.showStored(h.values, h.docType);
    // 加载岗位信息 keeps the choice made before, which may belong to another hire, so the stored post is
    // selected here. If the list does not offer it, the choice stays as that call left it.
    if (const int i =
            [&] {
                QStringList entries;
                for (int k = 0; k < Combo1->count(); ++k)
                    entries << Combo1->itemText(k);
                return personnel::pickPost(entries, h.postCode);
            }();
        i >= 0)
        Combo1->setCurrentIndex(i);
    Command1->setEnabled(h.editable());
    Command21->setEnabled(h.editable());
    body_.refillSideLists();
    showStoredPhoto(h.staffNo);
    // Opens again what ClearControl closed above.
    setStagedParts(true);
}

void frm员工录用信息::showStoredPhoto(const QString& staffNo)
{
    // The photo is an extra: if it is missing, cannot be written out or cannot be decoded, the
    // frame stays empty and the hire is shown all the same.
    const std::optional<QByteArray> stored = hirePhoto(Db::shared(), staffNo);
    if (!stored)
        return;
    // The picture passes through a file in a directory of this user's own, removed at once;
    // it is only ever read as an image.
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    const QString path = dir.filePath(QStringLiteral("photo"));
    QFile f(path);
    // A short write counts as a failure, so that a truncated picture is not decoded.
    if (!f.open(QIODevice::WriteOnly) || f.write(*stored) != stored->size())
        return;
    // Closing flushes the buffered bytes; the reader opens the path on its own and could otherwise
    // find the file incomplete.
    f.close();
    // The file name has no extension, so Qt recognises the format from the content. The reader is
    // declared after the directory and is thus destroyed first, releasing the file before the
    // directory is removed.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (!image.isNull())
        body_.showPicture(QPixmap::fromImage(image));
}

// ---------------------------------------------------------------- identity documents

void frm员工录用信息::获取证件类型()
{
    body_.readDocTypes();
}

bool frm员工录用信息::证件号码非法(const QString& number) const
{
    return personnel::idNumberInvalid(body_.currentIdRule(), number);
}

void frm员工录用信息::Command22_Click()
{
    // The cast is unchecked: txtID must remain a line edit among the body's fields.
    const QString number = static_cast<QLineEdit*>(field(QStringLiteral("txtID")))->text().trimmed();
    if (number.isEmpty()) {
        Messages::plain(QStringLiteral("请输入身份证号码"));
        return;
    }
    // As the hire would begin: from the start typed (today without one).
    const FormerEmployee f = lookupFormerEmployee(
        Db::shared(), number, q::personnel::recordDate(body_.values().value(QStringLiteral("txtRZDate"))));
    if (f.verdict == FormerEmployee::Verdict::Nobody) {
        Messages::plain(QStringLiteral("没有匹配的数据"));
        return;
    }
    if (f.verdict == FormerEmployee::Verdict::StillEmployed) {
        Messages::plain(f.refusal);
        return;
    }
    // The two other verdicts have returned, so this is a former employee. A caption that is absent
    // gives an empty label, not an old text.
    for (size_t i = 0; i < Label1.size(); ++i)
        Label1[i]->setText(f.captions.value(static_cast<int>(i)));
    // The size must follow the new texts before the width is used for centring. On a page 1000
    // wide, a panel 300 wide starts at x = 350. It is raised because it lies over sibling widgets.
    Picture7->adjustSize();
    Picture7->move((Picture7->parentWidget()->width() - Picture7->width()) / 2, 120);
    Picture7->raise();
    Picture7->show();
}

// ---------------------------------------------------------------- saving

void frm员工录用信息::Command1_Click()
{
    // Read once and passed on to saveStaged, so that the values checked are the values stored.
    const RecordValues v = body_.values();
    const bool postChosen = Combo1->currentIndex() >= 0;
    const bool deptMode = tag() == kDeptNew || tag() == kDeptEdit;
    if (const HireEntryRefusal r = checkHireEntry(v, body_.currentIdRule(), postChosen, deptMode);
        !r.text.isEmpty()) {
        if (r.prompt)
            Messages::info(r.text, kPromptTitle);
        else
            Messages::plain(r.text);
        return;
    }
    if (!saveStaged(v))
        return;
    // The first save gives the hire an id, and with it the side lists and photo can be stored.
    // After a later save this changes nothing.
    setStagedParts(true);
}

// Stages the hire (a new one never stored) or rewrites the staged one; false when nothing
// was written.
bool frm员工录用信息::saveStaged(const RecordValues& v)
{
    Db& db = Db::shared();
    HireEntry e;
    e.values = v;
    // Text without a chosen entry counts as no post.
    e.postEntry = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    e.browserNode = browserNode();
    e.operatorNo = login().OperatorNo;
    e.operatorDeptCode = login().OperatorDeptCode;
    e.updatedAt = shell::GetServerDate();
    // Both conditions are needed: with a hire on screen the save is a rewrite, and an edit mode
    // with none on screen must not create one.
    if (hireId_ == 0 && isNewMode(tag())) {
        // Looked up again whether or not 查询是否录用过 was used, so that somebody still employed is
        // refused and a former employee needs a confirmation.
        const FormerEmployee f = lookupFormerEmployee(db, v.value(QStringLiteral("txtID")),
                                                      q::personnel::recordDate(v.value(QStringLiteral("txtRZDate"))));
        if (f.verdict == FormerEmployee::Verdict::StillEmployed) {
            Messages::plain(f.refusal);
            return false;
        }
        if (f.verdict == FormerEmployee::Verdict::Former) {
            for (size_t i = 0; i < Label1.size(); ++i)
                Label1[i]->setText(f.captions.value(static_cast<int>(i)));
            if (!Messages::ask(rehireQuestion(f.captions), {}, MsgIcon::None))
                return false;
        }
        const HireSaved s = stageHire(db, e);
        // On refusal hireId_ stays 0 and the tag stays new, so the next 确定 tries to stage the hire
        // again.
        if (!s.refusal.isEmpty()) {
            Messages::info(s.refusal, kPromptTitle);
            if (!s.focus.isEmpty())
                field(s.focus)->setFocus();
            return false;
        }
        // These values change together. hireId_ makes the next save a rewrite, stamp_ describes
        // the row just stored, and shownId_ with RequestId keeps Form_Activate from reading the
        // hire again over what is typed. If s.id is 57, the next activation asks for 57 and finds
        // it already shown.
        hireId_ = s.id;
        shownId_ = s.id;
        stamp_ = s.stamp;
        txtNumber->setText(s.staffNo);
        setTag(modeAfterStaging(tag()));
        setProperty("RequestId", s.id);
        加载岗位信息(); // the reserved post is now the hire's own
        tellBrowser(false);
        Messages::plain(QStringLiteral("新增成功！"));
        Command21->setEnabled(true);
        body_.refillSideLists();
        return true;
    }
    if (hireId_ == 0)
        return false; // an edit mode with no staged hire on screen: nothing to rewrite
    // stamp_ tells the rule layer which state of the row this edit started from, so that a change
    // made by another user can be refused.
    const HireSaved s = saveHireChange(db, hireId_, e, stamp_);
    if (!s.refusal.isEmpty()) {
        Messages::info(s.refusal, kPromptTitle);
        // A refusal tied to a field only moves the focus there. A reload is offered only for a row
        // another user changed or deleted: it replaces the typed entries by the stored ones, but
        // if the row is gone, 显示信息 reports that and leaves the entries.
        if (!s.focus.isEmpty())
            field(s.focus)->setFocus();
        else if ((s.refusal == kRowChangedByOtherUser || s.refusal == kRowDeletedByOtherUser) &&
                 Messages::ask(kReloadQuestion, kPromptTitle))
            显示信息(hireId_);
        return false;
    }
    // Without the new stamp the next save would pass that of a state this save has just replaced.
    stamp_ = s.stamp;
    // The save may have moved the hire to another post, so the offered list is read again.
    加载岗位信息();
    tellBrowser(false);
    Messages::plain(QStringLiteral("修改成功！"));
    return true;
}

void frm员工录用信息::Command20_Click()
{
    // Another new hire: the window forgets the staged one and returns to the new mode of its
    // kind, so that the next 确定 stages a new hire instead of rewriting the last one.
    ClearControl();
    // Reset before the side lists and posts are refilled below, as both would otherwise still load
    // the previous hire's data.
    hireId_ = 0;
    shownId_ = 0;
    stamp_ = RowStamp{};
    photoFile_.clear();
    Image1->clear();
    txtNumber->setText(kNumberPlaceholder);
    // Staff and department modes each return to their own new mode. Together with hireId_ = 0 this
    // makes 加载岗位信息 pass request 0 and lets the next save stage a hire.
    if (tag() == kStaffEdit)
        setTag(kStaffNew);
    else if (tag() == kDeptEdit)
        setTag(kDeptNew);
    setProperty("RequestId", 0);
    // With hireId_ at 0 the load callbacks return no rows, so this empties the tables.
    body_.refillSideLists();
    Command1->setEnabled(true);
    Command21->setEnabled(false);
    加载岗位信息();
    setStagedParts(false);
}

void frm员工录用信息::Command21_Click()
{
    if (hireId_ == 0)
        return;
    BusyPointer busy;
    Db& db = Db::shared();
    if (asksForPhoto(db, hireId_) && !Messages::ask(kPhotoQuestion, {}, MsgIcon::None))
        return;
    const LoginContext& l = login();
    const approval::EngineResult r =
        submitHire(db, {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode}, hireId_);
    // The window stays open with the button enabled, so the submission can be tried again.
    if (!r.done()) {
        Messages::plain(r.message);
        return;
    }
    // Must come before unload(), while hireId_ is still at hand. The trail is asked for because
    // the submission has changed the state of the approval.
    tellBrowser(true);
    Messages::info(QStringLiteral("提交完成"), {});
    Command21->setEnabled(false);
    unload();
}

void frm员工录用信息::Command5_Click()
{
    unload();
}

// ---------------------------------------------------------------- photo

void frm员工录用信息::comImage_Click(int index)
{
    // Index 0 picks a picture and only shows it, 1 stores the picked file, and any other index
    // deletes the stored photo.
    if (index == 0) {
        // An empty std::function would throw when called, so it counts as no file chosen.
        // Cancelling the dialog empties the frame as well, without a message and without touching
        // the stored photo.
        photoFile_ = choosePhotoFile ? choosePhotoFile() : QString();
        QImageReader reader(photoFile_);
        const QImage image = photoFile_.isEmpty() ? QImage() : reader.read();
        if (image.isNull()) {
            Image1->clear();
            if (!photoFile_.isEmpty())
                Messages::info(QStringLiteral("无法读取图片：%1").arg(photoFile_), kPromptTitle);
            // Forgotten so that the store button cannot save a file that was not readable as a
            // picture.
            photoFile_.clear();
            return;
        }
        body_.showPicture(QPixmap::fromImage(image));
        return;
    }
    // Picking works without a staged hire; storing and deleting do not.
    if (hireId_ == 0)
        return;
    if (index == 1) {
        if (photoFile_.isEmpty())
            return;
        // The file is opened again and its bytes are stored as they are, not the picture on
        // screen, so it must still exist at this moment.
        QFile f(photoFile_);
        if (!f.open(QIODevice::ReadOnly)) {
            Messages::info(QStringLiteral("文件未找到：%1").arg(photoFile_), kPromptTitle);
            return;
        }
        if (const QString r = saveHirePhoto(Db::shared(), hireId_, f.readAll()); !r.isEmpty())
            Messages::info(r, kPromptTitle);
        return;
    }
    if (const QString r = deleteHirePhoto(Db::shared(), hireId_); !r.isEmpty()) {
        Messages::info(r, kPromptTitle);
        return;
    }
    // Cleared only after the deletion succeeded, so that a refusal leaves the picture on screen.
    // Dropping photoFile_ also keeps the store button from putting the picture back.
    Image1->clear();
    photoFile_.clear();
}

} // namespace q::workflow
