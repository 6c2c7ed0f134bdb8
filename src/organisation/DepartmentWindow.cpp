#include "organisation/DepartmentWindow.h"

#include "core/LoginContext.h"
#include "organisation/DepartmentCategoryRules.h"
#include "organisation/DepartmentRules.h"
#include "organisation/FormKit.h"
#include "organisation/PostWindowKit.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace q {

namespace {

const QString kAddCaption = QStringLiteral("新增");
const QString kCancelAddCaption = QStringLiteral("取消");

using form::named;

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 1100)
{
    return form::label(parent, text, left, top, width);
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, int left, int top, int width)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    placeTwips(e, left, top, width, 300);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width = 1000)
{
    auto* b = named(new QPushButton(caption, parent), name);
    placeTwips(b, left, top, width, 360);
    return b;
}

QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* c = named(new QComboBox(parent), name);
    placeTwips(c, left, top, width, 300);
    return c;
}

QWidget* panel(QWidget* parent, const char* name, const QString& title)
{
    auto* p = named(new QFrame(parent), name);
    static_cast<QFrame*>(p)->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    resizeTwips(p, 5400, 3300);
    auto* t = new QLabel(title, p);
    t->setAlignment(Qt::AlignCenter);
    placeTwips(t, 0, 60, 5400, 300);
    p->hide();
    return p;
}

Db& db()
{
    return Db::shared();
}

void report(const DbError& e)
{
    reportDbError(e);
}

} // namespace

frm部门设置::frm部门设置(QWidget* parent) : MdiChild(ids::frm部门设置, parent)
{
    setWindowTitle(QStringLiteral("部门设置"));
    resizeTwips(this, 12300, 8000);

    Frame1 = named(new QGroupBox(QStringLiteral("部门信息"), this), "Frame1");
    placeTwips(Frame1, 60, 60, 3400, 7450);
    TreeView1 = named(new KeyedTree(Frame1), "TreeView1");
    placeTwips(TreeView1, 90, 270, 3220, 7090);

    Frame4 = named(new QGroupBox(QStringLiteral("对应管理项目列表"), this), "Frame4");
    placeTwips(Frame4, 3520, 60, 2700, 7450);
    TreeView2 = named(new KeyedTree(Frame4), "TreeView2");
    placeTwips(TreeView2, 90, 270, 2520, 7090);

    Frame2 = named(new QGroupBox(QStringLiteral("操作区域"), this), "Frame2");
    placeTwips(Frame2, 6280, 60, 5960, 7450);
    const int lx = 150, fx = 1300, fw = 4450;
    label(Frame2, QStringLiteral("部门编号"), lx, 330);
    txtBM_Number = lineEdit(Frame2, "txtBM_Number", 50, fx, 300, fw);
    label(Frame2, QStringLiteral("部门名称"), lx, 690);
    txtBM_Name = lineEdit(Frame2, "txtBM_Name", 255, fx, 660, fw);
    label(Frame2, QStringLiteral("部门类别"), lx, 1050);
    cobBM_Type = combo(Frame2, "cobBM_Type", fx, 1020, fw);
    label(Frame2, QStringLiteral("上级部门"), lx, 1410);
    cobBM_Header = combo(Frame2, "cobBM_Header", fx, 1380, 2500);
    cmdBM_Change = button(Frame2, "cmdBM_Change", QStringLiteral("上级部门调整"), fx + 2560, 1350, 1300);
    laJB = named(new QLabel(Frame2), "laJB");
    placeTwips(laJB, fx + 3920, 1410, 500, 285);
    label(Frame2, QStringLiteral("编制人数"), lx, 1770);
    txtBM_Count = lineEdit(Frame2, "txtBM_Count", 50, fx, 1740, 1500);
    label(Frame2, QStringLiteral("部门设立日期"), lx + 2900, 1770, 1200);
    DTPicker1 = named(new QDateEdit(Frame2), "DTPicker1");
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The earliest date stands for "no start date" and shows as an empty box.
    DTPicker1->setMinimumDate(QDate(1900, 1, 1));
    DTPicker1->setSpecialValueText(QStringLiteral(" "));
    placeTwips(DTPicker1, fx + 2950, 1740, 1500, 300);
    label(Frame2, QStringLiteral("办公电话"), lx, 2130);
    txtBM_Phone = lineEdit(Frame2, "txtBM_Phone", 50, fx, 2100, fw);
    label(Frame2, QStringLiteral("办公地点"), lx, 2490);
    txtBM_Address = lineEdit(Frame2, "txtBM_Address", 50, fx, 2460, fw);
    label(Frame2, QStringLiteral("职责描述"), lx, 2850);
    txtBM_Prower = named(new QPlainTextEdit(Frame2), "txtBM_Prower");
    placeTwips(txtBM_Prower, fx, 2820, fw, 900);
    label(Frame2, QStringLiteral("备注信息"), lx, 3810);
    txtBM_Meno = named(new QPlainTextEdit(Frame2), "txtBM_Meno");
    placeTwips(txtBM_Meno, fx, 3780, fw, 600);
    Check1 = named(new QCheckBox(QStringLiteral("可领用票据"), Frame2), "Check1");
    placeTwips(Check1, fx, 4470, 2000, 300);

    cmdAdd = button(Frame2, "cmdAdd", kAddCaption, 300, 4920);
    cmdOk = button(Frame2, "cmdOk", QStringLiteral("确定"), 1400, 4920);
    cmdDel = button(Frame2, "cmdDel", QStringLiteral("删除"), 2500, 4920);
    cmdCancel = button(Frame2, "cmdCancel", QStringLiteral("撤消"), 3600, 4920);
    cmdExit = button(Frame2, "cmdExit", QStringLiteral("退出"), 4700, 4920);

    Frame3 = named(new QGroupBox(QStringLiteral("显示排序位置调整"), Frame2), "Frame3");
    placeTwips(Frame3, 150, 5500, 5650, 1100);
    label(Frame3, QStringLiteral("排序位置在"), 120, 450, 1000);
    Combo2 = combo(Frame3, "Combo2", 1150, 420, 2500);
    Combo3 = combo(Frame3, "Combo3", 3700, 420, 800);
    Combo3->addItems({QStringLiteral("之前"), QStringLiteral("之后")});
    Command4 = button(Frame3, "Command4", QStringLiteral("调整"), 4560, 390, 900);

    // The revocation panel.
    Picture2 = panel(this, "Picture2", QStringLiteral("部 门 撤 消"));
    ImageBM_Close = named(new QToolButton(Picture2), "ImageBM_Close");
    ImageBM_Close->setText(QStringLiteral("×"));
    placeTwips(ImageBM_Close, 5040, 60, 300, 300);
    label(Picture2, QStringLiteral("撤消日期"), 200, 600);
    DTPicker2 = named(new QDateTimeEdit(Picture2), "DTPicker2");
    DTPicker2->setCalendarPopup(true);
    DTPicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    placeTwips(DTPicker2, 1400, 570, 2000, 300);
    label(Picture2, QStringLiteral("撤消原因"), 200, 1000);
    txtCancel_Meno = named(new QLineEdit(Picture2), "txtCancel_Meno");
    placeTwips(txtCancel_Meno, 1400, 970, 3700, 300);
    auto* note = new QLabel(QStringLiteral("注意：部门一旦撤消后无法重新添加相同编号的部门信息"), Picture2);
    note->setWordWrap(true);
    placeTwips(note, 200, 1450, 5000, 600);
    comCancel_Save = button(Picture2, "comCancel_Save", QStringLiteral("撤销确定"), 1300, 2400, 1200);
    Command3 = button(Picture2, "Command3", QStringLiteral("取消"), 2900, 2400, 1200);

    // The parent-change panel.
    Picture3 = panel(this, "Picture3", QStringLiteral("变更上级部门"));
    label(Picture3, QStringLiteral("原上级部门"), 200, 500);
    Text3 = named(new QLineEdit(Picture3), "Text3");
    Text3->setReadOnly(true);
    placeTwips(Text3, 1400, 470, 3700, 300);
    label(Picture3, QStringLiteral("新上级部门"), 200, 880);
    Combo1 = combo(Picture3, "Combo1", 1400, 850, 3000);
    lblLevel = named(new QLabel(Picture3), "lblLevel");
    placeTwips(lblLevel, 4500, 880, 600, 285);
    label(Picture3, QStringLiteral("起始时间"), 200, 1260);
    DTPicker3 = named(new QDateTimeEdit(Picture3), "DTPicker3");
    DTPicker3->setCalendarPopup(true);
    DTPicker3->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    placeTwips(DTPicker3, 1400, 1230, 2000, 300);
    label(Picture3, QStringLiteral("变更原因"), 200, 1640);
    Text2 = named(new QLineEdit(Picture3), "Text2");
    placeTwips(Text2, 1400, 1610, 3700, 300);
    Command1 = button(Picture3, "Command1", QStringLiteral("变更确定"), 1300, 2400, 1200);
    Command2 = button(Picture3, "Command2", QStringLiteral("取消"), 2900, 2400, 1200);

    StatusBar2 = makeOperatorStatusBar(this, QString(), QString());
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));

    // Boxes that feed a column take no more than the column holds.
    const QString table = QStringLiteral("职能部门new");
    kit::limitToColumn(txtBM_Number, db(), table, QStringLiteral("职能部门编号"));
    kit::limitToColumn(txtBM_Name, db(), table, QStringLiteral("职能部门名称"));
    kit::limitToColumn(txtBM_Phone, db(), table, QStringLiteral("电话"));
    kit::limitToColumn(txtBM_Address, db(), table, QStringLiteral("办公地点"));
    kit::limitToColumn(txtBM_Meno, db(), table, QStringLiteral("备注"));
    kit::limitToColumn(txtCancel_Meno, db(), table, QStringLiteral("终止原因"));
    kit::limitToColumn(Text2, db(), QStringLiteral("上级部门new"), QStringLiteral("设置原因"));
    txtBM_Number->setEnabled(false);

    on(TreeView1, &KeyedTree::nodeClicked, this, [this](const QString& key) { showDepartment(key); });
    on(TreeView2, &QTreeWidget::itemChanged, this,
       [this](QTreeWidgetItem* item, int) { officeTicked(item); });
    on(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddClick(); });
    on(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
    on(cmdDel, &QPushButton::clicked, this, [this] { cmdDelClick(); });
    on(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    on(cmdBM_Change, &QPushButton::clicked, this, [this] { cmdBMChangeClick(); });
    on(comCancel_Save, &QPushButton::clicked, this, [this] { comCancelSaveClick(); });
    on(Command3, &QPushButton::clicked, this, [this] { closeRevocationPanel(); });
    on(ImageBM_Close, &QToolButton::clicked, this, [this] { closeRevocationPanel(); });
    on(Command1, &QPushButton::clicked, this, [this] { command1Click(); });
    on(Command2, &QPushButton::clicked, this, [this] { command2Click(); });
    on(Command4, &QPushButton::clicked, this, [this] { command4Click(); });
    on(cobBM_Header, &QComboBox::activated, this, [this](int) { cobBMHeaderClick(); });
    on(Combo1, &QComboBox::activated, this, [this](int) { combo1Click(); });
}

// ---------------------------------------------------------------- state helpers

bool frm部门设置::adding() const
{
    return cmdAdd->text() == kCancelAddCaption;
}

QString frm部门设置::selectedNodeText() const
{
    return TreeView1->currentItem() ? TreeView1->currentItem()->text(0) : QString();
}

void frm部门设置::clearDetails()
{
    for (QLineEdit* e : {txtBM_Number, txtBM_Name, txtBM_Address, txtBM_Phone})
        e->clear();
    txtBM_Prower->clear();
    txtBM_Meno->clear();
    cobBM_Header->setCurrentIndex(-1);
}

void frm部门设置::clearForAdding()
{
    cobBM_Type->setCurrentIndex(-1);
    cobBM_Header->setCurrentIndex(-1);
    for (QLineEdit* e : {txtBM_Number, txtBM_Name, txtBM_Address, txtBM_Phone, txtBM_Count})
        e->clear();
    txtBM_Prower->clear();
    txtBM_Meno->clear();
}

bool frm部门设置::confirm(const QString& text)
{
    return Messages::show(text, MsgButtons::YesNo, MsgIcon::Exclamation, Messages::executableName()) ==
           MsgAnswer::Yes;
}

void frm部门设置::fillParentBox(bool orderByCode)
{
    const std::vector<CodeName> rows = activeDepartments(db(), orderByCode);
    cobBM_Header->clear();
    cobBM_Header->addItem(kNoParentEntry);
    for (const CodeName& r : rows)
        cobBM_Header->addItem(r.text());
    cobBM_Header->setCurrentIndex(-1);
}

void frm部门设置::showFirstDepartment()
{
    if (TreeView1->topLevelItemCount() == 0)
        return;
    const QString key = TreeView1->keyOf(TreeView1->topLevelItem(0));
    showDepartment(key);
    TreeView1->selectKey(key);
}

void frm部门设置::setPanelButtonsEnabled(bool on)
{
    for (QPushButton* b : {cmdAdd, cmdBM_Change, cmdCancel, cmdDel, cmdOk})
        b->setEnabled(on);
}

void frm部门设置::centre(QWidget* p)
{
    p->move((width() - p->width()) / 2, (height() - p->height()) / 2);
}

void frm部门设置::reloadTree()
{
    LoadDepartmentTree(*TreeView1, departments_);
}

// ---------------------------------------------------------------- load and display

void frm部门设置::onLoad()
{
    CenterInMdi(this);
    departments_.clear();
    try {
        StatusBar2->findChild<QLabel*>(QStringLiteral("Panel2"))
            ->setText(login().OperatorDeptName + QLatin1Char(' '));
        StatusBar2->findChild<QLabel*>(QStringLiteral("Panel4"))
            ->setText(login().OperatorPostName + QLatin1Char(' '));
        reloadTree();
        FillDepartmentCategories();
        const QDate today = QDate::currentDate();
        DTPicker1->setDate(today);
        DTPicker2->setDateTime(QDateTime(today, QTime(0, 0)));
        DTPicker3->setDateTime(QDateTime(today, QTime(0, 0)));
        const std::vector<CodeName> rows = activeDepartments(db(), true);
        for (QComboBox* box : {cobBM_Header, Combo1}) {
            box->clear();
            box->addItem(kNoParentEntry);
            for (const CodeName& r : rows)
                box->addItem(r.text());
            box->setCurrentIndex(-1);
        }
        LoadManagementOffices();
        if (TreeView1->topLevelItemCount() > 0) {
            TreeView1->topLevelItem(0)->setExpanded(true);
            showFirstDepartment();
        }
        Combo3->setCurrentIndex(0);
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门设置::FillDepartmentCategories()
{
    cobBM_Type->clear();
    try {
        for (const CodeName& c : departmentCategories(db()))
            cobBM_Type->addItem(c.text(), c.code);
    } catch (const DbError& e) {
        report(e);
    }
    cobBM_Type->setCurrentIndex(-1);
}

void frm部门设置::LoadManagementOffices()
{
    const std::vector<CodeName> offices = currentOffices(db());
    fillingOffices_ = true;
    TreeView2->clearNodes();
    for (const CodeName& o : offices) {
        QTreeWidgetItem* item = TreeView2->addNode(QString(), QLatin1Char('G') + o.code, o.text());
        if (item) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    fillingOffices_ = false;
}

void frm部门设置::showDepartment(const QString& key)
{
    txtBM_Number->setEnabled(false);
    cobBM_Header->setCurrentIndex(-1);
    cmdCancel->setEnabled(true);
    txtBM_Name->setEnabled(true);
    if (TreeView1->nodeCount() == 0)
        return;
    const QString code = key.mid(1);
    try {
        loaded_ = stampDepartment(db(), code);
        if (const std::optional<DepartmentRecord> d = readDepartment(db(), code)) {
            cobBM_Type->setCurrentIndex(d->category.isEmpty() ? -1 : cobBM_Type->findData(d->category));
            txtBM_Number->setText(d->code);
            txtBM_Name->setText(d->name);
            // A Null level, headcount or start date shows as nothing and stays Null when saved.
            laJB->setText(d->level ? QString::number(*d->level) : QString());
            txtBM_Address->setText(d->address);
            txtBM_Phone->setText(d->phone);
            txtBM_Prower->setPlainText(d->duties);
            txtBM_Meno->setPlainText(d->notes);
            txtBM_Count->setText(d->headcount ? QString::number(*d->headcount) : QString());
            DTPicker1->setDate(d->start.isValid() ? d->start : DTPicker1->minimumDate());
            Check1->setChecked(d->invoices);

            cobBM_Header->setCurrentIndex(-1);
            const QString parent = openParentCode(db(), code);
            if (!parent.isEmpty())
                cobBM_Header->setCurrentIndex(cobBM_Header->findText(
                    codeAndName(parent, departmentName(db(), parent)), Qt::MatchExactly));

            Combo2->clear();
            const QString shownParent =
                cobBM_Header->currentIndex() >= 0 ? codeOf(cobBM_Header->currentText()) : QString();
            for (const SiblingEntry& s : openSiblings(db(), code, shownParent))
                Combo2->addItem(codeAndName(s.code, s.name), s.position);
            Combo2->setCurrentIndex(-1);
            Frame3->setEnabled(true);
        }
        cobBM_Header->setEnabled(false);
        cmdBM_Change->setEnabled(true);
        cmdAdd->setText(kAddCaption);
        if (code.isEmpty())
            return;

        const QStringList links = openOfficeLinks(db(), code);
        fillingOffices_ = true;
        for (int i = 0; i < TreeView2->topLevelItemCount(); ++i)
            TreeView2->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        for (const QString& office : links) {
            for (int i = 0; i < TreeView2->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = TreeView2->topLevelItem(i);
                if (TreeView2->keyOf(item).mid(1) == office) {
                    item->setCheckState(0, Qt::Checked);
                    break;
                }
            }
        }
        fillingOffices_ = false;
    } catch (const DbError& e) {
        fillingOffices_ = false;
        report(e);
    }
}

void frm部门设置::officeTicked(QTreeWidgetItem* item)
{
    if (fillingOffices_ || !item)
        return;
    if (!TreeView1->currentItem())
        return; // the tick stays on screen; nothing is stored
    const QString department = TreeView1->selectedKey().mid(1);
    const QString office = TreeView2->keyOf(item).mid(1);
    if (department.isEmpty()) {
        Messages::show(QStringLiteral("尚未选择部门，请选择部门信息！"));
        return;
    }
    try {
        setOfficeLink(db(), department, office, item->checkState(0) == Qt::Checked, QDate::currentDate());
    } catch (const DbError& e) {
        Messages::show(e.description(), MsgButtons::Ok, MsgIcon::Information, Messages::executableName());
    }
}

// ---------------------------------------------------------------- add and save

void frm部门设置::cmdAddClick()
{
    if (!adding()) {
        clearForAdding();
        Frame3->setEnabled(false);
        cmdAdd->setText(kCancelAddCaption);
        txtBM_Number->setEnabled(true);
        cobBM_Header->setEnabled(true);
        txtBM_Name->setEnabled(true);
        cmdBM_Change->setEnabled(false);
        txtBM_Number->setFocus();
        return;
    }
    if (TreeView1->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = TreeView1->currentItem() ? TreeView1->currentItem() : TreeView1->topLevelItem(0);
    showDepartment(TreeView1->keyOf(item));
}

void frm部门设置::cobBMHeaderClick()
{
    try {
        if (const std::optional<int> level =
                levelUnderEntry(db(), cobBM_Header->currentIndex(), cobBM_Header->currentText()))
            laJB->setText(QString::number(*level));
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门设置::combo1Click()
{
    if (Combo1->currentIndex() < 0) {
        lblLevel->setText(QStringLiteral("0"));
        return;
    }
    try {
        if (const std::optional<int> level =
                levelUnderEntry(db(), Combo1->currentIndex(), Combo1->currentText()))
            lblLevel->setText(QString::number(*level));
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门设置::cmdOkClick()
{
    DepartmentForm f;
    f.code = txtBM_Number->text();
    f.name = txtBM_Name->text();
    f.category = cobBM_Type->currentIndex() >= 0 ? cobBM_Type->currentData().toString() : QString();
    f.parentIndex = cobBM_Header->currentIndex();
    f.parentEntry = cobBM_Header->currentText();
    f.parentEnabled = cobBM_Header->isEnabled();
    f.levelText = laJB->text();
    f.headcountText = txtBM_Count->text();
    f.start = DTPicker1->date() == DTPicker1->minimumDate() ? QDate() : DTPicker1->date();
    f.duties = txtBM_Prower->toPlainText();
    f.address = txtBM_Address->text();
    f.phone = txtBM_Phone->text();
    f.notes = txtBM_Meno->toPlainText();
    f.invoices = Check1->isChecked();

    QString refusal = checkDepartmentForm(f);
    DepartmentRecord values;
    if (refusal.isEmpty())
        refusal = departmentValues(f, values);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    try {
        if (!adding()) {
            if (TreeView1->nodeCount() == 0) {
                Messages::info(QStringLiteral("没有可修改的部门信息,新选择新增重新输入!"));
                return;
            }
            if (!TreeView1->currentItem()) {
                Messages::info(QStringLiteral("请选择部门信息!"));
                return;
            }
            const QString refused = updateDepartment(db(), values, login().OperatorNo, loaded_);
            if (!refused.isEmpty()) {
                Messages::info(refused);
                if (Messages::ask(kReloadQuestion)) {
                    reloadTree();
                    TreeView1->selectKey(departmentNodeKey(f.code));
                    showDepartment(departmentNodeKey(f.code));
                }
                return;
            }
            loaded_ = stampDepartment(db(), f.code);
            TreeView1->currentItem()->setText(0, departmentNodeText(f.code, f.name));
        } else {
            const QString parent = parentCodeOf(f);
            const QString refused = insertDepartment(db(), values, parent, login().OperatorNo);
            if (!refused.isEmpty()) {
                Messages::info(refused);
                return;
            }
            if (!TreeView1->addNode(parent.isEmpty() ? QString() : departmentNodeKey(parent),
                                    departmentNodeKey(f.code), departmentNodeText(f.code, f.name))) {
                // The parent has no node here (it was added by another user meanwhile, or sits
                // under a department the tree does not show): read the tree again.
                reloadTree();
                if (!TreeView1->node(departmentNodeKey(f.code)))
                    Messages::info(QStringLiteral(
                        "部门信息已保存，但它的上级部门不在部门树中显示，所以新部门暂不显示。"));
            }
            if (Messages::ask(QStringLiteral("部门信息已经保存完毕,是否继续新增!"))) {
                clearForAdding();
            } else {
                cmdAdd->setText(kAddCaption);
                showFirstDepartment();
            }
        }
        fillParentBox(false);
    } catch (const DbError& e) {
        report(e);
    }
}

// ---------------------------------------------------------------- parent change

void frm部门设置::cmdBMChangeClick()
{
    if (!TreeView1->currentItem()) {
        Messages::info(QStringLiteral("请选择需要进行调整的部门"), QStringLiteral("提示"));
        return;
    }
    centre(Picture3);
    Picture3->setVisible(Picture3->isHidden());
    Picture2->hide();
    Picture3->raise();
    try {
        if (!Picture3->isHidden()) {
            Frame1->setEnabled(false);
            const std::vector<CodeName> rows = activeDepartments(db(), true, txtBM_Number->text());
            Combo1->clear();
            Combo1->addItem(kNoParentEntry);
            for (const CodeName& r : rows)
                Combo1->addItem(r.text());
            Combo1->setCurrentIndex(-1);
        } else {
            Frame1->setEnabled(true);
        }
        if (TreeView1->nodeCount() > 0)
            Text3->setText(cobBM_Header->currentIndex() >= 0 ? cobBM_Header->currentText() : QString());
        DTPicker3->setDateTime(QDateTime::currentDateTime());
        Text2->clear();
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门设置::command1Click()
{
    // While a new department is entered the fields no longer show the department the panel
    // was opened for; its code box may hold a code that does not exist yet.
    if (adding()) {
        Messages::info(QStringLiteral("请选择需要进行调整的部门"), QStringLiteral("提示"));
        return;
    }
    const ParentChange change{txtBM_Number->text(), Combo1->currentIndex(), Combo1->currentText(),
                              Text2->text(),        DTPicker3->dateTime(),  lblLevel->text()};
    try {
        const QString refusal = checkParentChange(db(), change);
        if (!refusal.isEmpty()) {
            Messages::info(refusal);
            return;
        }
        changeParent(db(), change, login().OperatorNo);
        Picture3->hide();
        reloadTree();
        showFirstDepartment();
        Frame1->setEnabled(true);
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门设置::command2Click()
{
    Picture3->hide();
    Frame1->setEnabled(true);
}

// ---------------------------------------------------------------- deletion

void frm部门设置::cmdDelClick()
{
    if (adding()) {
        Messages::show(QStringLiteral("在新增状态下不能删除选项!"), MsgButtons::Ok, MsgIcon::Question);
        return;
    }
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (TreeView1->nodeCount() == 0 || !node) {
        Messages::info(QStringLiteral("请选择部门信息!"));
        return;
    }
    const QString key = TreeView1->keyOf(node);
    const QString code = departmentCodeFromKey(key);
    const QString text = node->text(0);
    try {
        if (node->childCount() > 0 || hasSubDepartments(db(), code)) {
            Messages::show(text + QStringLiteral("已经设置下级部门,不能删除该部门!"), MsgButtons::Ok,
                           MsgIcon::Question);
            return;
        }
        if (hasPosts(db(), code)) {
            Messages::show(text + QStringLiteral("已经设置岗位,不能删除该部门!"), MsgButtons::Ok,
                           MsgIcon::Question);
            return;
        }
        if (!confirm(QStringLiteral("确信要删除") + text))
            return;
        deleteDepartment(db(), code);
        clearDetails();
        TreeView1->removeNode(key);
        showFirstDepartment();
        fillParentBox(false);
    } catch (const DbError& e) {
        report(e);
    }
}

// ---------------------------------------------------------------- revocation

void frm部门设置::cmdCancelClick()
{
    if (adding()) {
        Messages::info(QStringLiteral("新增状态下不能撤销部门!"));
        return;
    }
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) {
        Messages::info(QStringLiteral("请选择需要撤消的部门"), QStringLiteral("提示"));
        return;
    }
    try {
        if (node->childCount() > 0 ||
            hasSubDepartments(db(), departmentCodeFromKey(TreeView1->keyOf(node)))) {
            Messages::show(node->text(0) + QStringLiteral("已经设置下级部门,不能删除该部门!"), MsgButtons::Ok,
                           MsgIcon::Question, QStringLiteral("提示"));
            return;
        }
    } catch (const DbError& e) {
        report(e);
        return;
    }
    Picture3->hide();
    centre(Picture2);
    Picture2->show();
    Picture2->raise();
    Frame1->setEnabled(false);
    setPanelButtonsEnabled(false);
    txtCancel_Meno->clear();
    DTPicker2->setDateTime(QDateTime::currentDateTime());
}

void frm部门设置::comCancelSaveClick()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (TreeView1->nodeCount() == 0 || !node) {
        Messages::info(QStringLiteral("请选择部门信息!"));
        return;
    }
    const QString key = TreeView1->keyOf(node);
    const QString code = departmentCodeFromKey(key);
    const QString text = node->text(0);
    const QString refusal = checkRevocation(DTPicker2->dateTime(), DTPicker1->date(), txtCancel_Meno->text());
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    if (!confirm(QStringLiteral("确信要撤消") + text))
        return;
    // Asked before anything is written: no rows stay locked while the operator decides.
    const bool departed = Messages::show(QStringLiteral("员工是否做离职处理？"), MsgButtons::YesNo,
                                         MsgIcon::None) == MsgAnswer::Yes;
    try {
        revokeDepartment(db(), code, DTPicker2->dateTime(), txtCancel_Meno->text(), departed);
    } catch (const DbError& e) {
        Messages::plain(e.description());
        Messages::info(QStringLiteral("部门撤销失败!"));
        return;
    }
    Messages::info(QStringLiteral("部门撤销成功!"));
    TreeView1->removeNode(key);
    if (TreeView1->topLevelItemCount() > 0)
        showFirstDepartment();
    else
        clearDetails();
    try {
        fillParentBox(false);
    } catch (const DbError& e) {
        report(e);
    }
    Frame1->setEnabled(true);
    Picture2->hide();
    setPanelButtonsEnabled(true);
}

void frm部门设置::closeRevocationPanel()
{
    Picture2->hide();
    Frame1->setEnabled(true);
    setPanelButtonsEnabled(true);
}

// ---------------------------------------------------------------- display order

void frm部门设置::command4Click()
{
    if (Combo2->currentIndex() < 0)
        return;
    const int sibling = Combo2->currentData().toInt();
    const bool after = Combo3->currentIndex() != 0;
    const QString code = txtBM_Number->text();
    try {
        moveDepartment(db(), code, sibling, after);
        reloadTree();
        QTreeWidgetItem* node = TreeView1->node(departmentNodeKey(code));
        if (!node)
            return;
        if (node->parent())
            node->parent()->setExpanded(true);
        TreeView1->selectKey(departmentNodeKey(code));
        showDepartment(departmentNodeKey(code));
    } catch (const DbError& e) {
        report(e);
    }
}

} // namespace q
