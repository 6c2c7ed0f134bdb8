/*
 * Shows and edits the income-tax settings: the pay item that carries the tax, and two like
 * sections, residents and foreigners, each with an allowance and a bracket list. Both sections run
 * through the same methods, which take the Section holding their controls, chosen row and stamps.
 * Config loads everything, loadSection refills one list, and selectBracket copies a row into the
 * boxes for editing. The caption of a section's toggle button decides whether confirming adds a
 * bracket or changes the chosen one. After a successful save the stamp is taken anew, so that the
 * next save is compared with the row as just written.
 */
#include "payroll/items/TaxSettingsWindow.h"

#include "core/Codes.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayWindowBits.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace q::payroll {

namespace {

// These captions also hold a section's mode: while the toggle shows kAdd the boxes edit the chosen
// bracket, and while it shows kCancel they take a new one. Changing a caption on the button
// changes what confirmClick does.
const QString kAdd = QStringLiteral("添加(&A)");
const QString kCancel = QStringLiteral("取消(&C)");
const QColor kHighlight{255, 182, 108};

// The object names of one section's controls, as the design numbers them.
struct SectionNames
{
    const char *heading, *allowanceLabel, *allowance, *saveAllowance, *grid;
    std::array<const char*, 4> labels, boxes;
    const char *percent, *toggle, *confirm, *remove;
};

// In both tables the four labels and boxes stand in the order start, end, rate, deduction, which
// buildSection and the click methods rely on by index.
const SectionNames kResidentNames{"lbl_7",
                                  "lbl_0",
                                  "Text1_4",
                                  "Command1_5",
                                  "MSFlexGrid1",
                                  {"lbl_1", "lbl_5", "lbl_4", "lbl_2"},
                                  {"Text1_0", "Text1_1", "Text1_2", "Text1_3"},
                                  "lbl_3",
                                  "Command1_0",
                                  "Command1_1",
                                  "Command1_3"};
const SectionNames kForeignNames{"lbl_13",
                                 "lbl_14",
                                 "Text1_9",
                                 "Command1_9",
                                 "MSFlexGrid2",
                                 {"lbl_12", "lbl_8", "lbl_9", "lbl_11"},
                                 {"Text1_5", "Text1_6", "Text1_7", "Text1_8"},
                                 "lbl_10",
                                 "Command1_8",
                                 "Command1_7",
                                 "Command1_2"};

// The column keeps a pointer to the highlighted id and reads it each time the background is asked
// for, so selecting another bracket needs no new columns. The pointed-to value must outlive the
// model.
GridRows<TaxBracket>::Column amountColumn(std::function<QString(const TaxBracket&)> text,
                                          const qint64* highlighted)
{
    return [text = std::move(text), highlighted](const TaxBracket& b, int, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return text(b);
        if (role == Qt::BackgroundRole && b.id == *highlighted)
            return kHighlight;
        return {};
    };
}

} // namespace

frm个人所得税设置::frm个人所得税设置() : MdiChild(ids::frm个人所得税设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("个人所得税设置"));
    setFailureTitle(this, kPromptTitle);
    setOpensMaximised(true);
    resizeTwips(this, 12300, 7600);

    Picture1 = panel(this, "Picture1", 0, 0, 12300, 7600);
    Combo1 = combo(Picture1, "Combo1", 1500, 240, 3600);
    captioned(Picture1, QStringLiteral("对应工资项目"), Combo1, 240, "lbl_6");
    Command1_6 = button(Picture1, "Command1_6", QStringLiteral("保存"), 5250, 200, 900);
    Command1_4 = button(Picture1, "Command1_4", QStringLiteral("退出(&E)"), 10900, 200, 1100);

    residents_.group = TaxGroup::Residents;
    residents_.allowanceName = kTaxAllowanceSetting;
    foreigners_.group = TaxGroup::Foreigners;
    foreigners_.allowanceName = kForeignTaxAllowanceSetting;
    // The group must be set before this call, because buildSection picks the object names and the
    // heading by it.
    buildSection(residents_, 240);
    buildSection(foreigners_, 6240);
    auto* Line1 = placed<QFrame>(Picture1, "Line1", 6090, 800, 30, 6600);
    Line1->setFrameShape(QFrame::VLine);

    on(Command1_6, &QPushButton::clicked, this, &frm个人所得税设置::Command1_6_Click);
    connect(Command1_4, &QPushButton::clicked, this, [this] { unload(); });
}

// Builds one section's controls with its left edge at `left`, and connects them. The handlers and
// the column functions hold references into `s`, so it must be the window's own Section and not a
// temporary copy.
void frm个人所得税设置::buildSection(Section& s, int left)
{
    using namespace kit;
    const SectionNames& n = s.group == TaxGroup::Residents ? kResidentNames : kForeignNames;
    label(Picture1,
          s.group == TaxGroup::Residents ? QStringLiteral("本国人士所得税计算设置")
                                         : QStringLiteral("外籍人士所得税计算设置"),
          left, 900, 0, n.heading);
    s.allowance = textBox(Picture1, n.allowance, left + 1300, 1300, 1800);
    captioned(Picture1, QStringLiteral("起征基数"), s.allowance, left, n.allowanceLabel);
    s.saveAllowance = button(Picture1, n.saveAllowance, QStringLiteral("保存"), left + 3250, 1260, 900);

    s.grid = grid(Picture1, n.grid, left, 1800, 5700, 3000,
                  QStringLiteral("序  |>基数开始值   |>基数结束值   |<适用税率(%)|>速算扣除数  |"));
    s.rows = new GridRows<TaxBracket>(
        {GridRows<TaxBracket>::number(),
         amountColumn([](const TaxBracket& b) { return b.from.toString(); }, &s.highlighted),
         amountColumn([](const TaxBracket& b) { return b.to.toString(); }, &s.highlighted),
         amountColumn([](const TaxBracket& b) { return b.rate.toString(); }, &s.highlighted),
         amountColumn([](const TaxBracket& b) { return b.deduction.toString(); }, &s.highlighted)},
        this);
    // The sixth grid column gets -1 in place of a model column and is given zero width below.
    s.grid->setSourceModel(s.rows, {0, 1, 2, 3, 4, -1});
    for (int c = 0; c < 5; ++c)
        s.grid->setFixedAlignment(c, flexAlignCenterCenter);
    s.grid->setColWidth(5, 0);

    const QStringList captions{QStringLiteral("基数开始值 *"), QStringLiteral("基数结束值 *"),
                               QStringLiteral("适用税率 *"), QStringLiteral("速算扣除数 *")};
    for (int i = 0; i < 4; ++i) {
        // The rows stand 420 twips apart, at 5000, 5420, 5840 and 6260. The percent sign below
        // uses the same sum with 2, which puts it beside the rate box at 5840.
        const int top = 5000 + i * 420;
        s.boxes[size_t(i)] = textBox(Picture1, n.boxes[size_t(i)], left + 1500, top, 2000);
        captioned(Picture1, captions[i], s.boxes[size_t(i)], left, n.labels[size_t(i)]);
        installDecimalKeyFilter(s.boxes[size_t(i)]);
        enterMovesOn(s.boxes[size_t(i)]);
    }
    label(Picture1, QStringLiteral("%"), left + 3560, 5000 + 2 * 420, 0, n.percent);
    installDecimalKeyFilter(s.allowance);
    enterMovesOn(s.allowance);

    s.toggle = button(Picture1, n.toggle, kAdd, left + 4300, 5000, 1300);
    s.confirm = button(Picture1, n.confirm, QStringLiteral("确定(&S)"), left + 4300, 5500, 1300);
    s.remove = button(Picture1, n.remove, QStringLiteral("删除(&D)"), left + 4300, 6000, 1300);
    // Both stay disabled until a bracket is selected or a new one is begun; loadSection enables
    // confirming at once when the list is empty.
    s.confirm->setEnabled(false);
    s.remove->setEnabled(false);

    on(s.grid, &FlexGrid::cellClicked, this, [this, &s](int row, int) { gridClick(s, row); });
    on(s.toggle, &QPushButton::clicked, this, [this, &s] { toggleClick(s); });
    on(s.confirm, &QPushButton::clicked, this, [this, &s] { confirmClick(s); });
    on(s.remove, &QPushButton::clicked, this, [this, &s] { removeClick(s); });
    on(s.saveAllowance, &QPushButton::clicked, this, [this, &s] { allowanceClick(s); });
}

void frm个人所得税设置::onLoad()
{
    guard(this, [&] { Config(); });
}

// Runs on load and again when the user accepts a reload after a refused save of the tax item. It
// refreshes the whole window, so both sections lose their selection.
void frm个人所得税设置::Config()
{
    Db& db = Db::shared();
    for (Section* s : {&residents_, &foreigners_}) {
        const SettingValue v = readSetting(db, s->allowanceName);
        s->allowanceStamp = v.stamp;
        // A row with an empty value shows 0, while a missing row leaves the box as it is.
        if (v.exists)
            s->allowance->setText(v.value.isEmpty() ? QStringLiteral("0") : v.value);
    }
    // Only items of the income-tax category are offered: the pay settings check that the tax
    // item is one, and an item of another category chosen here would carry the tax unchecked.
    std::vector<CodeName> items;
    for (const PayItem& it : payItems(db))
        if (it.category.trimmed() == kIncomeTaxCategory)
            items.push_back({it.code, it.name});
    fillCodeNames(Combo1, items);
    const SettingValue tax = readSetting(db, kTaxItemSetting);
    taxItem_ = tax.stamp;
    // The combo's item data is the code, so the stored code is looked up there. If it is not among
    // the items offered, findData gives -1 and nothing is chosen.
    if (!tax.value.isEmpty())
        Combo1->setCurrentIndex(Combo1->findData(tax.value));
    基数列表({});
}

// "1" reloads the residents' section, "2" the foreigners', and an empty text both.
void frm个人所得税设置::基数列表(const QString& which)
{
    if (which.isEmpty() || which == QLatin1String("1"))
        loadSection(residents_);
    if (which.isEmpty() || which == QLatin1String("2"))
        loadSection(foreigners_);
}

void frm个人所得税设置::loadSection(Section& s)
{
    // The selection is dropped before the rows are replaced, since its index and stamp belong to
    // the old list. The texts in the boxes are left alone, and with a list that is not empty so
    // are the buttons.
    s.current = -1;
    s.highlighted = 0;
    s.bracket = {};
    s.rows->reset(taxBrackets(Db::shared(), s.group));
    if (s.rows->size() == 0) { // nothing to choose: the section waits for its first bracket
        s.toggle->setText(kCancel);
        s.remove->setEnabled(false);
        s.confirm->setEnabled(true);
    }
}

void frm个人所得税设置::gridClick(Section& s, int gridRow)
{
    // The grid row is translated to the model's row; a negative result means no bracket lies
    // behind the click.
    const int r = s.grid->sourceRow(gridRow);
    if (r < 0)
        return;
    selectBracket(s, r);
}

// Makes row r the one being edited, and must be given a valid row. It is also the way back from
// entering a new bracket, and the last step after a change is saved.
void frm个人所得税设置::selectBracket(Section& s, int r)
{
    const TaxBracket& b = s.rows->at(r);
    s.current = r;
    s.bracket = stampTaxBracket(Db::shared(), b.id);
    s.boxes[0]->setText(b.from.toString());
    s.boxes[1]->setText(b.to.toString());
    s.boxes[2]->setText(b.rate.toString());
    s.boxes[3]->setText(b.deduction.toString());
    s.highlighted = b.id;
    // All rows are announced as changed, because the row highlighted before must lose its colour
    // as the new one gains it.
    Q_EMIT s.rows->dataChanged(s.rows->index(0, 0), s.rows->index(s.rows->size() - 1, 4));
    s.boxes[0]->setFocus();
    s.toggle->setText(kAdd);
    s.confirm->setEnabled(true);
    s.remove->setEnabled(true);
}

void frm个人所得税设置::toggleClick(Section& s)
{
    if (s.toggle->text() == kAdd) {
        s.toggle->setText(kCancel);
        for (QLineEdit* box : s.boxes)
            box->clear();
        s.confirm->setEnabled(true);
        s.remove->setEnabled(false);
        s.boxes[0]->setFocus();
        return;
    }
    if (s.rows->find(s.current))
        selectBracket(s, s.current);
}

void frm个人所得税设置::confirmClick(Section& s)
{
    QString refusal;
    // The boxes are read before the mode is looked at, so text that is not a number stops an
    // addition and a change alike.
    auto typed = parseTaxBracket(
        {s.boxes[0]->text(), s.boxes[1]->text(), s.boxes[2]->text(), s.boxes[3]->text()}, &refusal);
    if (!typed) {
        Messages::info(refusal, kPromptTitle);
        return;
    }
    Db& db = Db::shared();
    if (s.toggle->text() == kCancel) {
        addTaxBracket(db, s.group, *typed);
        // The section is reloaded so that the new bracket takes its place in the ordered list. The
        // caption is set back only afterwards, which returns the section to editing with nothing
        // chosen.
        基数列表(s.group == TaxGroup::Residents ? QStringLiteral("1") : QStringLiteral("2"));
        s.toggle->setText(kAdd);
        s.confirm->setEnabled(false);
        return;
    }
    const TaxBracket* shown = s.rows->find(s.current);
    if (!shown)
        return; // no bracket chosen: nothing to change
    // parseTaxBracket leaves the id 0, and the update finds its row by this id.
    typed->id = shown->id;
    if (QString r = changeTaxBracket(db, *typed, s.bracket); !r.isEmpty()) {
        Messages::info(r, kPromptTitle);
        // If the user declines, the typed values and the old stamp both stay, so confirming again
        // meets the same refusal until the bracket is loaded anew.
        if (Messages::ask(kReloadQuestion, kPromptTitle))
            基数列表(s.group == TaxGroup::Residents ? QStringLiteral("1") : QStringLiteral("2"));
        return;
    }
    // Read back so that the grid shows the values as the database holds them. The row is changed
    // in place, so a new start value does not move it until the section is next loaded.
    const std::optional<TaxBracket> stored = readTaxBracket(db, typed->id);
    if (stored)
        s.rows->change(s.current, [&](TaxBracket& b) { b = *stored; });
    // Selecting again takes a fresh stamp. With the old one, the next change would be refused
    // because of this user's own save.
    selectBracket(s, s.current);
}

void frm个人所得税设置::removeClick(Section& s)
{
    const TaxBracket* shown = s.rows->find(s.current);
    if (s.rows->size() == 0 || !shown)
        return;
    if (!Messages::ask(QStringLiteral("您真的要删除吗？"), kPromptTitle))
        return;
    // The id is taken through `shown` before the row leaves the model, since the pointer refers to
    // that row.
    deleteTaxBracket(Db::shared(), shown->id);
    s.rows->remove(s.current);
    // No bracket is chosen after a delete, so that 确定 cannot write the deleted bracket's values
    // over the one that took its place.
    s.current = -1;
    s.bracket = {};
    s.highlighted = 0;
    s.remove->setEnabled(false);
    if (s.toggle->text() == kAdd)
        s.confirm->setEnabled(false);
}

void frm个人所得税设置::allowanceClick(Section& s)
{
    const QString refusal =
        saveTaxAllowance(Db::shared(), s.allowanceName, s.allowance->text(), s.allowanceStamp);
    // The refusal's text tells the two failures apart: a number that cannot be read sends the user
    // back to the box, while a row changed by someone else leads to the reload question.
    if (refusal == kEnterANumber) {
        Messages::show(refusal);
        s.allowance->setFocus();
        return;
    }
    if (!refusal.isEmpty()) {
        Messages::info(refusal, kPromptTitle);
        if (Messages::ask(kReloadQuestion, kPromptTitle)) {
            const SettingValue v = readSetting(Db::shared(), s.allowanceName);
            s.allowanceStamp = v.stamp;
            // Unlike in Config, a missing row empties the box here, so an allowance that another
            // user deleted does not stay on show.
            s.allowance->setText(v.value.isEmpty() && v.exists ? QStringLiteral("0") : v.value);
        }
        return;
    }
    s.allowanceStamp = readSetting(Db::shared(), s.allowanceName).stamp;
}

void frm个人所得税设置::Command1_6_Click()
{
    if (Combo1->currentIndex() < 0) {
        Messages::show(kChooseTaxItem);
        return;
    }
    // The item data stored by fillCodeNames is the bare code, and that is what gets saved, not the
    // text shown.
    const QString refusal =
        saveSetting(Db::shared(), kTaxItemSetting, Combo1->currentData().toString(), taxItem_);
    if (!refusal.isEmpty()) {
        Messages::info(refusal, kPromptTitle);
        if (Messages::ask(kReloadQuestion, kPromptTitle))
            Config();
        return;
    }
    // Without a new stamp, a second save in the same window would be taken for a conflict with the
    // first.
    taxItem_ = readSetting(Db::shared(), kTaxItemSetting).stamp;
}

} // namespace q::payroll
