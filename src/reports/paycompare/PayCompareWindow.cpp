/*
 * Lets the operator pick a pay-sheet type, a current and an earlier sheet, then shows, explains
 * and exports what changed between them. The constructor builds the controls and onLoad fills
 * them; the chosen sheets pass through request() to runComparison, which answers with a grid, a
 * refusal or both. A run that yields a grid stores its request in shownRequest_ and its model in
 * comparison_, and the note on a changed cell and the workbook read these two, so they describe
 * what is on screen even after the boxes have changed. Type comes first, then the current sheet,
 * then the earlier one, because each choice resets those after it.
 */
#include "reports/paycompare/PayCompareWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "shell/MDIForm1.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

namespace q::reports {

using namespace paycompare;

namespace {

const QString kExportCancelled = QStringLiteral("您取消了导出操作！");
const QColor kCompareBandColor(0xE8, 0xFB, 0xFF); // &H00FFFBE8
// Heights and offsets in twips, shared by the build functions and layoutControls; a size changed
// here changes both the first placement and every later resize.
constexpr int kCompareBandTwips = 900;
constexpr int kCompareBottomTwips = 600;
constexpr int kCompareGridTop = 450;

// One chooser for the whole process, not one per window. While it is set, Command2_Click calls it
// in place of the file dialog.
frm工资福利变动比较::FileChooser g_compareChooser;

// Gives the chosen path, or an empty text when the dialog is dismissed, which Command2_Click takes
// as a cancelled export.
QString chooseComparisonFile(QWidget* parent, const QString& proposed, const QString& filter)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // An existing file is replaced without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Lets a name be given that does not exist yet, which a new workbook needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// markRgb gives 0xRRGGBB with nothing in the alpha byte. QColor::fromRgb ignores that byte and
// makes the colour opaque; fromRgba would make it fully transparent.
QColor markColour(Mark m)
{
    return QColor::fromRgb(markRgb(m));
}

// The palette alone does not paint a plain child widget: without autoFillBackground the parent's
// background would show through. Used for the bands and for the legend's labels.
void paintBand(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QToolButton* pickerButton(QWidget* parent, const char* name, const QString& mark, int left, int top)
{
    auto* b = kit::placed<QToolButton>(parent, name, left, top, 300, 300);
    b->setText(mark);
    b->setAutoRaise(true);
    return b;
}

} // namespace

void frm工资福利变动比较::setFileChooser(FileChooser chooser)
{
    // Takes over the given function; setting an empty one brings the file dialog back.
    g_compareChooser = std::move(chooser);
}

frm工资福利变动比较::frm工资福利变动比较(QWidget* parent) : MdiChild(ids::frm工资福利变动比较, parent)
{
    setWindowTitle(kDefaultTitle);
    setFailureReport(
        this, {.title = kMessageTitle, .text = QStringLiteral("错误码: {number} 错误描述: {description}")});
    resizeTwips(this, 15360, 9600);
    buildSelectionBand();
    buildResultArea();
    buildBottomBar();
    buildStatusBar();
    // Floating: the type list, the sheet chooser and the note.
    buildTypeList();
    buildSheetChooser();
    buildChangeNote();
    // Comes last because it reads the bands, the grid and the status bar without checking that
    // they exist.
    layoutControls();
}

// The selection band: 工资单类型 (typed, or picked from the full list by ▼), 当前工资表 and
// 前期工资表 with their choosers, 开始比较, and the options 比较项目 and 显示项目.
void frm工资福利变动比较::buildSelectionBand()
{
    using namespace kit;
    Picture1 = panel(this, "Picture1", 0, 0, 15360, kCompareBandTwips);
    paintBand(Picture1, kCompareBandColor);
    Text1 = textBox(Picture1, "Text1", 1200, 120, 3000);
    Label1[1] = captioned(Picture1, QStringLiteral("工资单类型"), Text1, 120, "Label1(1)");
    Command3 = pickerButton(Picture1, "Command3", QStringLiteral("▼"), 4215, 120);
    Text2 = textBox(Picture1, "Text2", 5900, 120, 3500);
    // Read-only, so that after loading the text changes only through setSheet, together with the
    // stored entry; request() needs both to agree.
    Text2->setReadOnly(true);
    Label1[2] = captioned(Picture1, QStringLiteral("当前工资表"), Text2, 4700, "Label1(2)");
    Command5 = pickerButton(Picture1, "Command5", QStringLiteral("▼"), 9415, 120);
    Text3 = textBox(Picture1, "Text3", 5900, 500, 3500);
    Text3->setReadOnly(true);
    Label1[4] = captioned(Picture1, QStringLiteral("前期工资表"), Text3, 4700, "Label1(4)");
    Command6 = pickerButton(Picture1, "Command6", QStringLiteral("▼"), 9415, 500);
    Command4 = button(Picture1, "Command4", QStringLiteral("开始比较"), 9900, 260, 1200, 420);

    Picture7 = panel(Picture1, "Picture7", 11400, 30, 3900, 840);
    paintBand(Picture7, kCompareBandColor);
    Label7[0] = label(Picture7, QStringLiteral("比较项目"), 60, 90, 0, "Label7(0)");
    Option1[0] = option(Picture7, "Option1(0)", QStringLiteral("按工资单项目"), 1000, 60);
    Option1[1] = option(Picture7, "Option1(1)", QStringLiteral("按提醒项目"), 2500, 60);
    // A panel of its own inside Picture7: radio buttons exclude each other among the children of
    // one parent, so with a shared parent a choice of 显示项目 would clear the choice of 比较项目.
    Picture8 = panel(Picture7, "Picture8", 0, 420, 3900, 400);
    paintBand(Picture8, kCompareBandColor);
    Label7[1] = label(Picture8, QStringLiteral("显示项目"), 60, 60, 0, "Label7(1)");
    Option2[0] = option(Picture8, "Option2(0)", QStringLiteral("按工资单项目"), 1000, 30);
    Option2[1] = option(Picture8, "Option2(1)", QStringLiteral("按提醒项目"), 2500, 30);

    on(Command3, &QToolButton::clicked, this, &frm工资福利变动比较::Command3_Click);
    // textChanged also fires when code sets the text, so List1_DblClick and Command3_Click pass
    // through Text1_Change as well; both are ordered with that in mind.
    on(Text1, &QLineEdit::textChanged, this, &frm工资福利变动比较::Text1_Change);
    on(Command5, &QToolButton::clicked, this, &frm工资福利变动比较::Command5_Click);
    on(Command6, &QToolButton::clicked, this, &frm工资福利变动比较::Command6_Click);
    on(Command4, &QPushButton::clicked, this, &frm工资福利变动比较::RunComparison);
    // clicked, unlike toggled, does not fire for setChecked, so the defaults set in onLoad start
    // no run, and a switch from one option to the other starts one run, not two.
    for (QRadioButton* o : {Option1[0], Option1[1], Option2[0], Option2[1]})
        on(o, &QRadioButton::clicked, this, &frm工资福利变动比较::Option_Click);
}

// The result area: the title, the legend of the marks and the grid; a double click on a changed
// amount opens its note.
void frm工资福利变动比较::buildResultArea()
{
    using namespace kit;
    Picture2 = panel(this, "Picture2", 2, kCompareBandTwips, 15360, 7000);
    Picture4 = panel(Picture2, "Picture4", 5180, 30, 5000, 390);
    Label1[0] = label(Picture4, kDefaultTitle, 0, 30, 5000, "Label1(0)");
    Label1[0]->setAlignment(Qt::AlignCenter);
    {
        QFont f = Label1[0]->font();
        f.setFamily(QStringLiteral("微软雅黑"));
        f.setPointSizeF(10.5);
        f.setBold(true);
        Label1[0]->setFont(f);
        QPalette p = Label1[0]->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 0x80)); // &H00800000
        Label1[0]->setPalette(p);
    }
    Label2[0] = label(Picture2, QStringLiteral("图例"), 10300, 90, 0, "Label2(0)");
    // Slots for five labels in the legend's order, so legend() may have at most five entries. A
    // further one needs a new label here and in layoutControls, which places the same five.
    QLabel** legendLabels[] = {&Label3, &Label4, &Label5, &Label6, &Label8};
    const char* legendNames[] = {"Label3", "Label4", "Label5", "Label6", "Label8"};
    for (size_t i = 0; i < legend().size(); ++i) {
        // Entry i starts at 10800 + 900 * i twips and is 870 wide: entry 2 covers 12600 to 13470,
        // leaving 30 twips before the next. layoutControls moves them afterwards.
        QLabel* l =
            label(Picture2, legend()[i].caption, 10800 + static_cast<int>(i) * 900, 60, 870, legendNames[i]);
        l->setAlignment(Qt::AlignCenter);
        paintBand(l, markColour(legend()[i].mark));
        *legendLabels[i] = l;
    }
    MSFlexGrid1 = grid(Picture2, "MSFlexGrid1", 30, kCompareGridTop, 15000, 6400,
                       QStringLiteral("序|部门|岗位|员工编号|姓名"));
    // Long item names wrap in their headings; showComparison gives the heading row the height for
    // it.
    MSFlexGrid1->setWordWrap(true);

    on(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, &frm工资福利变动比较::MSFlexGrid1_DblClick);
}

// The bottom bar: 导出Excel and 退出, and the progress bar shown in their place while a workbook
// is written.
void frm工资福利变动比较::buildBottomBar()
{
    using namespace kit;
    Picture3 = panel(this, "Picture3", 0, 8000, 15360, kCompareBottomTwips);
    paintBand(Picture3, kCompareBandColor);
    Command2 = button(Picture3, "Command2", QStringLiteral("导出Excel"), 300, 110, 1200, 375);
    Command1 = button(Picture3, "Command1", QStringLiteral("退出"), 13800, 110, 1200, 375);
    // Shown only while a workbook is written, when the buttons are hidden.
    ProgressBar1 = placed<QProgressBar>(Picture3, "ProgressBar1", 30, 180, 15000, 240);
    ProgressBar1->setTextVisible(false);
    overlay(ProgressBar1);
    ProgressBar1->hide();

    on(Command2, &QPushButton::clicked, this, &frm工资福利变动比较::Command2_Click);
    on(Command1, &QPushButton::clicked, this, &frm工资福利变动比较::Command1_Click);
}

// The operator, and the hint that a double click on a changed amount shows what changed.
void frm工资福利变动比较::buildStatusBar()
{
    using namespace kit;
    StatusBar1 = operatorStatusBar(this);
    StatusBar1->insertWidget(0,
                             named(new QLabel(QStringLiteral("操作员"), StatusBar1), "PanelOperatorCaption"));
    StatusBar1->insertWidget(
        1, named(new QLabel(login().OperatorName + QLatin1Char(' '), StatusBar1), "PanelOperator"));
    setStatusPanelText(StatusBar1, 5, QStringLiteral("双击标为数据变动的金额，查看变动明细"));
}

// The pay-sheet types that match what is typed in 工资单类型; a double click takes one.
void frm工资福利变动比较::buildTypeList()
{
    using namespace kit;
    // A child of the window and not of Picture1, which is only 900 twips high and would cut the
    // list off.
    List1 = placed<QListWidget>(this, "List1", 1200, 435, 3315, 2400);
    List1->setToolTip(QStringLiteral("双击选中"));
    overlay(List1);
    List1->hide();

    on(List1, &QListWidget::itemDoubleClicked, this, &frm工资福利变动比较::List1_DblClick);
}

// The chooser of a sheet: the year and its sheets of the type; a double click takes one.
void frm工资福利变动比较::buildSheetChooser()
{
    using namespace kit;
    Picture5 = panel(this, "Picture5", 5900, 435, 3815, 3000, true);
    overlay(Picture5);
    Combo1 = combo(Picture5, "Combo1", 1500, 60, 900);
    Label1[7] = captioned(Picture5, QStringLiteral("当前工资表年度"), Combo1, 60, "Label1(7)");
    Label1[8] = label(Picture5, QStringLiteral("年"), 2450, 90, 0, "Label1(8)");
    Image1 = pickerButton(Picture5, "Image1", QStringLiteral("×"), 3485, 30);
    List2 = placed<QListWidget>(Picture5, "List2", 60, 450, 3695, 2490);
    List2->setToolTip(QStringLiteral("双击选中"));
    Picture5->hide();

    // activated fires for the operator's choice only, so setting this year in onLoad does not
    // query the sheets before a type is chosen.
    on(Combo1, &QComboBox::activated, this, &frm工资福利变动比较::LoadYearSheetList);
    on(List2, &QListWidget::itemDoubleClicked, this, &frm工资福利变动比较::List2_DblClick);
    on(Image1, &QToolButton::clicked, this, [this] { Picture5->hide(); });
}

// 工资福利变动明细: one changed amount, both sheets' amounts and months, and what the change was.
void frm工资福利变动比较::buildChangeNote()
{
    using namespace kit;
    Picture6 = overPanel(this, "Picture6", QStringLiteral("工资福利变动明细"), 4500, 2000, 6300, 3900, true,
                         120, "Label2(9)");
    // Each pair is an index into Text4 and its caption. The indices are not in display order: the
    // third line (i = 2) is Text4[3] at 450 + 2 * 400 = 1250 twips, with its caption in Label2[3].
    // ShowCellNote must use the same indices.
    const std::pair<int, const char*> rows[] = {{0, "部门"}, {1, "员工"}, {3, "工资项目名称"}};
    for (int i = 0; i < 3; ++i) {
        const int k = rows[i].first;
        Text4[k] = textBox(Picture6, QStringLiteral("Text4(%1)").arg(k).toUtf8().constData(), 1500,
                           450 + i * 400, 4600);
        Label2[i + 1] = captioned(Picture6, QString::fromUtf8(rows[i].second), Text4[k], 120,
                                  QStringLiteral("Label2(%1)").arg(i + 1).toUtf8().constData());
    }
    Text4[4] = textBox(Picture6, "Text4(4)", 1500, 1650, 1500);
    Label2[4] = captioned(Picture6, QStringLiteral("当前项目金额"), Text4[4], 120, "Label2(4)");
    Text4[2] = textBox(Picture6, "Text4(2)", 4600, 1650, 1500);
    Label2[5] = captioned(Picture6, QStringLiteral("当前工资年月"), Text4[2], 3150, "Label2(5)");
    Text4[5] = textBox(Picture6, "Text4(5)", 1500, 2050, 1500);
    Label2[6] = captioned(Picture6, QStringLiteral("前期项目金额"), Text4[5], 120, "Label2(6)");
    Text4[6] = textBox(Picture6, "Text4(6)", 4600, 2050, 1500);
    Label2[7] = captioned(Picture6, QStringLiteral("前期工资年月"), Text4[6], 3150, "Label2(7)");
    Label2[8] = label(Picture6, QStringLiteral("工资福利项目比较结果说明:"), 120, 2480, 0, "Label2(8)");
    Text4_7 = memoBox(Picture6, "Text4(7)", 120, 2800, 5980, 500);
    // Runs after the boxes have been created, since each entry is dereferenced. The memo is a
    // different widget type and is set on its own.
    for (QLineEdit* box : Text4)
        box->setReadOnly(true);
    Text4_7->setReadOnly(true);
    Image2 = pickerButton(Picture6, "Image2(0)", QStringLiteral("×"), 5950, 30);
    Command7 = button(Picture6, "Command7", QStringLiteral("关闭"), 2600, 3400, 1100, 375);
    // Sends the panel's mouse events through eventFilter, which lets the operator drag it.
    Picture6->installEventFilter(this);
    Picture6->hide();

    on(Image2, &QToolButton::clicked, this, [this] { Picture6->hide(); });
    on(Command7, &QPushButton::clicked, this, [this] { Picture6->hide(); });
}

void frm工资福利变动比较::onLoad()
{
    WaitCursor wait;
    setOpensMaximised(true);
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    // The years 2000 to 2079, showing this year.
    for (int year = 2000; year < 2080; ++year)
        Combo1->addItem(QString::number(year));
    Combo1->setCurrentText(QString::number(QDate::currentDate().year()));
    LoadPaySheetTypeList();
    // Gives the grid its five headings and comparison_ a valid model before the first run, so a
    // double click or an export finds no rows and does nothing.
    showComparison(emptyComparison());
}

// ---- the type

void frm工资福利变动比较::showTypes(const std::vector<SheetType>& types)
{
    // clear() deletes the items, so pointers to them taken before this call are dangling
    // afterwards.
    List1->clear();
    for (const SheetType& t : types) {
        // Constructing the item with the list as parent appends it and makes the list its owner.
        auto* item = new QListWidgetItem(t.text(), List1);
        // Code and name are kept apart from the shown text, so that List1_DblClick need not split
        // "code name" again.
        item->setData(Qt::UserRole, t.code);
        item->setData(Qt::UserRole + 1, t.name);
    }
    if (List1->count() > 0)
        List1->setCurrentRow(0);
}

void frm工资福利变动比较::LoadPaySheetTypeList()
{
    showTypes(sheetTypesInForce(Db::shared()));
}

void frm工资福利变动比较::SearchPaySheetTypes()
{
    showTypes(searchSheetTypes(Db::shared(), Text1->text()));
}

void frm工资福利变动比较::placeUnder(QWidget* floating, QLineEdit* box)
{
    // The box lies inside Picture1 while the floating widget belongs to the window, so the point
    // is mapped to window coordinates; the widget lands 15 twips below the box.
    const QPoint at = box->mapTo(this, QPoint(0, box->height() + twipsToPx(15)));
    floating->move(at);
    floating->raise();
}

void frm工资福利变动比较::Command3_Click()
{
    Picture5->hide();
    // If there was typed text, this runs Text1_Change, which hides the list, and the toggle below
    // then opens it with all types. If the box was already empty no signal comes, so a second
    // press on ▼ closes the list.
    Text1->clear();
    LoadPaySheetTypeList();
    placeUnder(List1, Text1);
    List1->setVisible(!List1->isVisible());
}

void frm工资福利变动比较::Text1_Change()
{
    if (Text1->text().isEmpty()) {
        List1->hide();
        return;
    }
    // Each edit queries again; the list shows only while something matches.
    SearchPaySheetTypes();
    if (List1->count() == 0) {
        List1->hide();
        return;
    }
    placeUnder(List1, Text1);
    List1->show();
}

void frm工资福利变动比较::List1_DblClick()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    // Code and name are copied out before the text is set: setText runs Text1_Change, whose search
    // clears the list and deletes this item.
    const QString code = item->data(Qt::UserRole).toString();
    const QString name = item->data(Qt::UserRole + 1).toString();
    Text1->setText(item->text());
    typeCode_ = code;
    typeName_ = name;
    // Sheets belong to a type, so a new type drops both. setSheet empties the stored entry and its
    // box together.
    setSheet(true, std::nullopt);
    setSheet(false, std::nullopt);
    // Hidden last, since the setText above may have opened the list again through Text1_Change.
    List1->hide();
}

// ---- the sheets

void frm工资福利变动比较::setSheet(bool current, const std::optional<SheetEntry>& entry)
{
    (current ? current_ : earlier_) = entry;
    (current ? Text2 : Text3)->setText(entry ? entry->text() : QString());
}

void frm工资福利变动比较::showSheetChooser(QLineEdit* under, const QString& tag)
{
    List1->hide();
    // Without a type there are no sheets to list, so the panel is not opened.
    if (Text1->text().isEmpty())
        return;
    placeUnder(Picture5, under);
    // A toggle: pressing a ▼ while the panel is open closes it.
    Picture5->setVisible(!Picture5->isVisible());
    // Remembers which box the panel was opened for; List2_DblClick reads it when a sheet is taken.
    chooserTag_ = tag;
    LoadYearSheetList();
}

void frm工资福利变动比较::Command5_Click()
{
    // List2_DblClick compares with this same literal, and treats any other tag as the earlier
    // sheet.
    showSheetChooser(Text2, QStringLiteral("5"));
}

void frm工资福利变动比较::Command6_Click()
{
    showSheetChooser(Text3, QStringLiteral("6"));
}

void frm工资福利变动比较::LoadYearSheetList()
{
    if (Text1->text().isEmpty())
        return;
    // Queried before the list is cleared, so the old entries stay if the query throws.
    const std::vector<SheetEntry> sheets = sheetsOfYear(Db::shared(), typeCode_, Combo1->currentText());
    List2->clear();
    for (const SheetEntry& s : sheets) {
        auto* item = new QListWidgetItem(s.text(), List2);
        // The three roles carry the whole SheetEntry, so List2_DblClick rebuilds it without
        // another query; the roles must match there.
        item->setData(Qt::UserRole, s.number);
        item->setData(Qt::UserRole + 1, s.period);
        item->setData(Qt::UserRole + 2, s.approved);
    }
}

void frm工资福利变动比较::List2_DblClick()
{
    QListWidgetItem* item = List2->currentItem();
    if (!item)
        return;
    const SheetEntry chosen{item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString(),
                            item->data(Qt::UserRole + 2).toBool()};
    if (chooserTag_ == QLatin1String("5")) {
        // Choosing the current sheet also replaces an earlier sheet chosen before: for 202401 the
        // proposal comes from 202312, and when that month has no sheet the earlier box is emptied.
        // The earlier sheet can then be changed on its own.
        setSheet(true, chosen);
        // The sheet of the month before is proposed as the earlier one.
        setSheet(false, proposedEarlierSheet(Db::shared(), typeCode_, chosen));
    } else {
        setSheet(false, chosen);
    }
    Picture5->hide();
}

void frm工资福利变动比较::Option_Click()
{
    // Changing an option compares again at once, but only when both sheets are chosen; otherwise
    // each click would bring up a refusal.
    if (!Text2->text().isEmpty() && !Text3->text().isEmpty())
        RunComparison();
}

// ---- the run

ComparisonRequest frm工资福利变动比较::request() const
{
    ComparisonRequest r;
    r.typeText = Text1->text();
    // A sheet counts only when its box and its stored entry are both filled. Otherwise the number
    // stays empty, which stands for "not chosen".
    if (!Text2->text().isEmpty() && current_)
        r.current = {current_->number, current_->period};
    if (!Text3->text().isEmpty() && earlier_)
        r.earlier = {earlier_->number, earlier_->period};
    // The two bases are independent: a run may compare by the sheet's items and show the reminder
    // items.
    r.compareBy = Option1[1]->isChecked() ? ItemBasis::ReminderItems : ItemBasis::SheetItems;
    r.shownBy = Option2[1]->isChecked() ? ItemBasis::ReminderItems : ItemBasis::SheetItems;
    return r;
}

void frm工资福利变动比较::RunComparison()
{
    List1->hide();
    Picture5->hide();
    const ComparisonRequest r = request();
    ComparisonRun run;
    {
        // The block ends the wait cursor before a message is shown below.
        WaitCursor wait;
        run = runComparison(Db::shared(), r);
        // Without a grid the previous comparison stays on screen, and shownRequest_ must then stay
        // with it. A result may carry both a grid and a refusal.
        if (run.grid) {
            shownRequest_ = r;
            showComparison(std::move(*run.grid));
        }
    }
    if (run.disableRun)
        Command4->setEnabled(false);
    if (!run.refusal.isEmpty())
        Messages::info(run.refusal, kMessageTitle);
}

void frm工资福利变动比较::showComparison(PayComparison grid)
{
    comparison_ = std::move(grid);
    if (!comparison_.title.isEmpty())
        Label1[0]->setText(comparison_.title);
    // An open note would describe a cell of the grid being replaced.
    Picture6->hide();

    // One grid column per comparison column; each shows its cell of the row, in its mark's colour.
    std::vector<GridRows<CompareRow>::Column> columns;
    // c is captured by value, so each column's function keeps its own index after the loop has
    // gone on.
    for (int c = 0; c < comparison_.columnCount(); ++c)
        columns.push_back([c](const CompareRow& row, int, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return cellText(row, c);
            // An unmarked cell returns no colour and keeps the grid's own. Asking markColour for
            // Mark::None would paint it in the heading grey.
            if (role == Qt::BackgroundRole && row.marks[static_cast<size_t>(c)] != Mark::None)
                return markColour(row.marks[static_cast<size_t>(c)]);
            // Only the texts in columns 1 to 4 are aligned left here; 序 and the amounts keep the
            // grid's alignment.
            if (role == Qt::TextAlignmentRole && c >= 1 && c < kFixedColumnCount)
                return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            return {};
        });
    auto* shown = new GridRows<CompareRow>(std::move(columns), this);
    shown->reset(comparison_.rows);
    MSFlexGrid1->setRedraw(false);
    // The new model is attached before the old one is deleted, so the grid does not point at a
    // deleted model in between.
    MSFlexGrid1->setSourceModel(shown);
    delete rows_;
    rows_ = shown;
    MSFlexGrid1->setFixedCols(std::min(kFixedColumnCount, comparison_.columnCount()));
    // Row 0 is the heading row, so model row 0 is not grid row 0. Here Mark::None is wanted, as it
    // gives the heading grey.
    for (int c = 0; c < comparison_.columnCount(); ++c) {
        const CompareColumn& column = comparison_.columns[static_cast<size_t>(c)];
        MSFlexGrid1->setTextMatrix(0, c, column.heading);
        MSFlexGrid1->setColWidth(c, column.widthTwips);
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
        MSFlexGrid1->setCellBackColor(0, c, markColour(column.mark));
    }
    MSFlexGrid1->setRowHeight(0, 650);
    MSFlexGrid1->setRedraw(true);
}

// ---- the note

void frm工资福利变动比较::MSFlexGrid1_DblClick(int row, int col)
{
    // Hidden first: a note whose earlier amount cannot be read stays hidden under the failure.
    Picture6->hide();
    // Turns the grid's row into a row of comparison_; a negative result means no model row, such
    // as the heading. shownRequest_ is passed because the boxes may already name other sheets.
    if (const int r = MSFlexGrid1->sourceRow(row); r >= 0)
        if (const std::optional<CellNote> note = cellNote(Db::shared(), comparison_, r, col, shownRequest_))
            ShowCellNote(*note);
    // Selects the row from 姓名 (column 4) to the last column, whether or not a note was found.
    if (row >= 1) {
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setCol(4);
        MSFlexGrid1->setRowSel(row);
        MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
    }
}

void frm工资福利变动比较::ShowCellNote(const CellNote& note)
{
    Text4[0]->setText(note.dept);
    Text4[1]->setText(note.employee);
    Text4[3]->setText(note.itemName);
    // Text4[4] and [2] are the current amount and month, [5] and [6] the earlier ones, as laid out
    // in buildChangeNote.
    Text4[4]->setText(note.currentAmount);
    Text4[2]->setText(note.currentPeriod);
    Text4[5]->setText(note.earlierAmount);
    Text4[6]->setText(note.earlierPeriod);
    Text4_7->setPlainText(note.sentence);
    // Each note opens centred in the window, wherever the last one was dragged to.
    Picture6->move((width() - Picture6->width()) / 2, (height() - Picture6->height()) / 2);
    Picture6->show();
    Picture6->raise();
}

bool frm工资福利变动比较::eventFilter(QObject* watched, QEvent* e)
{
    // The note panel follows the pointer while a button is held down on it.
    if (watched == Picture6) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            noteDragging_ = true;
            // The press point within the panel, the fixed point of the drag.
            noteDrag_ = static_cast<QMouseEvent*>(e)->position().toPoint();
            return true;
        case QEvent::MouseMove:
            // Moves the panel by the pointer's distance from the press point. Pressed at (40, 10)
            // and now at (50, 15), a panel at (300, 200) goes to (310, 205), which puts the
            // pointer back over (40, 10); noteDrag_ therefore stays unchanged during the drag.
            if (noteDragging_)
                Picture6->move(Picture6->pos() + static_cast<QMouseEvent*>(e)->position().toPoint() -
                               noteDrag_);
            return noteDragging_;
        case QEvent::MouseButtonRelease:
            noteDragging_ = false;
            return true;
        default:
            break;
        }
    }
    return MdiChild::eventFilter(watched, e);
}

// ---- export and exit

void frm工资福利变动比较::Command2_Click()
{
    // With no rows, as before the first run, there is nothing to write and no dialog opens.
    if (comparison_.rows.empty())
        return;
    Command1->hide();
    Command2->hide();
    // Runs on every way out, so the buttons come back after a cancel, a failure or an exception
    // too.
    const auto restore = qScopeGuard([this] {
        ProgressBar1->hide();
        Command1->show();
        Command2->show();
    });
    const QString proposed = Label1[0]->text();
    const QString filter = QStringLiteral("电子表 (*.xls *.xlsx)");
    const QString chosen = g_compareChooser ? g_compareChooser(this, proposed, filter)
                                            : chooseComparisonFile(this, proposed, filter);
    if (chosen.isEmpty()) {
        Messages::info(kExportCancelled, kMessageTitle);
        return;
    }
    // One step more than the model has rows: 20 rows give a range of 0 to 21.
    ProgressBar1->setRange(0, comparison_.rowCount() + 1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // Lets the bar and the hidden buttons be painted before the write occupies this thread. User
    // input is held back, so no click can change the comparison meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The month comes from the request that produced the grid, so the workbook's month and rows
    // belong together.
    const QString failed =
        writeComparisonWorkbook(comparisonWorkbookPath(chosen), comparison_, Label1[0]->text(),
                                shownRequest_.current.period, [this](int r) { ProgressBar1->setValue(r); });
    if (!failed.isEmpty()) {
        Messages::info(kExportCancelled, kMessageTitle);
        return;
    }
    // The guard would hide the bar only on return, after the message has been closed, so it is
    // hidden here first.
    ProgressBar1->hide();
    Messages::info(Label1[0]->text() + QStringLiteral("表导出成功!"), kMessageTitle);
}

void frm工资福利变动比较::Command1_Click()
{
    if (tag() == kBatchApprovalTag) {
        // Back to batch approval: its button goes on without asking again, and the menus it
        // disabled come back as far as the operator's post is granted them.
        if (MdiChild* approval = WindowRegistry::instance().find(ids::frm工资单审批))
            if (QWidget* button = approval->findChild<QWidget*>(QStringLiteral("Command4")))
                button->setProperty("tag", kBatchReturnTag);
        if (shell::MDIForm1* main = shell::MainWindow())
            main->权限设置();
        // Cleared so that the tag counts for one exit only.
        setTag(QString());
    }
    unload();
}

// ---- layout

void frm工资福利变动比较::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void frm工资福利变动比较::layoutControls()
{
    // Twips; a step that would give a size below nothing is skipped, the others still happen.
    const int w = pxToTwips(width());
    const int h = pxToTwips(height());
    const int bar = pxToTwips(StatusBar1->sizeHint().height());
    Picture1->resize(width(), twipsToPx(kCompareBandTwips));
    // The options keep to the right end, but never over 开始比较.
    Picture7->move(std::max(width() - Picture7->width(), Command4->x() + Command4->width() + twipsToPx(120)),
                   Picture7->y());
    // The result area takes what the two bands and the status bar leave: at 9600 twips with a 330
    // status bar, 9600 - 900 - 600 - 330 = 7770.
    if (const int areaH = h - kCompareBandTwips - kCompareBottomTwips - bar; areaH > 0)
        placeTwips(Picture2, 2, kCompareBandTwips, w, areaH);
    // Placed from Picture2's bottom edge, so it must follow the resize above; the same holds for
    // the title, the grid and the progress bar below.
    Picture3->setGeometry(0, Picture2->y() + Picture2->height(), width(), twipsToPx(kCompareBottomTwips));
    Picture4->move((Picture2->width() - Picture4->width()) / 2, Picture4->y());
    // The legend keeps to the right edge.
    const int legendLeft = w - 5 * 900 - 600;
    // At a width of 15360 the caption goes to 15360 - 4500 - 600 = 10260 and the labels start at
    // 10760; the fifth ends at 14360 + 870 = 15230, 130 short of the edge. In a window too narrow
    // for this the legend stays where it was.
    if (legendLeft > 0) {
        Label2[0]->move(twipsToPx(legendLeft), Label2[0]->y());
        for (int i = 0; QLabel * l : {Label3, Label4, Label5, Label6, Label8})
            l->move(twipsToPx(legendLeft + 500 + 900 * i++), l->y());
    }
    // Leaves 30 twips on either side of the grid and 45 below it; a Picture2 of 15360 by 7770
    // gives a grid of 15300 by 7275.
    const int gridW = pxToTwips(Picture2->width()) - 2 * 30;
    const int gridH = pxToTwips(Picture2->height()) - kCompareGridTop - 45;
    if (gridW > 0 && gridH > 0)
        placeTwips(MSFlexGrid1, 30, kCompareGridTop, gridW, gridH);
    if (gridW > 0)
        ProgressBar1->resize(MSFlexGrid1->width(), ProgressBar1->height());
    // 退出 keeps at the right edge the margin 导出Excel keeps at the left.
    Command1->move(Picture3->width() - Command2->x() - Command1->width(), Command1->y());
}

} // namespace q::reports
