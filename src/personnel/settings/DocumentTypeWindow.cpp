/*
 * Shows the identity-document types in a grid and edits the current one in the boxes below it. The
 * constructor builds the controls and gives a ListEditor the callbacks that read, show, save and
 * remove a type; the database work is done by the functions of DocumentTypes.h. The callbacks
 * share shown_: showType fills it with the type and its stamp, and reading the rows again empties
 * it. A change or a delete passes that copy on, so it is checked against what the user saw.
 */
#include "personnel/settings/DocumentTypeWindow.h"

#include "core/Db.h"
#include "personnel/settings/DocumentTypes.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/ListEditor.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace q::personnel {

namespace {

// The order must match the grid's header string, its list of widths, and typeTexts, which starts
// at ColName.
enum Col { ColNo = 0, ColName, ColForeign, ColLength, ColRule, ColRaw, ColCount };

QLineEdit* centredBox(QWidget* parent, const char* name, int left, int top, int width)
{
    QLineEdit* b = kit::textBox(parent, name, left, top, width);
    b->setAlignment(Qt::AlignCenter);
    // Nine plain digits fit an int: 999999999 is below 2147483647, so the cast in boxes() holds
    // them.
    b->setMaxLength(personnel::kDocumentTypeNumberChars);
    return b;
}

// A type's texts in the grid, from the name column on.
QStringList typeTexts(const personnel::DocumentType& t)
{
    // The raw rule comes last and lands in ColRaw, the column of width 0; the readable sentence
    // stands before it.
    return {t.name, t.foreign ? QStringLiteral("是") : QString(), QString::number(t.length),
            personnel::birthRuleDisplay(t.birthRule), t.birthRule};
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
    // saveDocumentType does not test the length of a name, so the limit is set on the box.
    Text1->setMaxLength(personnel::kDocumentTypeNameLength);
    Check1 = new QCheckBox(QStringLiteral("外籍人士"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 3780, 4200, 1300, 255);
    // The boxes stand between the pieces of their sentence, never over it.
    Text4 = centredBox(this, "Text4", 0, 0, 600);
    kit::flow(this, 240, 4650, {QStringLiteral("证件编号位数"), Text4, QStringLiteral("位")});
    kit::redLabel(this, QStringLiteral("【设置为0表示输入时不验证格式】"), 240, 5010, 3600);
    Text2 = centredBox(this, "Text2", 0, 0, 500);
    Text3 = centredBox(this, "Text3", 0, 0, 500);
    kit::flow(this, 240, 5370,
              {QStringLiteral("生日验证："), QStringLiteral("从第"), Text2, QStringLiteral("位开始，长度为"),
               Text3, QStringLiteral("字符")});

    Command1 = kit::button(this, "Command1", QStringLiteral("新增"), 5880, 5880);
    Command2 = kit::button(this, "Command2", QStringLiteral("保存"), 7080, 5880);
    Command3 = kit::button(this, "Command3", QStringLiteral("删除"), 8280, 5880);

    ListEditor::Options options;
    options.cancelCaption = QStringLiteral("取消新增");
    options.refusalIcon = MsgIcon::None;
    options.staleIcon = MsgIcon::Exclamation;
    options.questionIcon = MsgIcon::None;
    options.noneToRemove.clear();
    options.onCancel = ListEditor::Options::OnCancel::Chosen;
    options.manageButtons = true;
    options.showAfterSave = true;
    options.numbered = true;
    editor_ = new ListEditor(
        this, MSFlexGrid1, {Command1, Command2, Command3},
        {.rows =
             [this] {
                 // The loaded copy goes before the rows are read again, so no later change is
                 // checked against a stamp from the former list.
                 shown_.reset();
                 std::vector<ListRow> rows;
                 for (const personnel::DocumentType& t : personnel::loadDocumentTypes(Db::shared()))
                     rows.push_back({t.id, typeTexts(t)});
                 return rows;
             },
         .show = [this](const QVariant& id) { return showType(id.toLongLong()); },
         .clear = [this] { clearBoxes(); },
         .startNew = [this] { Text1->setFocus(); },
         .add = [this] { return saveType(true); },
         .change = [this](const QVariant&) { return saveType(false); },
         .removeQuestion =
             [this](const QVariant&) {
                 // The question and the removal below both dereference shown_, so they require a
                 // type that showType has loaded since the rows were last read.
                 return QStringLiteral("确认要删除") + shown_->type.name +
                        QStringLiteral("这个证件名称设置？");
             },
         .remove = [this](const QVariant&) { return personnel::deleteDocumentType(Db::shared(), *shown_); }},
        options);
}

void frm证件类别设置::onLoad()
{
    CenterInMdi(this);
    // Start values for a number of 18 characters whose birth date takes 8 characters from position
    // 7. They are set before the types are read, so a type shown by the load replaces them.
    Text2->setText(QStringLiteral("7"));
    Text3->setText(QStringLiteral("8"));
    Text4->setText(QStringLiteral("18"));
    MSFlexGrid1->setColWidth(ColRaw, 0);
    guard(this, [this] { 读取类型(); });
}

void frm证件类别设置::读取类型()
{
    editor_->reload();
}

void frm证件类别设置::clearBoxes()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
}

// Returns false when the type is gone, with the grid read again and the text boxes emptied.
bool frm证件类别设置::showType(qint64 id)
{
    // This row is overwritten with the fresh texts below, so the grid's current row must be the
    // one that belongs to id.
    const int r = MSFlexGrid1->row();
    // The type as it stands now: another user may have changed it since the grid was read.
    shown_ = personnel::readDocumentType(Db::shared(), id);
    if (!shown_) { // deleted by another user meanwhile
        读取类型();
        clearBoxes();
        return false;
    }
    const personnel::DocumentType& t = shown_->type;
    // typeTexts has no number column, so the row number is put in front: row 3 gets "3", then the
    // name and the rest.
    MSFlexGrid1->setRowTexts(r, QStringList{QString::number(r)} + typeTexts(t));
    Text1->setText(t.name);
    Check1->setChecked(t.foreign);
    Text4->setText(QString::number(t.length));
    // A stored "7|8" fills the boxes with 7 and 8. A rule without "|" leaves both empty, and
    // saving it then stores "0|0".
    const personnel::BirthRuleParts parts = personnel::splitBirthRule(t.birthRule);
    Text2->setText(parts.start);
    Text3->setText(parts.count);
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->setColSel(ColCount - 1);
    return true;
}

personnel::DocumentType frm证件类别设置::boxes() const
{
    // The id stays 0 here; the save takes the ID of an existing type from the loaded copy.
    personnel::DocumentType t;
    t.name = Text1->text();
    t.foreign = Check1->isChecked();
    // Rounded to a whole number, halves away from zero: "8.5" gives 9. An empty box gives 0, which
    // means any length, and a negative number is left for the save to refuse.
    t.length = static_cast<int>(std::lround(leadingNumber(Text4->text())));
    t.birthRule = personnel::birthRuleFromBoxes(Text2->text(), Text3->text());
    return t;
}

ListSave frm证件类别设置::saveType(bool adding)
{
    if (!adding && !shown_) {
        // Nothing to change: only the name check speaks.
        if (Text1->text().trimmed().isEmpty())
            return QStringLiteral("请输入证件名称");
        return {};
    }
    qint64 id = 0;
    // A null pointer makes the save insert a new type; otherwise shown_ supplies both the ID and
    // the stamp to check. After a refusal id is still 0.
    const QString refusal =
        personnel::saveDocumentType(Db::shared(), adding ? nullptr : &*shown_, boxes(), &id);
    return {refusal, id};
}

} // namespace q::personnel
