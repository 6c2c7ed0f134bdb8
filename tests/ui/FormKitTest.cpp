// The form kit: texts never clipped, boxes moved beside grown labels, grids from format
// strings, the ticking clock; the failure guard; the question seams of Messages.

#include "ui/FormKit.h"
#include "core/Db.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace q;

namespace {

// Measures in the widget's own font, so the expected widths follow whatever font the machine
// gives; a widget has to have its final font before it is measured.
int textPx(const QWidget* w, const QString& t)
{
    return w->fontMetrics().horizontalAdvance(t);
}

} // namespace

TEST(FormKit, LabelsButtonsAndCheckBoxesGrowToTheirTexts)
{
    QWidget w;
    // A width of 300 twips is 20 px at 15 twips to the pixel, far less than this text needs, so
    // the label passes only by growing.
    const QString longText = QStringLiteral("这是一段比设计宽度长得多的标题文字");
    QLabel* l = kit::label(&w, longText, 0, 0, 300);
    EXPECT_GE(l->width(), textPx(l, longText));
    EXPECT_GE(l->height(), l->fontMetrics().height());
    QPushButton* b = kit::button(&w, "cmdX", QStringLiteral("上级部门调整并保存"), 0, 500, 300);
    EXPECT_GE(b->width(), textPx(b, b->text()));
    QCheckBox* c = kit::checkBox(&w, "chk", QStringLiteral("输出时启动程序"), 0, 1000, 200);
    // The size hint is the measure here because the tick mark and its gap take room beside the
    // text.
    EXPECT_GE(c->width(), c->sizeHint().width());
    EXPECT_EQ(b->objectName(), QStringLiteral("cmdX"));
}

TEST(FormKit, CaptionedMovesTheBoxOutOfAGrownLabel)
{
    QWidget w;
    // At 15 twips to the pixel the box starts at 60 px and is 200 px wide, so its right edge
    // stands at 260 px.
    QLineEdit* box = kit::textBox(&w, "txt", 900, 300, 3000, 50);
    // Taken before captioned() runs, because that call may move and narrow the box; the edge is
    // compared again below.
    const int right = box->x() + box->width();
    QLabel* l = kit::captioned(&w, QStringLiteral("部门设立日期"), box, 120);
    // Proves that the case under test arises: a caption ending before 60 px would leave the box
    // where it was, and the checks below would pass without any move.
    ASSERT_GT(l->x() + l->width(), 60) << "the caption is wider than the room designed for it";
    EXPECT_GE(box->x(), l->x() + l->width());
    EXPECT_EQ(box->x() + box->width(), right) << "the box keeps its right edge";
    EXPECT_EQ(box->maxLength(), 50);
}

TEST(FormKit, APanelOverTheWindowWaitsHiddenWithItsTitle)
{
    QWidget w;
    // The 90 places the title 90 twips from the panel's left edge and "Label4" names it; the
    // second panel passes -1 instead, which asks for a centred title.
    QFrame* left =
        kit::overPanel(&w, "Picture2", QStringLiteral("岗位撤消"), 0, 0, 5000, 2200, true, 90, "Label4");
    QFrame* centred =
        kit::overPanel(&w, "Picture3", QStringLiteral("变更上级部门"), 0, 0, 5400, 3300, true, -1);
    for (QFrame* p : {left, centred}) {
        // The window is never shown, so isVisible() would be false for any child of it; isHidden()
        // asks whether the panel itself was hidden.
        EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
        EXPECT_TRUE(kit::isOverlay(p)) << "the layout check leaves its overlaps alone";
        EXPECT_EQ(p->frameShape(), QFrame::Box);
    }
    QLabel* title = left->findChild<QLabel*>(QStringLiteral("Label4"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x(), twipsToPx(90));
    // This panel's title was given no name, so it is found by its type alone.
    title = centred->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    // Centring takes both halves: the label spans the panel's full width, and its alignment then
    // puts the text in the middle of that width.
    EXPECT_EQ(title->width(), centred->width());
    EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
}

TEST(FormKit, FlowPlacesTextsAndBoxesOneAfterTheOther)
{
    QWidget w;
    // The box starts at x 0, left of where the flow begins, so it can stand after the first text
    // only if flow() moves it.
    QLineEdit* box = kit::textBox(&w, "Text1", 0, 0, 500);
    // Texts and ready widgets share one list; each text becomes a new label in the window, while
    // the box is the caller's own and is just placed in its turn.
    kit::flow(&w, 200, 300, {QStringLiteral("位数"), box, QStringLiteral("位")});
    const auto labels = w.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // The labels are told apart by their text, so the test does not lean on the order in which
    // findChildren() returns them.
    const QLabel* before = labels[0]->text() == QStringLiteral("位数") ? labels[0] : labels[1];
    const QLabel* after = before == labels[0] ? labels[1] : labels[0];
    EXPECT_GE(box->x(), before->x() + before->width());
    EXPECT_GE(after->x(), box->x() + box->width());
}

TEST(FormKit, FormatStringGivesAlignmentsTextsAndHeadingWidths)
{
    QWidget w;
    // The bars separate columns and the leading sign of each part sets its alignment: ^ centre, <
    // left, > right. Three bars make four columns, the last one from the empty part after the
    // final bar.
    FlexGrid* g =
        kit::grid(&w, "MSFlexGrid1", 0, 0, 6000, 3000, QStringLiteral("^序|<岗位类别名称      |>数量|"));
    ASSERT_EQ(g->cols(), 4);
    // The sign is taken off the heading, but its trailing blanks stay in the text.
    EXPECT_EQ(g->textMatrix(0, 1), QStringLiteral("岗位类别名称      "));
    EXPECT_EQ(g->fixedAlignment(0), flexAlignCenterCenter);
    EXPECT_EQ(g->colAlignment(2), flexAlignRightCenter);
    // Measured without the trailing blanks, so this is the least width at which the heading can be
    // read; colWidth() is in twips and has to be converted first.
    EXPECT_GE(twipsToPx(g->colWidth(1)), g->fontMetrics().horizontalAdvance(QStringLiteral("岗位类别名称")));
    EXPECT_GT(g->colWidth(1), g->colWidth(2)) << "trailing blanks ask for room";

    // Widths given in the call win over those derived from the headings. 2000 is not a multiple of
    // 15, so a width rounded through pixels would come back as 1995 and fail.
    FlexGrid* sized = kit::grid(&w, "g2", 0, 0, 6000, 3000, QStringLiteral("^序|<名称"), {300, 2000});
    EXPECT_EQ(sized->colWidth(1), 2000);
}

TEST(FormKit, BandedRowsKeepTheirIdsInRowData)
{
    QWidget w;
    FlexGrid* g = kit::grid(&w, "g", 0, 0, 6000, 3000, QStringLiteral("^序|<名称"));
    // The row texts start at column 1, as column 0 is filled with the running number, and the ids
    // run parallel to the rows: 41 goes to grid row 1, 42 to row 2.
    kit::appendBandedRows(g, {{QStringLiteral("甲")}, {QStringLiteral("乙")}}, kListingBandColor, {41, 42});
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("乙"));
    EXPECT_EQ(g->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(g->rowData(1), 41);
    EXPECT_EQ(g->rowData(2), 42);
    // The band begins with the first appended row and skips the second.
    EXPECT_EQ(g->cellBackColor(1, 1), kListingBandColor);
    EXPECT_NE(g->cellBackColor(2, 1), kListingBandColor);
}

TEST(FormKit, StatusBarClockFollowsTheTime)
{
    QWidget w;
    QStatusBar* bar = kit::operatorStatusBar(&w);
    // An impossible time of eight characters; the tick must replace it with a time of five, so a
    // tick that wrote nothing is noticed.
    kit::setStatusPanelText(bar, 7, QStringLiteral("00:00:99"));
    // Ticking by hand spares the test from waiting for the timer, and checking just the length
    // keeps it independent of the hour.
    kit::tickStatusClock(bar);
    EXPECT_EQ(kit::statusPanelText(bar, 7).size(), 5);
    EXPECT_EQ(kit::statusPanelText(bar, 1), QStringLiteral("部门"));
    auto* timer = bar->findChild<QTimer*>(QStringLiteral("StatusClock"));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive()) << "the clock ticks by itself";
}

TEST(FormKit, AFlatBoxKeepsItsDesignedHeightUnlessItsTextNeedsMore)
{
    QWidget w;
    QLineEdit* low = kit::flatTextBox(&w, "txtLow", 0, 0, 1500, 60);
    QLineEdit* high = kit::flatTextBox(&w, "txtHigh", 0, 600, 1500, 600);
    EXPECT_FALSE(low->hasFrame());
    // The designed 60 twips are 4 px, too low for a line of text, so the height becomes that of
    // the font plus 2 px.
    EXPECT_EQ(low->height(), low->fontMetrics().height() + 2);
    EXPECT_EQ(high->height(), twipsToPx(600)) << "a box with room keeps the designed height";
    EXPECT_EQ(high->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(FormKit, AHintBarFollowsTheBottomEdgeOfItsWindow)
{
    QWidget w;
    w.resize(300, 200);
    QStatusBar* bar = kit::hintStatusBar(&w, QStringLiteral("提示: 双击可取消选择。"));
    w.show();
    // QRect::bottom() is top + height - 1, so a bar that touches the lower edge of a 200 px window
    // has its bottom at 199.
    EXPECT_EQ(bar->geometry().bottom(), 199);
    w.resize(420, 260);
    QApplication::processEvents();
    EXPECT_EQ(bar->geometry().bottom(), 259);
    EXPECT_EQ(bar->width(), 420);
    // The hint is held by a label inside the bar, found by its name, so it is not read through
    // QStatusBar::currentMessage().
    auto* text = bar->findChild<QLabel*>(QStringLiteral("StatusBar1Text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("提示: 双击可取消选择。"));
}

// ---------------------------------------------------------------- guard

TEST(Guard, ReportsADatabaseFailureWithNumberAndDescriptionAndKeepsTheStatementOut)
{
    QWidget w;
    // The log is shared by all tests in the process; without clearing it, the count of one below
    // would include earlier boxes.
    Messages::clearLog();
    // guard() swallows the exception after reporting it, and its false result is how a caller
    // learns that the body did not finish.
    const bool ran =
        guard(&w, [] { throw DbError(-1, QStringLiteral("违反唯一约束"), QStringLiteral("INSERT INTO t")); });
    EXPECT_FALSE(ran);
    ASSERT_EQ(Messages::log().size(), 1u);
    const MessageRecord& m = Messages::log().back();
    EXPECT_EQ(m.text, QStringLiteral("错误号：-1\r\n错误描述：违反唯一约束"));
    EXPECT_EQ(m.title, QStringLiteral("提示"));
    EXPECT_EQ(m.detail, QStringLiteral("INSERT INTO t"));
    EXPECT_FALSE(m.text.contains(QStringLiteral("INSERT")));
}

TEST(Guard, ALostConnectionIsToldInPlainWordsWithoutANumber)
{
    QWidget w;
    setFailureTitle(&w, QStringLiteral("部门设置"));
    Messages::clearLog();
    guard(&w, [] {
        // The number 5 and the server's own words are supplied on purpose: the kind of the error,
        // not its number, selects the plain text.
        throw DbError(5, kConnectionLostText, {}, DbError::Kind::ConnectionLost,
                      QStringLiteral("server closed the connection unexpectedly"));
    });
    ASSERT_EQ(Messages::log().size(), 1u);
    EXPECT_EQ(Messages::log().back().text, kConnectionLostText);
    EXPECT_EQ(Messages::log().back().title, QStringLiteral("部门设置"));
    EXPECT_FALSE(Messages::log().back().text.contains(QStringLiteral("错误号")));
}

TEST(Guard, AProgramFaultIsToldInPlainWordsWithItsOwnTextUnderTheDetails)
{
    QWidget w;
    Messages::clearLog();
    // The type of the exception decides what the user reads: std::out_of_range is taken for a
    // program fault and its text goes to the details, whereas the std::runtime_error below is
    // shown word for word.
    EXPECT_FALSE(guard(&w, [] { throw std::out_of_range("381 下标越界"); }));
    ASSERT_EQ(Messages::log().size(), 1u);
    EXPECT_EQ(Messages::log().back().text, kInternalFaultText);
    EXPECT_EQ(Messages::log().back().detail, QStringLiteral("381 下标越界"));
    // A text written for the user still reaches him as it is.
    Messages::clearLog();
    EXPECT_FALSE(guard(&w, [] { throw std::runtime_error("附件没有添加。"); }));
    ASSERT_EQ(Messages::log().size(), 1u);
    EXPECT_EQ(Messages::log().back().text, QStringLiteral("附件没有添加。"));
}

// A window states the form of its failure box once; each form below is one some window uses.
TEST(Guard, AWindowsOwnFormOfTheFailureBoxIsTakenAsStated)
{
    const QString exe = Messages::executableName();
    const DbError dup(2627, QStringLiteral("重复的键"), QStringLiteral("INSERT INTO t"));
    // Number -1 marks words of the program itself. With unnumberedAlone the form is dropped and
    // the description stands alone; without it the same error reads "-1 " and then the
    // description.
    const DbError ours(-1, QStringLiteral("该考勤类型已不存在。"));
    // A placeholder inside the description must come through as it is: filling in the description
    // first and the number afterwards would give "7 含7的说明".
    const DbError curly(7, QStringLiteral("含{number}的说明"));
    // A lost connection overrides the window's text and icon but keeps its title, as the last case
    // shows with a fixed text and no icon.
    const DbError lost(5, kConnectionLostText, {}, DbError::Kind::ConnectionLost,
                       QStringLiteral("server gone"));
    // One row per form: the report and the error go in, and the text, title and icon are what must
    // come out. Fields left out of a report keep its defaults, which the empty report of the first
    // row shows.
    const struct
    {
        const char* name;
        FailureReport report;
        DbError error;
        QString text;
        QString title;
        MsgIcon icon;
    } cases[] = {
        {"house form",
         {},
         dup,
         QStringLiteral("错误号：2627\r\n错误描述：重复的键"),
         QStringLiteral("提示"),
         MsgIcon::Information},
        {"number and description",
         {.title = exe, .text = QStringLiteral("{number} {description}"), .icon = MsgIcon::None},
         dup,
         QStringLiteral("2627 重复的键"),
         exe,
         MsgIcon::None},
        {"description and number",
         {.title = exe, .text = QStringLiteral("{description} {number}")},
         dup,
         QStringLiteral("重复的键 2627"),
         exe,
         MsgIcon::Information},
        {"description alone",
         {.text = QStringLiteral("{description}")},
         dup,
         QStringLiteral("重复的键"),
         QStringLiteral("提示"),
         MsgIcon::Information},
        {"fixed message",
         {.title = QStringLiteral("Q"), .text = QStringLiteral("出现错误，上传无效"), .icon = MsgIcon::None},
         dup,
         QStringLiteral("出现错误，上传无效"),
         QStringLiteral("Q"),
         MsgIcon::None},
        {"program's own words alone",
         {.text = QStringLiteral("{number} {description}"), .unnumberedAlone = true},
         ours,
         QStringLiteral("该考勤类型已不存在。"),
         QStringLiteral("提示"),
         MsgIcon::Information},
        {"a database number is still shown",
         {.text = QStringLiteral("{number} {description}"), .unnumberedAlone = true},
         dup,
         QStringLiteral("2627 重复的键"),
         QStringLiteral("提示"),
         MsgIcon::Information},
        {"without the option -1 is a number",
         {.text = QStringLiteral("{number} {description}")},
         ours,
         QStringLiteral("-1 该考勤类型已不存在。"),
         QStringLiteral("提示"),
         MsgIcon::Information},
        {"a description is never read as the form",
         {.text = QStringLiteral("{number} {description}")},
         curly,
         QStringLiteral("7 含{number}的说明"),
         QStringLiteral("提示"),
         MsgIcon::Information},
        {"a lost connection in plain words",
         {.title = exe, .text = QStringLiteral("出现错误，上传无效"), .icon = MsgIcon::None},
         lost,
         kConnectionLostText,
         exe,
         MsgIcon::Exclamation},
    };
    QWidget w;
    for (const auto& c : cases) {
        Messages::clearLog();
        const DbError e = c.error;
        // The form is passed for this one call, so the cases can share a window without one
        // affecting the next.
        EXPECT_FALSE(guard(&w, c.report, [&] { throw e; })) << c.name;
        ASSERT_EQ(Messages::log().size(), 1u) << c.name;
        const MessageRecord& m = Messages::log().back();
        EXPECT_EQ(m.text, c.text) << c.name;
        EXPECT_EQ(m.title, c.title) << c.name;
        EXPECT_EQ(m.icon, c.icon) << c.name;
        // Errors built without a statement have nothing to compare, so their detail is left
        // unchecked.
        if (!c.error.statement().isEmpty()) {
            EXPECT_EQ(m.detail, c.error.statement()) << c.name;
        }
    }
}

TEST(Guard, AWindowsStatedFormServesEveryHandlerAndItsRestoreRunsBeforeTheBox)
{
    QWidget w;
    // Holds, for each run of the restore step, how many boxes had been logged by then; the lambda
    // below refers to it, so it must outlive the guard calls that use that form.
    std::vector<size_t> boxesSeenByRestore;
    setFailureReport(&w, {.title = QStringLiteral("考勤"),
                          .text = QStringLiteral("{number} {description}"),
                          .restore = [&] { boxesSeenByRestore.push_back(Messages::log().size()); }});
    Messages::clearLog();
    EXPECT_TRUE(guard(&w, [] {}));
    EXPECT_TRUE(boxesSeenByRestore.empty()) << "nothing to put back when the body ran through";
    EXPECT_FALSE(guard(&w, [] { throw DbError(3, QStringLiteral("表被锁定")); }));
    // A list holding a single zero, not an empty one: the restore step ran once, and no box had
    // been logged yet.
    EXPECT_EQ(boxesSeenByRestore, std::vector<size_t>{0});
    ASSERT_EQ(Messages::log().size(), 1u);
    EXPECT_EQ(Messages::log().back().text, QStringLiteral("3 表被锁定"));
    EXPECT_EQ(Messages::log().back().title, QStringLiteral("考勤"));
    // A restore that fails in turn does not hide the failure the user must hear of.
    setFailureReport(&w,
                     {.text = QStringLiteral("{description}"), .restore = [] { throw DbError(9, "again"); }});
    setFailureTitle(&w, QStringLiteral("新标题")); // the title alone changes; the form stays
    Messages::clearLog();
    EXPECT_FALSE(guard(&w, [] { throw DbError(3, QStringLiteral("表被锁定")); }));
    // One box, carrying the text of error 3: error 9 from the restore step neither replaces it nor
    // adds a second.
    ASSERT_EQ(Messages::log().size(), 1u);
    EXPECT_EQ(Messages::log().back().text, QStringLiteral("表被锁定"));
    EXPECT_EQ(Messages::log().back().title, QStringLiteral("新标题"));
    // A program fault keeps its plain words whatever the window's form.
    Messages::clearLog();
    EXPECT_FALSE(guard(&w, [] { throw std::out_of_range("下标越界"); }));
    EXPECT_EQ(Messages::log().back().text, kInternalFaultText);
}

class GuardedWindow : public QWidget
{
public:
    int clicks = 0;
    void cmdOK_Click()
    {
        // Counted before the throw, so the test can tell a handler that ran and failed from one
        // that was never called.
        ++clicks;
        throw DbError(7, QStringLiteral("失败"));
    }
};

TEST(Guard, OnConnectsHandlersThroughTheGuard)
{
    GuardedWindow w;
    auto* b = kit::button(&w, "cmdOK", QStringLiteral("确定"), 0, 0);
    // Qt does not support exceptions leaving a slot, so handlers are connected through on(), which
    // reports the failure in the house form when the window has stated none.
    on(b, &QPushButton::clicked, &w, &GuardedWindow::cmdOK_Click);
    QString seen;
    auto* box = kit::textBox(&w, "txt", 0, 500, 1000);
    // A lambda works as well as a member function, and the signal's argument is handed through to
    // it.
    on(box, &QLineEdit::textChanged, &w, [&](const QString& t) { seen = t; });
    Messages::clearLog();
    // click() emits the signal directly, so the handler has run and its box is logged before the
    // next line.
    b->click();
    EXPECT_EQ(w.clicks, 1);
    ASSERT_EQ(Messages::log().size(), 1u);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("错误号：7\r\n错误描述：失败"));
    box->setText(QStringLiteral("甲"));
    EXPECT_EQ(seen, QStringLiteral("甲"));
}

// ---------------------------------------------------------------- question seams

TEST(MessagesSeam, AQuestionWithoutAnAnswerIsReportedByName)
{
    std::vector<QString> unanswered;
    // The earlier handler is kept and put back before the checks, since this one refers to a local
    // vector and a failed ASSERT leaves the test at once.
    auto before =
        Messages::setUnansweredHandler([&](const MessageRecord& m) { unanswered.push_back(m.text); });
    // No answer is queued, so the question counts as declined and the handler is told of it; the
    // notice after it needs no answer and is not reported.
    const bool yes = Messages::ask(QStringLiteral("确信要删除吗？"));
    Messages::info(QStringLiteral("只是通知"));
    Messages::setUnansweredHandler(before);
    EXPECT_FALSE(yes);
    ASSERT_EQ(unanswered.size(), 1u);
    EXPECT_EQ(unanswered[0], QStringLiteral("确信要删除吗？"));
}

TEST(MessagesSeam, InformationBoxesLeaveQueuedAnswersForTheQuestion)
{
    // Relies on an empty queue at the start: an answer left over from another test would make the
    // count below 2.
    Messages::queueAnswer(MsgAnswer::Yes);
    Messages::info(QStringLiteral("先通知"));
    EXPECT_EQ(Messages::pendingAnswers(), 1);
    EXPECT_TRUE(Messages::ask(QStringLiteral("再提问")));
    EXPECT_EQ(Messages::pendingAnswers(), 0);
}

// ---------------------------------------------------------------- boxes that feed a column

#include "DbFixture.h"

// Adds nothing to the database fixture; it gives these tests a suite name of their own and access
// to db().
class ColumnLengthTest : public qt_test::DbTest
{
};

TEST_F(ColumnLengthTest, BoxesTakeTheDeclaredLengthOfTheirColumn)
{
    EXPECT_EQ(kit::columnLength(db(), QStringLiteral("职能部门new"), QStringLiteral("职能部门编号")), 50);
    EXPECT_EQ(kit::columnLength(db(), QStringLiteral("职能部门new"), QStringLiteral("职能部门名称")), 255);
    // 0 stands for no limit and must not be passed on to QLineEdit::setMaxLength(), where it would
    // let nothing be typed.
    EXPECT_EQ(kit::columnLength(db(), QStringLiteral("职能部门new"), QStringLiteral("主要职责")), 0)
        << "TEXT has no limit";
    QWidget w;
    QLineEdit* box = kit::textBox(&w, "txt", 0, 0, 1000);
    kit::limitToColumn(box, db(), QStringLiteral("职能部门new"), QStringLiteral("电话"));
    // An untouched QLineEdit allows 32767 characters, so 100 can come only from the column's
    // declaration.
    EXPECT_EQ(box->maxLength(), 100);
}
