/*
 * Lists the document types in a grid and edits one at a time in the boxes below it. Clicking a row
 * rereads that type from the database into shown_, which saving and deleting then pass on as the
 * record they act on. Both can come back with a refusal text; when rowCheckRefused takes it, the
 * callback given to it reloads the grid and reselects the type. Adding has no flag of its own: the
 * caption of Command1 tells it apart from changing.
 */
#include "personnel/DocumentTypeWindow.h"

#include "core/Db.h"
#include "personnel/DocumentTypes.h"
#include "personnel/RowCheckPrompt.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace q {

namespace {

// Command1_Click and Command2_Click compare the button's text with these two captions to find the
// mode, so they must stay different.
const QString kAddCaption = QStringLiteral("新增");
const QString kCancelCaption = QStringLiteral("取消新增");

// The order must match the header string and the widths given to kit::grid. ColRaw has width 0 and
// carries the stored birth rule, while ColRule shows its readable form.
enum Col { ColNo = 0, ColName, ColForeign, ColLength, ColRule, ColRaw, ColCount };

QLineEdit* centredBox(QWidget* parent, const char* name, int left, int top, int width)
{
    QLineEdit* b = kit::textBox(parent, name, left, top, width);
    b->setAlignment(Qt::AlignCenter);
    b->setMaxLength(personnel::kDocumentTypeNumberChars);
    return b;
}

} // namespace

frm证件类别设置::frm证件类别设置() : MdiChild(ids::frm证件类别设置)
{
    setWindowTitle(QStringLiteral("证件类别设置"));
    resizeTwips(this, 9600, 6600);

    MSFlexGrid1 =
        kit::grid(this, "MSFlexGrid1", 120, 120, 9360, 3840,
                  QStringLiteral("序|<名称|^外籍|^证件编号位数|<生日验证|"), {450, 2500, 600, 1250, 3600, 0});
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);

    kit::label(this, QStringLiteral("证件名称"), 240, 4200, 900);
    Text1 = kit::textBox(this, "Text1", 1140, 4170, 2400);
    Text1->setMaxLength(personnel::kDocumentTypeNameLength);
    Check1 = new QCheckBox(QStringLiteral("外籍人士"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 3780, 4200, 1300, 255);
    // The boxes stand between the pieces of their sentence, never over it.
    Text4 = centredBox(this, "Text4", 0, 0, 600);
    kit::flow(this, 240, 4650, {QStringLiteral("证件编号位数"), Text4, QStringLiteral("位")});
    kit::redLabel(this, QStringLiteral("【设置为0表示输入时不验证格式】"), 240, 5010, 3600);
    // Created at 0, 0 because kit::flow gives these boxes their place in the sentence.
    Text2 = centredBox(this, "Text2", 0, 0, 500);
    Text3 = centredBox(this, "Text3", 0, 0, 500);
    kit::flow(this, 240, 5370,
              {QStringLiteral("生日验证："), QStringLiteral("从第"), Text2, QStringLiteral("位开始，长度为"),
               Text3, QStringLiteral("字符")});

    Command1 = kit::button(this, "Command1", kAddCaption, 5880, 5880);
    Command2 = kit::button(this, "Command2", QStringLiteral("保存"), 7080, 5880);
    Command3 = kit::button(this, "Command3", QStringLiteral("删除"), 8280, 5880);

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int) {
        if (r >= MSFlexGrid1->fixedRows())
            MSFlexGrid1_Click();
    });
    on(Command1, &QPushButton::clicked, this, &frm证件类别设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm证件类别设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm证件类别设置::Command3_Click);
}

void frm证件类别设置::onLoad()
{
    CenterInMdi(this);
    // Starting values until a row is chosen or an addition begins: a birth date of 8 characters
    // from position 7 in an 18-character number. 读取类型 leaves the boxes alone, so they survive the
    // first load.
    Text2->setText(QStringLiteral("7"));
    Text3->setText(QStringLiteral("8"));
    Text4->setText(QStringLiteral("18"));
    MSFlexGrid1->setColWidth(ColRaw, 0);
    guard(this, [this] { 读取类型(); });
}

int frm证件类别设置::typeRows() const
{
    return MSFlexGrid1->rows() - 1;
}

// The header is row 0, so the row index is also the number displayed. The row data holds the
// database id, which MSFlexGrid1_Click needs to find the record again.
void frm证件类别设置::fillRow(int r, const personnel::DocumentType& t)
{
    MSFlexGrid1->setTextMatrix(r, ColNo, QString::number(r));
    MSFlexGrid1->setTextMatrix(r, ColName, t.name);
    MSFlexGrid1->setTextMatrix(r, ColForeign, t.foreign ? QStringLiteral("是") : QString());
    MSFlexGrid1->setTextMatrix(r, ColLength, QString::number(t.length));
    MSFlexGrid1->setTextMatrix(r, ColRule, personnel::birthRuleDisplay(t.birthRule));
    MSFlexGrid1->setTextMatrix(r, ColRaw, t.birthRule);
    MSFlexGrid1->setRowData(r, t.id);
}

void frm证件类别设置::读取类型()
{
    // Dropped before the query, so a failed load cannot leave an old record ready to be saved or
    // deleted.
    shown_.reset();
    const std::vector<personnel::DocumentType> types = personnel::loadDocumentTypes(Db::shared());
    MSFlexGrid1->setRedraw(false);
    // Cutting back to the header first discards the old rows. Three types then give 4 rows, filled
    // from 1 to 3.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + static_cast<int>(types.size()));
    int r = 1;
    for (const personnel::DocumentType& t : types)
        fillRow(r++, t);
    MSFlexGrid1->setRedraw(true);
    Command1->setText(kAddCaption);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
}

// If the id is no longer listed, no row is chosen and the boxes are emptied.
void frm证件类别设置::reloadShowing(qint64 id)
{
    读取类型();
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->rowData(r) == id) {
            MSFlexGrid1->setRow(r);
            MSFlexGrid1_Click();
            return;
        }
    clearBoxes();
}

void frm证件类别设置::clearBoxes()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
}

// Also called from code after a save, a cancelled addition or a reload, so it works on the grid's
// current row, which callers set beforehand. It ends add mode by restoring the caption.
void frm证件类别设置::MSFlexGrid1_Click()
{
    if (typeRows() < 1)
        return;
    // A current row of 0, the header, becomes 1, the first type.
    const int r = std::max(1, MSFlexGrid1->row());
    // The type as it stands now: another user may have changed it since the grid was read.
    shown_ = personnel::readDocumentType(Db::shared(), MSFlexGrid1->rowData(r));
    if (!shown_) { // deleted by another user meanwhile
        读取类型();
        clearBoxes();
        return;
    }
    // The grid row is refreshed first because the boxes below are filled from its cells.
    fillRow(r, shown_->type);
    Text1->setText(MSFlexGrid1->textMatrix(r, ColName));
    Check1->setChecked(!MSFlexGrid1->textMatrix(r, ColForeign).isEmpty());
    Text4->setText(MSFlexGrid1->textMatrix(r, ColLength));
    const personnel::BirthRuleParts parts = personnel::splitBirthRule(MSFlexGrid1->textMatrix(r, ColRaw));
    Text2->setText(parts.start);
    Text3->setText(parts.count);
    Command1->setText(kAddCaption);
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    MSFlexGrid1->setRow(r);
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->setColSel(ColCount - 1);
}

void frm证件类别设置::Command1_Click()
{
    if (Command1->text() == kAddCaption) {
        Command1->setText(kCancelCaption);
        Command3->setEnabled(false);
        Command2->setEnabled(true);
        clearBoxes();
        Text1->setFocus();
        return;
    }
    // Cancelling rereads the current row, which replaces whatever was typed; with an empty grid
    // there is nothing to save or delete.
    Command1->setText(kAddCaption);
    if (typeRows() > 0) {
        MSFlexGrid1_Click();
    } else {
        Command2->setEnabled(false);
        Command3->setEnabled(false);
    }
}

void frm证件类别设置::Command2_Click()
{
    const bool adding = Command1->text() == kCancelCaption;
    if (!adding && (typeRows() < 1 || MSFlexGrid1->row() < 1 || !shown_)) {
        // Nothing to change: only the name check speaks.
        if (Text1->text().trimmed().isEmpty())
            Messages::plain(QStringLiteral("请输入证件名称"));
        return;
    }
    personnel::DocumentType t;
    t.name = Text1->text();
    t.foreign = Check1->isChecked();
    // Rounded to the nearest whole number, not cut off: 17.6 becomes 18.
    t.length = static_cast<int>(std::lround(personnel::leadingNumber(Text4->text())));
    t.birthRule = personnel::birthRuleFromBoxes(Text2->text(), Text3->text());
    const qint64 current = adding ? 0 : shown_->type.id;
    qint64 id = 0;
    // A null record marks an addition; otherwise the record goes along as it was last read. On an
    // ordinary refusal the method returns with the typed values still in the boxes.
    const QString refusal = personnel::saveDocumentType(Db::shared(), adding ? nullptr : &*shown_, t, &id);
    if (rowCheckRefused(refusal, [this, current] { reloadShowing(current); }))
        return;
    if (!refusal.isEmpty()) {
        Messages::plain(refusal);
        return;
    }
    // A new type gets its grid row only once it is stored.
    if (adding) {
        MSFlexGrid1->setRows(MSFlexGrid1->rows() + 1);
        MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
    }
    t.id = id;
    fillRow(MSFlexGrid1->row(), t);
    // Rereads the stored row, so shown_ matches it for the next save, and leaves add mode.
    MSFlexGrid1_Click();
}

void frm证件类别设置::Command3_Click()
{
    const int r = MSFlexGrid1->row();
    if (typeRows() < 1 || r < 1 || !shown_)
        return;
    if (!Messages::ask(QStringLiteral("确认要删除") + MSFlexGrid1->textMatrix(r, ColName) +
                           QStringLiteral("这个证件名称设置？"),
                       {}, MsgIcon::None))
        return;
    // Copied now because the reload resets shown_ before it searches for the id.
    const qint64 id = shown_->type.id;
    const QString refusal = personnel::deleteDocumentType(Db::shared(), *shown_);
    if (rowCheckRefused(refusal, [this, id] { reloadShowing(id); }))
        return;
    shown_.reset();
    if (typeRows() == 1) {
        MSFlexGrid1->setRows(1);
    } else {
        MSFlexGrid1->removeItem(r);
        // Rows below the deleted one move up and need new numbers: deleting row 2 of 4 renumbers
        // rows 2 and 3.
        for (int i = r; i < MSFlexGrid1->rows(); ++i)
            MSFlexGrid1->setTextMatrix(i, ColNo, QString::number(i));
    }
    // With shown_ empty, saving and deleting wait until another row is chosen.
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    clearBoxes();
}

} // namespace q
