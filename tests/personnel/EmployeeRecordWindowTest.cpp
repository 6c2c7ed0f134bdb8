// The record form driven as a clerk drives it, opened with the tags and captions the records
// browser sets.

#include "personnel/record/EmployeeRecordWindow.h"
#include "EmployeeRecordFixture.h"
#include "PersonnelWindowFixture.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "personnel/Windows.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/DocumentTypes.h"
#include "personnel/settings/StaffNumber.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

// Each test gets its own fixture object, so the form, the login and the person counter start
// afresh. The usual path is openNew or openChange, then fillRequired, type or choose, then save,
// after which the test looks at the last message, the boxes and the database rows. The form is
// seldom shown: a test that needs laid-out geometry or real mouse clicks resizes and shows it
// itself.
class EmployeeRecordWindow : public EmployeeRecordTest, protected PersonnelDriving
{
protected:
    // The post's holder is gone from it (a move elsewhere): it is free for the next record.
    void freePost(const char* post)
    {
        // Holdings that already have a leaving date are passed over, so earlier history keeps its
        // dates. The form's post list is not touched here: a form that is already open must be
        // opened anew or have 新增 pressed before it offers the post.
        q::Transaction t(db());
        for (const q::organisation::PostHolding& h :
             q::organisation::holdingsOfPost(db(), QString::fromUtf8(post)))
            if (!h.left.isValid())
                q::organisation::endHolding(db(), h.id, QDate(2024, 1, 31), QStringLiteral("调动"));
        t.commit();
    }
    void SetUp() override
    {
        // The base fixture comes first because the insert below needs its database. The list rows
        // and the operator are in place before the form is constructed and loaded. 满族 is left out
        // of the nationalities, which a later test relies on.
        EmployeeRecordTest::SetUp();
        // The document types are a new database's: 身份证 (18 characters) and 护照 (a foreigner's) among them.
        sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('汉族', '民族'), ('回族', '民族')");
        // The login is shared state outside the form, so TearDown clears it again. Without the
        // special audit right, the test of the departed node sees the form read-only.
        login().OperatorNo = QStringLiteral("OP1");
        login().OperatorDeptCode = QStringLiteral("D1");
        login().SpecialPersonnelAudit = false;
        w = std::make_unique<frm员工信息编辑>();
        w->ensureLoaded();
    }
    void TearDown() override
    {
        // The form is destroyed while the operator and the database of the base fixture still
        // exist, so nothing in its destruction can meet a fixture already torn down.
        w.reset();
        login().clearOperator();
        EmployeeRecordTest::TearDown();
    }

    // What the browser sets for a new record under a department, or for a change.
    void openNew(const QString& node = QStringLiteral("D1 生产部"), const QString& labelTag = {})
    {
        // The tag "0" stands for a record not yet stored; a successful save replaces it with the
        // row's ID. Form_Activate is called by hand, since a form that is not shown gets no
        // activation from the window system.
        w->open({.open = true, .tag = "0", .caption = kModeNewCaption, .label2Tag = labelTag}, node);
        w->Form_Activate();
    }
    void openChange(qint64 id, const QString& number, const QString& caption = kModeChangeNowCaption,
                    const QString& node = QStringLiteral("D1 生产部"))
    {
        // The tag carries the row's ID and decides which record is written, while txtNumberTag
        // carries the staff number. The caption selects between a change at once and one staged
        // for approval, and a pseudo node makes the same call open the record read-only.
        w->open({.open = true,
                 .tag = QString::number(id),
                 .txtNumberTag = number,
                 .caption = caption,
                 .label2Tag = QStringLiteral("修改")},
                node);
        w->Form_Activate();
    }
    // The form's controls, found by their names as a clerk finds them by their places.
    template <class T = QWidget> T* ctl(const char* name) const { return control<T>(w.get(), name); }
    QPushButton* button(const char* name) const { return ctl<QPushButton>(name); }
    QLabel* label(const char* name) const { return ctl<QLabel>(name); }
    QTabWidget* tabs() const { return ctl<QTabWidget>("SSTab1"); }
    void save() { press(button("Command1")); }
    void type(const char* box, const QString& text)
    {
        // The clearing is done directly and not by keys, so an empty text leaves the box empty
        // without sending any key event.
        auto* e = ctl<QLineEdit>(box);
        e->clear();
        // Going through key events lets the form's own key handling act: "张 三" typed into txtName
        // arrives as "张三", which setText would not bring about. The events carry the text and a
        // key code of 0, and sendEvent has delivered each one before the next is made.
        for (QChar ch : text) { // typed key by key, as a clerk types
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
        }
    }
    void choose(const char* combo, const QString& text)
    {
        // findText gives -1 for an entry that is not listed, and setCurrentIndex(-1) then leaves
        // nothing selected, without any failure. Tests use this to empty a combo, and fillRequired
        // can run where Combo1 lists no posts. A misspelt entry therefore shows up later, as a
        // refused save.
        auto* c = ctl<QComboBox>(combo);
        c->setCurrentIndex(c->findText(text));
    }
    // Each form filled is another person (one person is employed once): the first 1234, the
    // next 1235, …
    void fillRequired()
    {
        // The fourteen fixed digits and the four counted ones make the 18 characters of an
        // identity number. Digits 7 to 14 give the birth date 1980-02-29, and the 17th digit, 3 in
        // 1234, is odd and so means a man. The staff number is deliberately not filled: tests
        // either type one or let the form offer it.
        type("txtName", "张 三");
        type("txtID", QStringLiteral("11010119800229%1").arg(1234 + people_++));
        type("txtRZDate", "2024-03-01");
        type("txtGWXZ", "3500");
        choose("cobLB", "正式工");
        choose("Combo1", "P1 装配工");
    }
    QString lastMessage() const { return Messages::lastText(); }
    // Raised after use by each fillRequired, also when the save that follows is refused, so a
    // number is not used twice within a test.
    int people_ = 0;
    // A person saved through the form; returns its ID.
    qint64 savedPerson(const QString& number)
    {
        // The person takes post P1, so a second call in the same test needs freePost("P1") before
        // it. The form is left in change mode on the new row.
        openNew();
        fillRequired();
        type("txtNumber", number);
        save();
        // This is an EXPECT because GoogleTest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_EQ(lastMessage(), "保存成功！");
        return w->tag().toLongLong();
    }

    // A picture file in dir, which the photo button's file dialog chooses.
    void choosePhotoFrom(const QTemporaryDir& dir)
    {
        // The path is copied into the callback, but the file lives in the caller's temporary
        // directory, which must last until the photo has been chosen. A failed ASSERT leaves this
        // helper and not the calling test, and the callback is then not set.
        const QString file = dir.filePath("photo.png");
        QPixmap pic(20, 30);
        pic.fill(Qt::red);
        ASSERT_TRUE(pic.save(file, "PNG"));
        w->choosePhotoFile = [file] { return file; };
    }

    // Owned here and not by a host window. One test replaces it with the form that the browser's
    // entry point returns.
    std::unique_ptr<frm员工信息编辑> w;
};

TEST_F(EmployeeRecordWindow, HoldsTheFieldsOfTheRecordWithoutOverlap)
{
    openNew();
    // Positions and sizes mean something only after the layout has run, hence the show and the
    // event round before measuring.
    w->resize(1500, 900);
    w->show();
    QApplication::processEvents();
    for (const RecordField& f : recordFields())
        ASSERT_NE(w->control(f.control), nullptr) << f.control.toStdString();
    // Every visible field of the first tab lies clear of the others and is wide enough to read.
    QList<QWidget*> shown;
    for (const RecordField& f : recordFields()) {
        // The sex field is a pair of radio buttons, so the first of them is measured in its place.
        QWidget* c = f.controlKind == ControlKind::Sex ? ctl("optMan") : w->control(f.control);
        if (c->isVisible())
            shown << c;
    }
    // A lower bound, so that the loops below cannot pass merely because few or no controls were
    // visible.
    EXPECT_GE(shown.size(), 90);
    for (int i = 0; i < shown.size(); ++i) {
        // The controls may sit in different parents, so their rectangles are brought into the
        // window's coordinates before they are compared.
        const QRect a(shown[i]->mapTo(w.get(), QPoint()), shown[i]->size());
        EXPECT_GE(a.width(), shown[i]->minimumSizeHint().width()) << shown[i]->objectName().toStdString();
        // Starting at i + 1 compares each pair once and never a control with itself. Rectangles
        // that merely touch do not intersect.
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect b(shown[j]->mapTo(w.get(), QPoint()), shown[j]->size());
            EXPECT_FALSE(a.intersects(b))
                << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();
        }
    }
}

// What a box lets the user type: its limit, or 0 for none.
int typedLimit(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit() ? c->lineEdit()->maxLength() : 0;
    // 32767 is the limit Qt gives a line edit on which none was set, so it counts as no limit.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->maxLength() == 32767 ? 0 : e->maxLength();
    // QPlainTextEdit has no length limit of its own; the form keeps one in a dynamic property. A
    // box without that property yields an invalid variant, which toInt turns into 0.
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->property("maxLength").toInt();
    // No column length asserted below equals -1, so a kind of control not handled here fails the
    // comparison instead of passing as unlimited.
    return -1;
}

TEST_F(EmployeeRecordWindow, EveryTextBoxTakesNoMoreThanItsColumnHolds)
{
    struct Box
    {
        QString name, table, column;
    };
    // The main record's text fields and the side tabs' boxes go into one list, so both are held to
    // the same rule. The table name travels with each box because the side tabs store to other
    // tables.
    std::vector<Box> boxes;
    for (const RecordField& f : recordFields())
        if (f.controlKind == ControlKind::Line && f.kind == ColumnKind::Text)
            boxes.push_back({f.control, "员工档案", f.column});
    for (const SideBox& b : sideBoxes())
        boxes.push_back({b.box, sideTable(b.tab).table, b.column});
    ASSERT_GT(boxes.size(), 70u);
    for (const Box& b : boxes) {
        const int length = kit::columnLength(db(), b.table, b.column);
        // The length must be positive before it is compared: a length of 0 would equal the 0 that
        // typedLimit returns for a box without a limit, and the check would then prove nothing.
        ASSERT_GT(length, 0) << b.table.toStdString() << "." << b.column.toStdString() << " has no size";
        QWidget* box = w->findChild<QWidget*>(b.name);
        ASSERT_NE(box, nullptr) << b.name.toStdString();
        EXPECT_EQ(typedLimit(box), length) << b.name.toStdString() << " feeds " << b.column.toStdString();
    }
    // A change through approval stages the same boxes in the pending copies' table.
    for (const RecordField& f : recordFields()) {
        if (f.controlKind == ControlKind::Line && f.kind == ColumnKind::Text) {
            // The pending table may be wider than the box but not narrower, or text that the form
            // accepts could not be staged.
            EXPECT_GE(kit::columnLength(db(), "员工档案Temp", f.column), typedLimit(w->control(f.control)))
                << f.column.toStdString();
        }
    }
}

TEST_F(EmployeeRecordWindow, TheBrowserOpensTheFormAndHearsOfEverySave)
{
    registerPersonnelWindows();
    // The last value is 2 for personnel and 1 for a department user. A new record needs both a
    // department and personnel: without a node the call returns null with a message, and with a
    // node but level 1 it returns null as well.
    EXPECT_EQ(frm员工信息编辑::OpenRecordEditor({true, {}, {}, {}, 2}), nullptr);
    EXPECT_EQ(lastMessage(), kChooseDepartment);
    EXPECT_EQ(frm员工信息编辑::OpenRecordEditor({true, {}, {}, "D1 生产部", 1}), nullptr);

    // The editor is opened while the fixture's own form still exists; reset then takes over the
    // returned form and destroys the old one.
    w.reset(frm员工信息编辑::OpenRecordEditor({true, {}, {}, "D1 生产部", 2}));
    ASSERT_NE(w, nullptr);
    // This object stands for the browser's lifetime: the callback is registered with it and is no
    // longer called once it has been destroyed.
    auto browser = std::make_unique<QObject>();
    std::vector<RecordSaved> heard;
    w->onSaved(browser.get(), [&](const RecordSaved& s) { heard.push_back(s); });
    EXPECT_EQ(label("Label2")->text(), kModeNewCaption);
    fillRequired();
    type("txtNumber", "E010");
    save();
    // The size is asserted before the element is read, since an index past the end of a vector is
    // undefined.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, RecordSaved::Kind::Added);
    EXPECT_EQ(heard[0].id, w->tag().toLongLong());
    EXPECT_EQ(heard[0].staffNumber, "E010");
    EXPECT_EQ(heard[0].postEntry, "P1 装配工");
    const qint64 id = heard[0].id;

    // a department user's change is staged; the browser lists the copy for review
    EXPECT_EQ(frm员工信息编辑::OpenRecordEditor({false, QString::number(id), "E010", "D1 生产部", 1}),
              w.get());
    EXPECT_EQ(label("Label2")->text(), kModeApprovalCaption);
    type("txtTelPhone", "139");
    save();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].kind, RecordSaved::Kind::Staged);
    EXPECT_EQ(heard[1].staffNumber, "E010");
    const QStringList row = reviewListRow(db(), heard[1].copyId, 1);
    ASSERT_EQ(row.size(), kReviewListColumns);
    // mid(2, 4) takes columns 2 to 5: number, name, state and an empty fourth. The name is 张三
    // because typing dropped the blank.
    EXPECT_EQ(row.mid(2, 4), (QStringList{"E010", "张三", "未提交", ""}));
    EXPECT_EQ(row[12], "139");

    // personnel's change lands at once
    frm员工信息编辑::OpenRecordEditor({false, QString::number(id), "E010", "D1 生产部", 2});
    EXPECT_EQ(label("Label2")->text(), kModeChangeNowCaption);
    EXPECT_TRUE(ctl<QLineEdit>("txtTelPhone")->text().isEmpty()); // the copy is not the record
    save();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].kind, RecordSaved::Kind::Changed);
    EXPECT_EQ(heard[2].id, id);

    browser.reset(); // the browser was closed: nobody is told
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    EXPECT_EQ(heard.size(), 3u);
}

// The texts of the shown labels and buttons that do not fit them, and shown sibling
// controls that cover each other.
QStringList clippedOrCovered(QWidget* window)
{
    QStringList out;
    // isVisibleTo asks whether a control would be seen if the window were shown, so controls on
    // other tabs drop out. Names starting with qt_ belong to Qt's own inner widgets.
    const auto shown = [window](QWidget* w) {
        return w->isVisibleTo(window) && !w->objectName().startsWith(QLatin1String("qt_"));
    };
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!shown(w))
            continue;
        // A label with a picture has no text to measure, and a wrapped one may rightly be narrower
        // than its text on one line.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull() && !l->wordWrap()) {
            if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                out << QStringLiteral("label \"%1\" is clipped").arg(l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A push button needs its text plus 6 pixels. For check boxes and radio buttons the
            // size hint is taken, because it includes the indicator beside the text.
            const int need = qobject_cast<QPushButton*>(b) ? b->fontMetrics().horizontalAdvance(b->text()) + 6
                                                           : b->sizeHint().width();
            if (!b->text().isEmpty() && need > b->width())
                out << QStringLiteral("button \"%1\" is clipped").arg(b->text());
        }
    }
    for (QWidget* a : widgets)
        for (QWidget* b : widgets)
            if (a < b && shown(a) && shown(b) && a->parentWidget() == b->parentWidget() &&
                !a->parentWidget()->inherits("QAbstractScrollArea") && !a->isWindow() && !b->isWindow() &&
                a->geometry().intersects(b->geometry()))
                out << QStringLiteral("%1 covers %2").arg(a->objectName(), b->objectName());
    return out;
}

TEST_F(EmployeeRecordWindow, ShowsEveryTextWholeInEveryModeAndTab)
{
    // The record is stored first because the change modes below need an existing row.
    const qint64 id = savedPerson("E001");
    w->resize(1600, 960);
    w->show();
    const auto look = [&](const char* mode) {
        for (int t = 0; t < tabs()->count(); ++t) {
            tabs()->setCurrentIndex(t);
            QApplication::processEvents();
            // Comparing with an empty list, instead of checking for emptiness, makes a failure
            // print the texts and controls concerned.
            EXPECT_EQ(clippedOrCovered(w.get()), QStringList()) << mode << " tab " << t;
        }
    };
    openNew();
    look("new");
    openChange(id, "E001");
    look("change at once");
    openChange(id, "E001", kModeApprovalCaption);
    look("change through approval");
    // the narrow arrangement of a 1280-pixel screen
    w->resize(1280, 650);
    // Only the size has changed since the previous look, so the mode is still the one opened
    // before it. The two read-only looks below work the same way.
    look("change through approval, narrow");
    openChange(id, "E001", kModeChangeNowCaption, kDepartedNode);
    look("read-only, narrow");
    w->resize(1600, 960);
    look("read-only");
}

TEST_F(EmployeeRecordWindow, ThePanelIsCentredAndTheBarsButtonsEndWithIt)
{
    openNew();
    for (const QSize size : {QSize(1600, 1000), QSize(1900, 1150)}) {
        w->resize(size);
        w->show();
        QApplication::processEvents();
        const QRect panel(ctl("Picture6")->mapTo(w.get(), QPoint()), ctl("Picture6")->size());
        const QRect close(button("Command5")->mapTo(w.get(), QPoint()), button("Command5")->size());
        const QRect add(button("Command6")->mapTo(w.get(), QPoint()), button("Command6")->size());
        const QRect area(ctl<QScrollArea>("Picture1")->viewport()->mapTo(w.get(), QPoint()),
                         ctl<QScrollArea>("Picture1")->viewport()->size());
        // One pixel is allowed because an odd remainder of space cannot be divided evenly between
        // the two sides.
        EXPECT_LE(std::abs(panel.center().x() - area.center().x()), 1) << size.width();
        EXPECT_LE(std::abs(panel.center().y() - area.center().y()), 1) << size.height();
        EXPECT_EQ(close.right(), panel.right()) << size.width();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1. If the left
        // button covers 100 to 179 and the next begins at 188, the gap is 188 - 179 - 1 = 8
        // pixels, which is 120 twips at 15 to the pixel.
        EXPECT_EQ(close.left() - add.right() - 1, 8) << size.width(); // 120 twips
    }
}

TEST_F(EmployeeRecordWindow, OnA1280PixelScreenThePanelScrollsOnlyUpAndDownAndNothingIsCut)
{
    openNew();
    w->resize(1280, 650); // what a maximised form gets of a 1280×760 screen
    w->show();
    QApplication::processEvents();
    auto* area = ctl<QScrollArea>("Picture1");
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    // The viewport is the part of the panel in sight, so a photo button must lie wholly inside
    // this rectangle to count as shown.
    const QRect view(area->viewport()->mapTo(w.get(), QPoint()), area->viewport()->size());
    const auto shown = [&](QWidget* c) {
        return view.contains(QRect(c->mapTo(w.get(), QPoint()), c->size()));
    };
    for (const char* b : {"comImage(0)", "comImage(1)", "comImage(2)"})
        EXPECT_TRUE(shown(button(b))) << b;
}

// 保存 lies in the bar under the panel: on the first tab it is in sight without scrolling
// whatever the screen, where the panel is taller than the window; on the side tabs, which
// save with their own 确定, it is not shown.
TEST_F(EmployeeRecordWindow, SaveIsInSightWithoutScrollingOnTheFirstTab)
{
    openNew();
    // what a maximised form gets of a 1600×1000 screen and of a 1280×760 one
    for (const QSize size : {QSize(1600, 860), QSize(1280, 650)}) {
        w->resize(size);
        w->show();
        QApplication::processEvents();
        auto* area = ctl<QScrollArea>("Picture1");
        // With the scroll bar at its start, the checks below describe the form as it opens.
        ASSERT_EQ(area->verticalScrollBar()->value(), 0);
        QPushButton* save = button("Command1");
        EXPECT_TRUE(save->isVisible()) << size.width();
        // isVisible alone would also hold for a button placed beyond the window's edge, so its
        // rectangle is checked against the window as well.
        EXPECT_TRUE(w->rect().contains(QRect(save->mapTo(w.get(), QPoint()), save->size()))) << size.width();
        EXPECT_EQ(save->text(), "保存");
    }
    tabs()->setCurrentIndex(1);
    EXPECT_FALSE(button("Command1")->isVisible());
    tabs()->setCurrentIndex(0);
    EXPECT_TRUE(button("Command1")->isVisible());
}

TEST_F(EmployeeRecordWindow, ANewPersonWithoutNumberGetsOneGeneratedOnYes)
{
    openNew();
    // The side tabs hold rows that belong to a stored person, so they stay off until the first
    // save has succeeded.
    EXPECT_FALSE(tabs()->isTabEnabled(1));
    fillRequired();
    EXPECT_EQ(ctl<QLineEdit>("txtName")->text(), "张三"); // blanks go as typed
    // Read from digits 7 to 14 of the number, 19800229; 1980 is a leap year, so the 29th is a real
    // date. The sex checked next follows from the odd 17th digit.
    EXPECT_EQ(ctl<QLineEdit>("txtBirth")->text(), "1980-02-29");
    EXPECT_TRUE(ctl<QRadioButton>("optMan")->isChecked());
    // The answer is laid ready before the save, because the question is asked and answered while
    // the save runs. No abandons the save without storing a row.
    answerNext(MsgAnswer::No);
    save();
    EXPECT_EQ(lastMessage(), "您没有输入员工编号，是否系统自动获取编号？");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 0);
    answerNext(MsgAnswer::Yes);
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    // The counter of this category's rule stands at 4, so the number drawn is 5, written with
    // three digits as 005.
    EXPECT_EQ(ctl<QLineEdit>("txtNumber")->text(), "005");
    EXPECT_TRUE(ctl<QCheckBox>("Check10")->isChecked());
    EXPECT_EQ(label("Label2")->text(), kModeChangeNowCaption);
    // The save has put the new row's ID into the tag and moved the form to change mode. That is
    // why the second save below updates this row.
    EXPECT_EQ(w->tag(), cell("SELECT ID FROM 员工档案 WHERE 工号 = '005'").toString());
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(tabs()->isTabEnabled(i)) << i;
    EXPECT_FALSE(tabs()->isTabEnabled(6));
    // a second click changes the new row instead of adding one
    type("txtTelPhone", "13800000000");
    save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 1);
    EXPECT_EQ(cell("SELECT 手机号码 FROM 员工档案 WHERE 工号 = '005'").toString(), "13800000000");
}

// One attempt to save: what stands in the boxes, and the message that must stop it.
struct CheckCase
{
    const char* name;
    const char* id;
    const char* joined;
    const char* pay;
    const char* category;
    const char* message;
};

TEST_F(EmployeeRecordWindow, TheSaveButtonChecksTheEntryInOrder)
{
    // Each case supplies what the one before lacked or had wrong, so the order of the rows is the
    // order of the checks. The 15-character number is refused although it consists of digits, and
    // 2008-13-01 has the right shape but a thirteenth month. No case chooses a post, so the last
    // one ends at that check.
    const CheckCase cases[] = {
        {"", "", "", "", "", "请输入员工姓名！"},
        {"   ", "", "", "", "", "请输入员工姓名！"},
        {"张三", "", "", "", "", "请输入证件号码！"},
        {"张三", "110101800229123", "", "", "", "请输入身份证正确格式！"},
        {"张三", "110101198002291234", "", "", "", "请输入入司日期！"},
        {"张三", "110101198002291234", "2008-13-01", "", "", "请输入日期格式！"},
        {"张三", "110101198002291234", "2008-12-01", "", "", "请输入基本工资！"},
        {"张三", "110101198002291234", "2008-12-01", "3000", "", "请选择员工类别！"},
        {"张三", "110101198002291234", "2008-12-01", "3000", "正式工", "请选择岗位！"},
    };
    openNew();
    for (const CheckCase& c : cases) {
        // Set directly and not typed, so that the three blanks of the second case reach the save's
        // own check; typing would already have dropped them.
        ctl<QLineEdit>("txtName")->setText(QString::fromUtf8(c.name));
        ctl<QLineEdit>("txtID")->setText(QString::fromUtf8(c.id));
        ctl<QLineEdit>("txtRZDate")->setText(QString::fromUtf8(c.joined));
        ctl<QLineEdit>("txtGWXZ")->setText(QString::fromUtf8(c.pay));
        choose("cobLB", QString::fromUtf8(c.category));
        save();
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(Messages::log().back().title, "系统提示");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 0);
}

TEST_F(EmployeeRecordWindow, AnUnplacedNewPersonIsSavedWithoutPost)
{
    openNew(kUnplacedNode, kUnplacedTag);
    // Under the unplaced node there are no posts to choose. fillRequired's choice of P1 then finds
    // nothing, and the save accepts the missing post and stores NULL.
    EXPECT_FALSE(ctl<QComboBox>("Combo1")->isEnabled());
    EXPECT_EQ(ctl<QComboBox>("Combo1")->count(), 0);
    fillRequired();
    type("txtNumber", "E001");
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    EXPECT_TRUE(cell("SELECT 岗位编号 FROM 员工档案 WHERE 工号 = 'E001'").isNull());
}

TEST_F(EmployeeRecordWindow, ATakenNumberIsRefusedBeforeAnythingIsWritten)
{
    employee("E001");
    openNew();
    fillRequired();
    // The leading blank must not make this a different number: " E001" is refused just like E001.
    type("txtNumber", " E001");
    save();
    EXPECT_EQ(lastMessage(), kStaffNumberTaken);
    // A form that is not shown cannot hold the keyboard focus, so the focus is required only of a
    // visible one.
    EXPECT_TRUE(ctl<QLineEdit>("txtNumber")->hasFocus() || !w->isVisible());
    // The one row is the employee put there at the start of the test.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 1);
}

TEST_F(EmployeeRecordWindow, AutoNumberingNeedsARuleForTheCategory)
{
    openNew();
    w->resize(1600, 960);
    w->show(); // laid out, so that the click lands on the box
    // Without a category no rule can be looked up. The message appears but the box stays ticked,
    // which is why it is unticked below before the next press: that press must tick it and not
    // clear it.
    press(ctl<QCheckBox>("Check10"));
    EXPECT_EQ(lastMessage(), "请选择员工类别！");
    choose("cobLB", "临时工");
    ctl<QCheckBox>("Check10")->setChecked(false);
    press(ctl<QCheckBox>("Check10"));
    EXPECT_EQ(lastMessage(), kNoStaffNumberRuleMessage);
    // With a category that has no rule, the form takes the tick back itself and leaves the number
    // box open for typing.
    EXPECT_FALSE(ctl<QCheckBox>("Check10")->isChecked());
    EXPECT_FALSE(ctl<QLineEdit>("txtNumber")->isReadOnly());
    choose("cobLB", "正式工");
    press(ctl<QCheckBox>("Check10"));
    EXPECT_EQ(ctl<QLineEdit>("txtNumber")->text(), "005");
    // A proposed number is locked against editing for as long as automatic numbering is on.
    EXPECT_TRUE(ctl<QLineEdit>("txtNumber")->isReadOnly());
}

TEST_F(EmployeeRecordWindow, ANumberIsDrawnOnlyWhenTheProposalWasKept)
{
    openNew();
    w->resize(1600, 960);
    w->show();
    fillRequired();
    choose("cobLB", "");
    press(ctl<QCheckBox>("Check10")); // no category yet: refused, the box stays ticked
    EXPECT_EQ(lastMessage(), "请选择员工类别！");
    ASSERT_TRUE(ctl<QCheckBox>("Check10")->isChecked());
    // The box is still ticked, but no number was proposed and the clerk's own is typed. The save
    // must keep A001 and leave the counter at 4.
    type("txtNumber", "A001");
    choose("cobLB", "正式工");
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    EXPECT_EQ(cell("SELECT 工号 FROM 员工档案").toString(), "A001");
    EXPECT_EQ(cell("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {counterId}).toInt(), 4);

    // a proposal kept is drawn for good
    freePost("P1");
    press(button("Command6"));
    w->Form_Activate();
    fillRequired();
    // The state of the box is made certain first, so that the press below surely ticks it and asks
    // for a proposal.
    ctl<QCheckBox>("Check10")->setChecked(false);
    press(ctl<QCheckBox>("Check10"));
    EXPECT_EQ(ctl<QLineEdit>("txtNumber")->text(), "005");
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    // Ticking the box only proposes 005; saving with that proposal moves the counter from 4 to 5.
    EXPECT_EQ(cell("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {counterId}).toInt(), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = '005'"), 1);
}

TEST_F(EmployeeRecordWindow, ThePhotoAndTheSideRowsBelongToThePersonShownNotToTheNumberBox)
{
    QTemporaryDir dir;
    choosePhotoFrom(dir);
    // before the new person is stored there is nobody to keep a photo for
    openNew();
    // A typed number is not yet a person: the form has no stored row, so the photo is refused
    // whatever the box says.
    type("txtNumber", "E900");
    press(button("comImage(0)"));
    press(button("comImage(1)"));
    EXPECT_EQ(lastMessage(), "请先保存员工信息！");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工照片"), 0);

    employee("E900");
    // These bytes are no picture. They serve as a mark by which the other employee's photo can be
    // known to be untouched.
    sql("INSERT INTO 员工照片 (工号, 照片) VALUES ('E900', ?)", {QByteArray("E900's")});
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    // From here the number box names another existing employee, while the form's row is still
    // E001. Photo and side rows must go by the row, or they would land on E900.
    type("txtNumber", "E900"); // edited, not saved
    press(button("comImage(1)"));
    press(button("comImage(2)"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工照片 WHERE 工号 = 'E001'"), 0); // stored, then deleted
    EXPECT_EQ(cell("SELECT 照片 FROM 员工照片 WHERE 工号 = 'E900'").toByteArray(), QByteArray("E900's"));
    type("txtJName", "李四");
    // The person has no relations yet, so the tab is already in its adding state and saving
    // inserts a row without 新增 being pressed first.
    ctl<QPushButton>("comJSave")->click();
    type("Text35(1)", "先进");
    ctl<QRadioButton>("Option1(0)")->setChecked(true);
    type("Text35(4)", "2024-05-01");
    ctl<QPushButton>("Command8")->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new WHERE 工号 = 'E001'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖惩记录 WHERE 员工编号 = 'E001'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new WHERE 工号 <> 'E001'"), 0);
}

TEST_F(EmployeeRecordWindow, AStoredChoiceNoLongerListedSurvivesASaveThatLeftItAlone)
{
    const qint64 id = savedPerson("E001");
    sql("UPDATE 员工档案 SET 民族 = '满族' WHERE ID = ?", {id}); // an entry renamed since
    openChange(id, "E001");
    // 满族 is not in the list, so the combo has nothing selected. An untouched combo in this state
    // must leave the stored value alone instead of writing an empty one.
    EXPECT_EQ(ctl<QComboBox>("cobMZ")->currentIndex(), -1);
    type("txtTelPhone", "139");
    save();
    EXPECT_EQ(cell("SELECT 民族 FROM 员工档案 WHERE ID = ?", {id}).toString(), "满族");
    // The same must hold when the change is staged: the copy carries the stored value even though
    // the combo cannot show it.
    openChange(id, "E001", kModeApprovalCaption);
    save();
    EXPECT_EQ(cell("SELECT 民族 FROM 员工档案Temp").toString(), "满族");
    openChange(id, "E001");
    choose("cobMZ", "回族"); // the clerk's choice wins
    save();
    EXPECT_EQ(cell("SELECT 民族 FROM 员工档案 WHERE ID = ?", {id}).toString(), "回族");
}

TEST_F(EmployeeRecordWindow, ARefusedSaveAfterNewLeavesThePhotoButtonsOff)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    press(button("Command6"));
    ASSERT_FALSE(button("comImage(1)")->isEnabled());
    fillRequired();
    // E001 holds P1, so the list may not offer it; the choice is emptied outright so that the save
    // surely stops at the post.
    choose("Combo1", "");
    save(); // no post
    EXPECT_EQ(lastMessage(), "请选择岗位！");
    freePost("P1");
    // The post freed just now appears only after the lists have been read again. Emptying the form
    // also means that the fields must be filled anew.
    press(button("Command6")); // lists the post again
    fillRequired();
    type("txtNumber", "E001");
    save(); // a number in use
    EXPECT_EQ(lastMessage(), kStaffNumberTaken);
    // Two saves were refused for different reasons, and neither may switch on the buttons, because
    // no person has been stored yet.
    for (const char* b : {"comImage(0)", "comImage(1)", "comImage(2)"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;
}

TEST_F(EmployeeRecordWindow, TheRecordIsStampedWithTheServersTime)
{
    // The server's clock is made to differ from the workstation's by hours (PostgreSQL reads
    // its local time in the session's zone; the embedded file's clock is the workstation's).
    struct ServerZone
    {
        // The zone belongs to the session of a shared connection. Resetting it in a destructor
        // also covers an early exit from the test, so later tests do not inherit it.
        ~ServerZone()
        {
            if (usingPostgres())
                q::Db::shared().exec("RESET TIME ZONE");
        }
    } zone;
    // Zone names of the Etc/GMT kind have reversed signs: Etc/GMT+10 is ten hours behind UTC. A
    // workstation at UTC+8 thus gets a server at UTC-10, 18 hours apart, and one at UTC-5 a server
    // at UTC+10, 15 hours apart. Either way the gap is at least ten hours, far beyond the 120
    // seconds allowed below.
    if (usingPostgres())
        sql(QDateTime::currentDateTime().offsetFromUtc() >= 0 ? "SET TIME ZONE 'Etc/GMT+10'"
                                                              : "SET TIME ZONE 'Etc/GMT-10'");
    const auto serverNow = [&] {
        return Query::toDateTime(db().scalar(QStringLiteral("SELECT ") + db().dialect().now()));
    };
    const auto stamped = [&](qint64 id) {
        // The stamp is stored as text in this fixed format, so it is parsed before the two times
        // can be subtracted.
        return QDateTime::fromString(cell("SELECT Updatedate FROM 员工档案 WHERE ID = ?", {id}).toString(),
                                     "yyyy/MM/dd HH:mm:ss");
    };
    const qint64 id = savedPerson("E001");
    EXPECT_LE(std::abs(stamped(id).secsTo(serverNow())), 120);
    // The stamp of the insert is removed, so the one found afterwards must come from the change.
    sql("UPDATE 员工档案 SET Updatedate = NULL");
    openChange(id, "E001");
    save();
    EXPECT_LE(std::abs(stamped(id).secsTo(serverNow())), 120);
}

TEST_F(EmployeeRecordWindow, SwitchingWindowsKeepsTypingUntilTheRowChangesUnderneath)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    EXPECT_EQ(ctl<QLineEdit>("txtName")->text(), "张三");
    EXPECT_EQ(ctl<QComboBox>("Combo1")->currentText(), "P1 装配工");
    // The post can be chosen for a new record only; in a change it is shown but locked.
    EXPECT_FALSE(ctl<QComboBox>("Combo1")->isEnabled());
    type("txtTelPhone", "139");
    // The row is as it was when loaded, so activation does not fill the boxes again and the typed
    // number stays.
    w->Form_Activate(); // back from another window
    EXPECT_EQ(ctl<QLineEdit>("txtTelPhone")->text(), "139");
    sql("UPDATE 员工档案 SET 英文名 = 'Zhang' WHERE ID = ?", {id}); // another user
    w->Form_Activate();
    EXPECT_EQ(ctl<QLineEdit>("txtEName")->text(), "Zhang");
    // The stored row has no mobile number, so the empty box shows that the reload replaced the
    // unsaved typing.
    EXPECT_EQ(ctl<QLineEdit>("txtTelPhone")->text(), "");
}

TEST_F(EmployeeRecordWindow, OpensMaximisedButBecomingActiveAgainKeepsTheUsersSize)
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    WindowRegistry::instance().setHost(&area);
    // A form apart from the fixture's. Once added, it belongs to its subwindow and is destroyed
    // together with the area.
    auto* rec = new frm员工信息编辑;
    QMdiSubWindow* sub = area.addSubWindow(rec);
    rec->ensureLoaded();
    rec->open({.open = true, .tag = "0", .caption = kModeNewCaption}, QStringLiteral("D1 生产部"));
    showChild(rec); // the browser shows it
    QApplication::processEvents();
    EXPECT_TRUE(sub->isMaximized());

    sub->showNormal(); // the clerk makes it smaller
    QWidget* other = area.addSubWindow(new QWidget);
    other->show();
    // addSubWindow returns the subwindow, held here as a plain QWidget, so it is cast back to be
    // activated.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other));
    area.setActiveSubWindow(sub); // and comes back to it
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(area.activeSubWindow(), sub);
    // The area is a local variable. The registry must let go of it before the test ends, or it
    // would keep a pointer to a destroyed window.
    WindowRegistry::instance().setHost(nullptr);
}

TEST_F(EmployeeRecordWindow, TheStoredBirthDateAndSexWinOverWhatTheNumberTells)
{
    const qint64 id = savedPerson("E001");
    sql("UPDATE 员工档案 SET 出生日期 = ?, 性别 = '女' WHERE ID = ?", {QDate(1980, 5, 1), id});
    // This number tells of 1979-12-31 and, by its odd 17th digit, of a man. Both contradict the
    // stored date and sex, so the checks show which source the form uses.
    giveIdentity(db(), id, QStringLiteral("110101197912311235"));
    openChange(id, "E001");
    EXPECT_EQ(ctl<QLineEdit>("txtBirth")->text(), "1980-05-01");
    EXPECT_TRUE(ctl<QRadioButton>("optWomen")->isChecked());
    // The age caption must follow the stored date too, and not the date in the number.
    EXPECT_EQ(label("Label13")->text(), ageCaption("1980-05-01", QDate::currentDate()));
}

TEST_F(EmployeeRecordWindow, AChangeSavedByAnotherUserMeanwhileIsNotOverwritten)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    type("txtTelPhone", "139");
    // The write falls between the form's load and its save, and in a column that this form has not
    // edited. The save is refused all the same, because the row as a whole is compared.
    sql("UPDATE 员工档案 SET 英文名 = 'Zhang' WHERE ID = ?", {id});
    answerNext(MsgAnswer::Yes); // read it again
    save();
    const auto& log = Messages::log();
    ASSERT_GE(log.size(), 2u);
    // Two messages were logged: the refusal, second from the end, and after it the question
    // whether to read the row again, which was answered with Yes.
    EXPECT_EQ(log[log.size() - 2].text, kRowChangedByOtherUser);
    EXPECT_TRUE(cell("SELECT 手机号码 FROM 员工档案 WHERE ID = ?", {id}).isNull());
    EXPECT_EQ(ctl<QLineEdit>("txtEName")->text(), "Zhang");
}

TEST_F(EmployeeRecordWindow, TheChangeWritesTheLoadedRowWhateverTheNumberBoxSays)
{
    // This person must exist so that the number typed later really belongs to somebody; a save
    // that went by the number box would then hit the wrong row.
    const qint64 other = savedPerson("E002");
    freePost("P1");
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    type("txtNumber", "E002");
    type("txtEName", "Zhang");
    answerNext(MsgAnswer::Yes);
    save();
    EXPECT_EQ(Messages::log()[Messages::log().size() - 2].text, "工号已改变，是否作为正式工号？");
    EXPECT_EQ(lastMessage(), "保存成功！");
    EXPECT_EQ(cell("SELECT 英文名 FROM 员工档案 WHERE ID = ?", {id}).toString(), "Zhang");
    EXPECT_TRUE(cell("SELECT 英文名 FROM 员工档案 WHERE ID = ?", {other}).isNull());
    // Even after Yes the stored number stays E001. The ID found at load decides which row is
    // written, and this save does not carry the typed number into it.
    EXPECT_EQ(cell("SELECT 工号 FROM 员工档案 WHERE ID = ?", {id}).toString(), "E001");
}

TEST_F(EmployeeRecordWindow, ReadOnlyUnderAPseudoNodeEndsWhenTheFormIsReused)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001", kModeChangeNowCaption, kDepartedNode);
    EXPECT_FALSE(button("Command1")->isEnabled());
    // isHidden reports the label's own flag. isVisible would be false here in any case, since the
    // form has not been shown.
    EXPECT_FALSE(label("Label5(1)")->isHidden());
    EXPECT_EQ(label("Label5(1)")->text(), "离职人员 您无权修改信息。 只有有人事专项权限的人员才能修改");
    EXPECT_TRUE(ctl<QComboBox>("Combo1")->currentText().isEmpty());
    // Opening the same record under a real department must lift the lock, because one form is
    // reused and its state would otherwise carry over.
    openChange(id, "E001");
    EXPECT_TRUE(button("Command1")->isEnabled());
    EXPECT_TRUE(label("Label5(1)")->isHidden());
    openNew();
    EXPECT_TRUE(ctl<QComboBox>("Combo1")->isEnabled()); // the post can be chosen again for a new record
}

TEST_F(EmployeeRecordWindow, AnApprovalCopyIsRefusedForACategoryReservedToPersonnel)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001", kModeApprovalCaption);
    // A category reserved to personnel cannot be staged. The refusal comes before anything reaches
    // the pending table.
    choose("cobLB", "临时工");
    save();
    EXPECT_EQ(lastMessage(), kCategoryPersonnelOnly);
    EXPECT_EQ(Messages::log().back().title, Messages::executableName());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 0);
    choose("cobLB", "正式工");
    type("txtNumber", "E900");
    // No declines the changed number, so the copy carries the stored E001 and, with it, the stored
    // post P1.
    answerNext(MsgAnswer::No);
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    EXPECT_EQ(cell("SELECT 工号 FROM 员工档案Temp").toString(), "E001");
    EXPECT_EQ(cell("SELECT 岗位编号 FROM 员工档案Temp").toString(), "P1");
}

TEST_F(EmployeeRecordWindow, ASecondConfirmAfterAnInsertDoesNotBlankTheNewRow)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    auto* add = ctl<QPushButton>("comJAdd");
    // A tab with no rows begins in its adding state: the button offers to cancel, and there is
    // nothing to delete.
    EXPECT_EQ(add->text(), "取消新增"); // no relations yet
    EXPECT_FALSE(ctl<QPushButton>("comJDel")->isEnabled());
    type("txtJName", "李四");
    type("txtJGX", "父亲");
    ctl<QPushButton>("comJSave")->click();
    // Row 0 is the heading, so two rows mean one relation.
    EXPECT_EQ(ctl<FlexGrid>("MSFlexGrid2")->rows(), 2);
    EXPECT_EQ(ctl<QLineEdit>("txtJName")->text(), "");
    // After the insert nothing is chosen and the adding state is over. The second click is
    // therefore refused instead of writing the emptied boxes over the new row.
    ctl<QPushButton>("comJSave")->click();
    EXPECT_EQ(lastMessage(), kChooseRowFirst);
    EXPECT_EQ(cell("SELECT 姓名 FROM 社会关系new WHERE 工号 = 'E001'").toString(), "李四");
    // a chosen row is changed in place
    auto* grid = ctl<FlexGrid>("MSFlexGrid2");
    // The signal is emitted directly with row 1 and column 1, so the grid needs no layout or real
    // mouse click.
    Q_EMIT grid->cellClicked(1, 1);
    EXPECT_EQ(ctl<QLineEdit>("txtJGX")->text(), "父亲");
    type("txtJGX", "母亲");
    ctl<QPushButton>("comJSave")->click();
    EXPECT_EQ(cell("SELECT 关系 FROM 社会关系new WHERE 工号 = 'E001'").toString(), "母亲");
    EXPECT_EQ(grid->textMatrix(1, 2), "母亲");
}

TEST_F(EmployeeRecordWindow, ASideRowAnotherUserChangedIsNotOverwritten)
{
    const qint64 id = savedPerson("E001");
    sql("INSERT INTO 社会关系new (工号, 姓名, 关系) VALUES ('E001', '李四', '父亲')");
    sql("INSERT INTO 奖惩记录 (员工编号, 奖惩, 奖惩名称, 奖惩日期) VALUES ('E001', 1, '先进', ?)",
        {QDate(2024, 1, 5)});
    openChange(id, "E001");
    auto* relations = ctl<FlexGrid>("MSFlexGrid2");
    // Choosing the rows now, before the other user's changes below, means that the later saves
    // work from outdated contents.
    Q_EMIT relations->cellClicked(1, 1);
    auto* rewards = ctl<FlexGrid>("MSFlexGrid6");
    Q_EMIT rewards->cellClicked(1, 1);
    sql("UPDATE 社会关系new SET 关系 = '岳父'"); // another user, meanwhile
    sql("UPDATE 奖惩记录 SET 奖惩名称 = '优秀员工'");
    type("txtJGX", "母亲");
    answerNext(MsgAnswer::Yes); // read the list again
    ctl<QPushButton>("comJSave")->click();
    EXPECT_EQ(Messages::log()[Messages::log().size() - 2].text, kRowChangedByOtherUser);
    EXPECT_EQ(cell("SELECT 关系 FROM 社会关系new").toString(), "岳父");
    // Yes has read the list again, so the grid shows the other user's value and not the one typed.
    EXPECT_EQ(relations->textMatrix(1, 2), "岳父");
    type("Text35(2)", "年度考核");
    // No leaves the list as it was read. The refused change is still not written, so the reason
    // stays NULL.
    answerNext(MsgAnswer::No);
    ctl<QPushButton>("Command8")->click();
    EXPECT_EQ(Messages::log()[Messages::log().size() - 2].text, kRowChangedByOtherUser);
    EXPECT_TRUE(cell("SELECT 奖惩原因 FROM 奖惩记录").isNull());
    // once read again, the change goes through
    Q_EMIT relations->cellClicked(1, 1);
    type("txtJGX", "母亲");
    ctl<QPushButton>("comJSave")->click();
    EXPECT_EQ(cell("SELECT 关系 FROM 社会关系new").toString(), "母亲");
}

// The four side tabs that share one cycle, each on a person stored with two rows: a change and
// an insert go into the grid in place, a delete takes the row out and renumbers the rest.
TEST_F(EmployeeRecordWindow, EachSideTabChangesInsertsAndDeletesInPlace)
{
    // The names of one tab's controls and where its box is stored, so that the same steps can be
    // run over all four tabs.
    struct Case
    {
        const char* grid;
        const char *add, *save, *del;
        const char* box; // the box typed into; a combo box for the certificates
        const char* table;
        const char* column; // what the box feeds
        int cell;           // the grid column showing it
        bool keepsNewRow;   // after an insert the boxes stay and a save changes the new row
    };
    const std::vector<Case> cases{
        {"MSFlexGrid2", "comJAdd", "comJSave", "comJDel", "txtJName", "社会关系new", "姓名", 1, false},
        {"MSFlexGrid3", "comYAdd", "comYSave", "comYDel", "txtYShoocl", "教育经历new", "毕业学校", 2, false},
        {"MSFlexGrid4", "comGAdd", "comGSave", "comGDel", "txtGName", "工作经历new", "公司名称", 2, true},
        {"MSFlexGrid1", "Command2", "Command3", "Command4", "Combo2", "操作证New", "操作证", 1, false},
    };
    employee("E900");
    const qint64 id = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E900'").toLongLong();
    // A tab's mode lasts over loads that find rows: every list has its rows before the first one.
    for (const Case& c : cases)
        sql(QStringLiteral("INSERT INTO %1 (工号, %2) VALUES ('E900', '甲'), ('E900', '乙')")
                .arg(c.table, c.column));
    openChange(id, "E900");
    for (const Case& c : cases) {
        // A failure inside the loop is reported with the table's name, as the same lines run for
        // each tab.
        SCOPED_TRACE(c.table);
        const auto setBox = [&](const QString& text) {
            // The certificate combo takes free text, so its edit text is set and no listed entry
            // is needed.
            if (auto* combo = qobject_cast<QComboBox*>(ctl(c.box)))
                combo->setEditText(text);
            else
                type(c.box, text);
        };
        const auto box = [&] {
            auto* combo = qobject_cast<QComboBox*>(ctl(c.box));
            return combo ? combo->currentText() : ctl<QLineEdit>(c.box)->text();
        };
        const auto stored = [&] {
            return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 工号 = 'E900'").arg(c.table));
        };
        auto* grid = ctl<FlexGrid>(c.grid);
        EXPECT_EQ(button(c.add)->text(), "新增");
        EXPECT_TRUE(button(c.del)->isEnabled());
        // One heading row and the two stored rows.
        ASSERT_EQ(grid->rows(), 3);
        press(button(c.save)); // nothing chosen since the load
        EXPECT_EQ(lastMessage(), kChooseRowFirst);
        Q_EMIT grid->cellClicked(1, 1);
        EXPECT_EQ(box(), "甲");
        setBox("丙");
        press(button(c.save));
        EXPECT_EQ(grid->textMatrix(1, c.cell), "丙");
        EXPECT_EQ(box(), "丙");
        EXPECT_EQ(
            cell(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '丙'").arg(c.table, c.column)).toInt(),
            1);

        // Pressing 新增 leaves the chosen row and empties the boxes. The save that follows must
        // insert and not change row 1.
        press(button(c.add));
        EXPECT_EQ(button(c.add)->text(), "取消新增");
        EXPECT_EQ(box(), "");
        setBox("丁");
        press(button(c.save));
        ASSERT_EQ(grid->rows(), 4);
        EXPECT_EQ(grid->textMatrix(3, 0), "3");
        EXPECT_EQ(grid->textMatrix(3, c.cell), "丁");
        EXPECT_EQ(button(c.add)->text(), "新增");
        EXPECT_EQ(box(), c.keepsNewRow ? "丁" : "");
        setBox("戊");
        press(button(c.save)); // the new row, or nothing chosen
        // On the experience tab this save changes the new row to 戊; on the others it is refused,
        // as nothing is chosen. Neither case may add a fourth row.
        EXPECT_EQ(stored(), 3);
        EXPECT_EQ(grid->textMatrix(3, c.cell), c.keepsNewRow ? "戊" : "丁");
        if (!c.keepsNewRow) {
            EXPECT_EQ(lastMessage(), kChooseRowFirst);
        }

        Q_EMIT grid->cellClicked(1, 1);
        // The deletion asks first, so the answer is laid ready before the button is pressed.
        answerNext(MsgAnswer::Yes);
        press(button(c.del));
        EXPECT_EQ(stored(), 2);
        ASSERT_EQ(grid->rows(), 3);
        // Rows 2 and 3 have moved up and are numbered 1 and 2 again, without a gap where the
        // deleted row was.
        EXPECT_EQ(qt_test::column(grid, 0), (QStringList{"1", "2"}));
        EXPECT_EQ(grid->textMatrix(1, c.cell), "乙");
        EXPECT_EQ(box(), "");
        setBox("己");
        // The deletion must also drop the choice. A choice kept by position would now point to 乙
        // and let this save overwrite it.
        press(button(c.save)); // the deleted row was the chosen one
        EXPECT_EQ(lastMessage(), kChooseRowFirst);
        EXPECT_EQ(grid->textMatrix(1, c.cell), "乙");
        // cancelling an add keeps what was typed; a click while adding shows the row
        press(button(c.add));
        setBox("半");
        press(button(c.add));
        EXPECT_EQ(button(c.add)->text(), "新增");
        EXPECT_EQ(box(), "半");
        press(button(c.add));
        // A click on a row ends the adding state and fills the boxes from that row, so the
        // abandoned entry is not stored.
        Q_EMIT grid->cellClicked(1, 1);
        EXPECT_EQ(button(c.add)->text(), "新增");
        EXPECT_EQ(box(), "乙");
        EXPECT_EQ(stored(), 2);
    }
}

// The record was removed by another user before the form read it: its side tabs have no
// person to write under, so adding and saving do nothing.
TEST_F(EmployeeRecordWindow, SideTabsOfARecordGoneMeanwhileWriteNothing)
{
    employee("E900");
    const qint64 id = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E900'").toLongLong();
    // Deleted before the form is opened, so the form gets an ID for which no row is found any
    // more.
    sql("DELETE FROM 员工档案 WHERE ID = ?", {id});
    openChange(id, "E900");
    EXPECT_EQ(lastMessage(), kRecordMissing);
    press(button("comJAdd"));
    // The button keeps its text, which shows that the adding state was not entered.
    EXPECT_EQ(button("comJAdd")->text(), "新增");
    type("txtJName", "李四");
    press(button("comJSave"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new"), 0);
}

// A row another user deleted: the save is refused, and on Yes the list is read again without it.
TEST_F(EmployeeRecordWindow, ASideRowAnotherUserDeletedIsRefusedAndTheListReadAgain)
{
    employee("E900");
    const qint64 id = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E900'").toLongLong();
    sql("INSERT INTO 操作证New (工号, 操作证) VALUES ('E900', '电工证'), ('E900', '焊工证')");
    openChange(id, "E900");
    auto* grid = ctl<FlexGrid>("MSFlexGrid1");
    Q_EMIT grid->cellClicked(1, 1);
    sql("DELETE FROM 操作证New WHERE 操作证 = '电工证'"); // another user, meanwhile
    ctl<QComboBox>("Combo2")->setEditText("高压电工证");
    answerNext(MsgAnswer::Yes);
    press(button("Command3"));
    // A deleted row is reported differently from a changed one, though the same question about
    // reading again follows both.
    EXPECT_EQ(Messages::log()[Messages::log().size() - 2].text, kRowDeletedByOtherUser);
    EXPECT_EQ(Messages::log().back().text, kReloadQuestion);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 操作证New"), 1);
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 1), "焊工证");
    // The chosen row no longer exists, so the reload also empties the box instead of leaving the
    // typed text there.
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentText(), "");
}

TEST_F(EmployeeRecordWindow, ACertificateWithoutInspectionDateStoresNoDate)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    // Set without key events, so the blanks around the text are still there when the save runs;
    // the stored name shows that it removes them.
    ctl<QComboBox>("Combo2")->setEditText(" 电工证 ");
    auto* inspected = ctl<QDateEdit>("DTPicker1");
    // The date box always holds some date, so its minimum stands for none: it is saved as NULL,
    // and a NULL read back sets the minimum again.
    inspected->setDate(inspected->minimumDate()); // shown blank
    ctl<QPushButton>("Command3")->click();
    EXPECT_TRUE(cell("SELECT 审证日期 FROM 操作证New WHERE 工号 = 'E001'").isNull());
    EXPECT_EQ(cell("SELECT 操作证 FROM 操作证New WHERE 工号 = 'E001'").toString(), "电工证");
    Q_EMIT ctl<FlexGrid>("MSFlexGrid1")->cellClicked(1, 1);
    EXPECT_EQ(inspected->date(), inspected->minimumDate());
}

TEST_F(EmployeeRecordWindow, RewardsNeedNameKindAndDate)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    auto* save = ctl<QPushButton>("Command8");
    EXPECT_EQ(ctl<QPushButton>("Command9")->text(), "取消新增");
    // The tab is adding, as there are no rewards yet, and each click stops at the first thing
    // missing: the name, then the kind, then the date.
    save->click();
    EXPECT_EQ(lastMessage(), "请输入奖惩名称！");
    type("Text35(1)", "警告");
    save->click();
    EXPECT_EQ(lastMessage(), "请选择奖惩类别！");
    ctl<QRadioButton>("Option1(1)")->setChecked(true);
    save->click();
    EXPECT_EQ(lastMessage(), "请输入正确的日期，日期格式为YYYY-MM-DD！");
    type("Text35(4)", "2024-05-01");
    save->click();
    auto* grid = ctl<FlexGrid>("MSFlexGrid6");
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 1), "处罚");
    // The second option is 处罚 and is stored as 0; the reward row inserted by an earlier test uses
    // 1.
    EXPECT_EQ(cell("SELECT 奖惩 FROM 奖惩记录 WHERE 员工编号 = 'E001'").toInt(), 0);
}

TEST_F(EmployeeRecordWindow, APhotoIsStoredAndShownFromTheDatabase)
{
    const qint64 id = savedPerson("E001");
    QTemporaryDir dir;
    choosePhotoFrom(dir);
    press(button("comImage(1)")); // 保存 before 搜索: nothing chosen
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工照片"), 0);
    press(button("comImage(0)"));
    press(button("comImage(1)"));
    // The second store must replace the first, so that one person keeps one photo.
    press(button("comImage(1)"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工照片 WHERE 工号 = 'E001'"), 1);
    // The picture on screen and the form's memory of what it loaded are both dropped. Whatever
    // appears after opening must then have come from the database.
    label("Image1")->clear();
    w->forgetLoaded();
    openChange(id, "E001");
    EXPECT_FALSE(label("Image1")->pixmap().isNull());
    press(button("comImage(2)"));
    EXPECT_TRUE(label("Image1")->pixmap().isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工照片"), 0);
}

TEST_F(EmployeeRecordWindow, TheNewButtonStartsAnotherRecord)
{
    const qint64 id = savedPerson("E001");
    openChange(id, "E001");
    press(button("Command6"));
    EXPECT_EQ(label("Label2")->text(), kModeNewCaption);
    EXPECT_EQ(w->tag(), "0");
    EXPECT_TRUE(ctl<QLineEdit>("txtName")->text().isEmpty());
    // The form no longer stands on a stored person, so side tabs and photo buttons are switched
    // off until the next save succeeds.
    EXPECT_FALSE(tabs()->isTabEnabled(1));
    EXPECT_FALSE(button("comImage(0)")->isEnabled());
    // E001 still holds P1. It is freed, and the lists are read once more, so that the second
    // person can be given it.
    freePost("P1");
    press(button("Command6")); // lists the post again
    fillRequired();
    type("txtNumber", "E002");
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    EXPECT_TRUE(button("comImage(0)")->isEnabled());
}

TEST_F(EmployeeRecordWindow, NewGivesAnEmptyFormWithItsListsReadAgain)
{
    // A second post, so that one is left to offer after the first person has taken P1.
    post("P4", "包装工", QVariant(), QVariant());
    openNew();
    w->resize(1600, 960);
    w->show();
    fillRequired(); // on P1
    press(button("Command10"));
    // Choosing the passport also ticks the foreigner box, and the number is then checked by that
    // type's rule: the nine characters of E12345678 are accepted.
    qt_test::clickItem(ctl<QListWidget>("List1"), "护照");
    ASSERT_TRUE(ctl<QCheckBox>("Check11")->isChecked());
    type("txtID", "E12345678");
    type("txtNumber", "E001");
    save();
    ASSERT_EQ(lastMessage(), "保存成功！");
    EXPECT_EQ(cell("SELECT 外籍 FROM 员工档案 WHERE 工号 = 'E001'").toInt(), 1);
    // Another user adds a document type meanwhile.
    ASSERT_EQ(saveDocumentType(db(), nullptr, {0, QStringLiteral("军官证"), 8, QStringLiteral("0|0"), false}),
              "");

    press(button("Command6"));
    EXPECT_FALSE(ctl<QCheckBox>("Check11")->isChecked());
    EXPECT_EQ(ctl<QLineEdit>("Text36")->text(), "");
    // The function returns true for a number that is not allowed. The passport's rule must be gone
    // with its name, or these nine characters would still pass.
    EXPECT_TRUE(w->证件号码非法("E12345678")); // no type chosen: the identity card's 18 characters
    QStringList posts;
    for (int i = 0; i < ctl<QComboBox>("Combo1")->count(); ++i)
        posts << ctl<QComboBox>("Combo1")->itemText(i);
    EXPECT_EQ(posts, QStringList({"P4 包装工"})); // P1 is taken now
    press(button("Command10"));
    EXPECT_EQ(ctl<QListWidget>("List1")->findItems("军官证", Qt::MatchExactly).size(), 1);
    // The same button closes the list that it opened.
    press(button("Command10"));

    // The next employee, with a Chinese identity number, is no foreigner.
    fillRequired();
    // fillRequired asked for P1, which is no longer listed, so no post was selected; the free one
    // is chosen here.
    choose("Combo1", "P4 包装工");
    type("txtNumber", "E002");
    save();
    ASSERT_EQ(lastMessage(), "保存成功！");
    EXPECT_EQ(cell("SELECT 外籍 FROM 员工档案 WHERE 工号 = 'E002'").toInt(), 0);
    EXPECT_EQ(cell("SELECT 证件名 FROM 员工档案 WHERE 工号 = 'E002'").toString(), "");
}

TEST_F(EmployeeRecordWindow, TheStarredBoxesAreThoseTheSaveRequires)
{
    openNew();
    // A box is starred when a red "*" stands beside it in its cell.
    const auto starred = [&](const char* name) {
        // The climb is limited to two parents, and only labels directly inside them are looked at.
        // Going higher would reach the stars of neighbouring boxes.
        int levels = 0;
        for (QWidget* p = ctl(name)->parentWidget(); p && p != w.get() && levels < 2; p = p->parentWidget(), ++levels)
            for (QLabel* l : p->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (l->text() == "*")
                    return true;
        return false;
    };
    // (An empty staff number is offered to be drawn instead.) The household type last: the one
    // save that goes through takes the post.
    for (const char* box : {"txtName", "txtID", "txtRZDate", "txtGWXZ", "cobLB", "Combo1", "cobHKLX"}) {
        SCOPED_TRACE(box);
        // Everything is filled again in each round, so just the one box under test is empty when
        // the save is pressed.
        fillRequired();
        choose("cobHKLX", "城镇");
        type("txtNumber", QStringLiteral("E0%1").arg(box));
        if (auto* e = qobject_cast<QLineEdit*>(ctl(box)))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(ctl(box))) {
            // For an editable combo, dropping the selection does not by itself settle the typed
            // text, so that is emptied as well.
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(QString());
        }
        save();
        // A starred box must cause a refusal and an unstarred one must not. The household type is
        // the box expected to be left empty without harm.
        EXPECT_EQ(starred(box), lastMessage() != "保存成功！") << lastMessage().toStdString();
    }
    // One row proves that the six refused rounds stored nothing and the last one was stored.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM 员工档案 WHERE 工号 LIKE 'E0%'").toInt(), 1);
}

TEST_F(EmployeeRecordWindow, ADocumentTypeIsChosenFromTheList)
{
    openNew();
    w->resize(1600, 960);
    w->show();
    // X1 has two characters, so it fails as an identity card number but passes below, once the
    // passport's rule applies.
    EXPECT_TRUE(w->证件号码非法("X1")); // no type chosen: 18 characters
    press(button("Command10"));
    qt_test::clickItem(ctl<QListWidget>("List1"), "护照");
    EXPECT_EQ(ctl<QLineEdit>("Text36")->text(), "护照");
    EXPECT_TRUE(ctl<QCheckBox>("Check11")->isChecked());
    EXPECT_FALSE(w->证件号码非法("X1"));
}

TEST_F(EmployeeRecordWindow, AHoldersDocumentTypeIsShownAndKeptAsStoredAfterARenameOrADeletion)
{
    openNew();
    fillRequired();
    press(button("Command10"));
    qt_test::clickItem(ctl<QListWidget>("List1"), "护照");
    type("txtID", "G1234567");
    type("txtNumber", "E001");
    save();
    ASSERT_EQ(lastMessage(), "保存成功！");
    const qint64 id = w->tag().toLongLong();

    // Renamed in its window: the holder's record follows and the form shows the new name.
    std::optional<LoadedDocumentType> passport =
        readDocumentType(db(), cell("SELECT ID FROM 证件类型 WHERE 名称 = '护照'").toLongLong());
    ASSERT_TRUE(passport.has_value());
    // The edit is made on a copy, as the save is handed both the type as it was read and the type
    // as it should become.
    DocumentType renamed = passport->type;
    renamed.name = QStringLiteral("因私护照");
    ASSERT_EQ(saveDocumentType(db(), &*passport, renamed), "");
    openChange(id, "E001");
    EXPECT_EQ(ctl<QLineEdit>("Text36")->text(), "因私护照");
    type("txtTelPhone", "139");
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");

    // Deleted since: the name is shown as stored, and the number, whose rule is gone, is kept.
    passport = readDocumentType(db(), passport->type.id);
    ASSERT_EQ(deleteDocumentType(db(), *passport), "");
    openChange(id, "E001");
    EXPECT_EQ(ctl<QLineEdit>("Text36")->text(), "因私护照");
    // An unrelated field is changed, so the save must get past the document number even though its
    // type can no longer be looked up.
    type("txtTelPhone", "138");
    save();
    EXPECT_EQ(lastMessage(), "保存成功！");
    EXPECT_EQ(cell("SELECT 证件名 FROM 员工档案 WHERE ID = ?", {id}).toString(), "因私护照");
    EXPECT_EQ(cell("SELECT 手机号码 FROM 员工档案 WHERE ID = ?", {id}).toString(), "138");
}

} // namespace
} // namespace qt_test
