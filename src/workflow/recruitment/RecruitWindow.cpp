/*
 * Builds and drives the window for entering, reviewing and deleting recruits. The constructor lays
 * out the tab pages and panels and registers input boxes by column name, so that loading, clearing
 * and collecting a record are loops over those maps. onLoad then fills the combo boxes and the
 * recruit grid; a click on a grid row loads that recruit, its photo, posts and side lists into the
 * form. Save handlers read the caption of their add button to tell a new entry from a change, and
 * a row stamp in loaded_ accompanies changes to an existing recruit.
 */
#include "workflow/recruitment/RecruitWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "personnel/settings/PickLists.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"
#include "workflow/recruitment/RecruitPostDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

namespace q::workflow {

using namespace workflow;

namespace {

const QString kOldTitle = QStringLiteral("Tessaline2008版");
const QString kNothingToEdit = QStringLiteral("没有可以编辑的信息,请重新设置!");

// The value lists behind the combo boxes: the "编 辑" label's index, the record's column and
// the list key of 编辑列表信息.
struct ValueList
{
    // Matched by value, not by position in the vector: the numbers run 0, 1, 2, 4 and so on, and
    // valueList(3) gives null. An edit label must carry one of these numbers to open a list.
    int index;
    // The two can differ: 合同类型 is the column that finds the combo box in combos_, while its values
    // are stored under the key 合同. Swapping them would look up the wrong box or the wrong list.
    QString column, key;
};
const std::vector<ValueList>& valueLists()
{
    // Static, so the pointers that valueList hands out stay valid until the program ends.
    static const std::vector<ValueList> lists = {
        {0, QStringLiteral("籍贯"), QStringLiteral("籍贯")},
        {1, QStringLiteral("民族"), QStringLiteral("民族")},
        {2, QStringLiteral("合同类型"), QStringLiteral("合同")},
        {4, QStringLiteral("血型"), QStringLiteral("血型")},
        {5, QStringLiteral("宗教信仰"), QStringLiteral("宗教")},
        {6, QStringLiteral("学历"), QStringLiteral("学历")},
        {7, QStringLiteral("专业"), QStringLiteral("专业")},
        {8, QStringLiteral("语言能力"), QStringLiteral("语言")},
        {9, QStringLiteral("工种"), QStringLiteral("工种")},
    };
    return lists;
}
const ValueList* valueList(int index)
{
    for (const ValueList& l : valueLists())
        if (l.index == index)
            return &l;
    // Null also covers editedList_ == -1, the state before a list has been opened, so callers test
    // the pointer before using it.
    return nullptr;
}

void fillCombo(QComboBox* box, const QStringList& values)
{
    box->clear();
    box->addItems(values);
    // Adding items to an empty QComboBox selects the first one by itself. Without this reset a new
    // form would start with a value the user did not choose.
    box->setCurrentIndex(-1);
}

// Picks the first entry equal to the text; none when there is no such entry.
void pickExact(QComboBox* box, const QString& text)
{
    // Empty text goes straight to -1, so a blank entry in the list is not selected for it.
    // findText also returns -1 when nothing matches, which means a stored value that has left the
    // list shows as no selection.
    box->setCurrentIndex(text.isEmpty() ? -1
                                        : box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

// Creates the widgets first and connects them afterwards, because the connections at the end use
// pointers that the build methods set. Data is not read into the lists here; onLoad does that.
frm招聘员工信息::frm招聘员工信息(QWidget* parent) : MdiChild(ids::frm招聘员工信息, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("招聘员工信息"));
    setFailureTitle(this, QStringLiteral("提示"));
    resizeTwips(this, 12600, 8310 + 330);
    keepDesignedSize(this);

    TabStrip1 = tabs(this, "TabStrip1", 90, 120, 5700, 7845);
    const char* pageNames[] = {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5"};
    const QString captions[] = {QStringLiteral("基本信息"), QStringLiteral("附属信息"),
                                QStringLiteral("社会关系"), QStringLiteral("教育经历"),
                                QStringLiteral("工作经历")};
    std::array<QWidget*, 5> pages{};
    for (int i = 0; i < 5; ++i) {
        // Created without a parent; addTab places the page inside the tab widget, which then owns
        // it.
        pages[i] = new QWidget;
        pages[i]->setObjectName(QString::fromUtf8(pageNames[i]));
        TabStrip1->addTab(pages[i], captions[i]);
    }
    buildBasicPage(pages[0]);
    buildMorePage(pages[1]);
    // The side must be set before buildSidePage runs, since that method uses it to look up the
    // table and column names for the boxes.
    sides_[0].side = RecruitSide::Relations;
    buildSidePage(pages[2], sides_[0], "MSFlexGrid2",
                  QStringLiteral("^序号|<姓名|<所属关系|<从事职业|<家庭地址|<工作单位|<联系电话"),
                  {{"txtJName", QStringLiteral("姓    名")},
                   {"txtJGX", QStringLiteral("关    系")},
                   {"txtJZY", QStringLiteral("从事职业")},
                   {"txtJAdderss", QStringLiteral("家庭地址")},
                   {"txtJWork", QStringLiteral("工作单位")},
                   {"txtJPhone", QStringLiteral("联系电话")}},
                  "comJAdd", "comJSave", "comJDel");
    sides_[1].side = RecruitSide::Education;
    buildSidePage(pages[3], sides_[1], "MSFlexGrid3",
                  QStringLiteral("^序号|<学习时间|<毕业院校|<专  业|<学  历"),
                  {{"txtYTime", QStringLiteral("学习时间")},
                   {"txtYShoocl", QStringLiteral("毕业学校")},
                   {"txtYZY", QStringLiteral("专    业")},
                   {"txtYXL", QStringLiteral("学    历")}},
                  "comYAdd", "comYSave", "comYDel");
    sides_[2].side = RecruitSide::WorkHistory;
    buildSidePage(pages[4], sides_[2], "MSFlexGrid4",
                  QStringLiteral("^序号|<工作时间|<职位描述|<公司名称|<离职原因|<证明人"),
                  {{"txtGTime", QStringLiteral("工作时间")},
                   {"txtGZW", QStringLiteral("职位描述")},
                   {"txtGName", QStringLiteral("公司名称")},
                   {"txtGLZ", QStringLiteral("离职原因")},
                   {"txtGZMR", QStringLiteral("证 明 人")}},
                  "comGAdd", "comGSave", "comGDel");

    auto* Frame1 = kit::frame(this, "Frame1", QStringLiteral("招聘员工档案查询"), 5820, 120, 6705, 7830);
    MSFlexGrid1 =
        grid(Frame1, "MSFlexGrid1", 100, 270, 6500, 7065,
             QStringLiteral("^序号|<审核情况|<员工工号|<员工姓名|<身  份  证  号|<性 别|<出生日期|<民 族|<籍 "
                            "贯|<入职日期|<员工类别|<工作种类|<合同类型|<学 历"));
    comAdd = button(Frame1, "comAdd", QStringLiteral("新增"), 100, 7390, 1000);
    comSave = button(Frame1, "comSave", QStringLiteral("确定"), 1180, 7390, 1000);
    comDel = button(Frame1, "comDel", QStringLiteral("删除"), 2260, 7390, 1000);
    comRG = button(Frame1, "comRG", QStringLiteral("拟入岗"), 3340, 7390, 1000);
    comSH = button(Frame1, "comSH", QStringLiteral("审核"), 4420, 7390, 1000);
    comClose = button(Frame1, "comClose", QStringLiteral("退出"), 5500, 7390, 1000);
    // Both stay disabled until a click on a row shows a recruit who has not passed the review.
    comRG->setEnabled(false);
    comSH->setEnabled(false);
    buildReviewPanel(Frame1);
    buildListPanel(Frame1);
    StatusBar1 = operatorStatusBar(this);

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    on(comAdd, &QPushButton::clicked, this, &frm招聘员工信息::comAdd_Click);
    on(comSave, &QPushButton::clicked, this, &frm招聘员工信息::comSave_Click);
    on(comDel, &QPushButton::clicked, this, &frm招聘员工信息::comDel_Click);
    on(comRG, &QPushButton::clicked, this, &frm招聘员工信息::comRG_Click);
    on(comSH, &QPushButton::clicked, this, &frm招聘员工信息::comSH_Click);
    on(comClose, &QPushButton::clicked, this, [this] { close(); });
    // Exactly one of 未婚 and 已婚 is ticked.
    connect(chWH, &QCheckBox::toggled, this, [this](bool on) { chYH->setChecked(!on); });
    // The pair does not loop, because setChecked emits toggled only when the state changes.
    // Ticking chYH unticks chWH; that asks chYH to be ticked, which it already is, and the chain
    // ends. buildMorePage ticks chWH before these links exist, so the starting state already fits
    // the rule.
    connect(chYH, &QCheckBox::toggled, this, [this](bool on) { chWH->setChecked(!on); });
    // Joins two pages: buildBasicPage creates txtNumber and buildMorePage creates laNumber, so
    // both must have run before this line.
    connect(txtNumber, &QLineEdit::textChanged, laNumber, &QLabel::setText);
}

// Lays out the first page from top to bottom. The lambdas share the variable top by reference, and
// row moves it on, so a box has to be placed before its row call.
void frm招聘员工信息::buildBasicPage(QWidget* page)
{
    using namespace kit;
    redLabel(page, QStringLiteral("带红色*符号的为必填项"), 120, 100);
    int top = 480;
    auto row = [&](const QString& caption, QWidget* box, bool required) {
        captioned(page, caption, box, 120);
        if (required)
            redLabel(page, QStringLiteral("*"), 1080, top);
        // With a start of 480 the rows fall at 480, 920, 1360 and 1800, the last being the pair of
        // sex buttons. Adding a call in the middle pushes the later rows down without other
        // changes.
        top += 440;
    };
    auto text = [&](const char* name, const QString& column, const QString& caption, bool required = false) {
        QLineEdit* box = textBox(page, name, 1250, top, 2200);
        limitToColumn(box, Db::shared(), QStringLiteral("招聘人员信息"), column);
        // Registering the box under its column is what puts it into clearEditArea, editArea and
        // fillEditArea. A further text column needs just another text call, provided the record
        // uses the same column name.
        texts_[column] = box;
        row(caption, box, required);
        return box;
    };
    auto pick = [&](const char* name, const QString& column, const QString& caption, int editIndex,
                    bool required = false) {
        // The box is narrower when an edit label follows: 1250 + 1700 ends at 2950, just before
        // the label at 3000, whereas the full width of 2200 would reach 3450 and cover it.
        QComboBox* box = combo(page, name, 1250, top, editIndex >= 0 ? 1700 : 2200);
        combos_[column] = box;
        if (editIndex >= 0) {
            QLabel* edit = label(page, QStringLiteral("编 辑"), 3000, top);
            edit->setObjectName(QStringLiteral("labEdit%1").arg(editIndex));
            edit->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
            edit->setCursor(Qt::PointingHandCursor);
            // QLabel has no clicked signal, so the window watches the label's events and
            // eventFilter turns a mouse release into labEdit_Click.
            edit->installEventFilter(this);
            // eventFilter recognises an edit label by this property and takes the list number from
            // it. The object name carries the same number but is not read for that.
            edit->setProperty("editIndex", editIndex);
        }
        row(caption, box, required);
    };
    txtNumber = text("txtNumber", QStringLiteral("工号"), QStringLiteral("员工编号"), true);
    text("txtName", QStringLiteral("姓名"), QStringLiteral("员工姓名"), true);
    text("txtID", QStringLiteral("身份证号码"), QStringLiteral("身份证号"));
    // The two buttons share the current row, and row is called once afterwards with optMan, so the
    // caption belongs to optMan and top advances a single step.
    optMan = option(page, "optMan", QStringLiteral("男 性"), 1250, top);
    optWomen = option(page, "optWomen", QStringLiteral("女 性"), 2300, top);
    optMan->setChecked(true);
    row(QStringLiteral("性    别"), optMan, true);
    // -1 gives no edit label: these values come from a table of their own in LoadPickLists and
    // have no entry in valueLists.
    pick("cobLB", QStringLiteral("员工类别"), QStringLiteral("员工类别"), -1, true);
    text("txtBirth", QStringLiteral("出生日期"), QStringLiteral("出生日期"));
    pick("cobJG", QStringLiteral("籍贯"), QStringLiteral("籍    贯"), 0);
    pick("cobMZ", QStringLiteral("民族"), QStringLiteral("民    族"), 1);
    pick("cobGZ", QStringLiteral("工种"), QStringLiteral("拟从事工种"), 9);
    text("txtRZ_Date", QStringLiteral("入职日期"), QStringLiteral("入职日期"));
    text("txtSBK", QStringLiteral("社保卡号"), QStringLiteral("社保卡号"));
    pick("cobHTLX", QStringLiteral("合同类型"), QStringLiteral("拟合同类型"), 2);
    text("txtGWXZ", QStringLiteral("岗位薪金"), QStringLiteral("拟岗位薪资"));
    text("txtFLDY", QStringLiteral("福利待遇"), QStringLiteral("拟福利待遇"));

    auto* Frame2 = kit::frame(page, "Frame2", QStringLiteral("员工照片"), 3650, 400, 1850, 2900);
    Image1 = placed<QLabel>(Frame2, "Image1", 100, 300, 1650, 2050);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    // The picture is stretched to the label's size, without regard to its proportions.
    Image1->setScaledContents(true);
    const QString photoCaptions[] = {QStringLiteral("搜索"), QStringLiteral("保存"), QStringLiteral("删除")};
    for (int i = 0; i < 3; ++i) {
        // The name built here is a temporary that lasts until the end of this statement, long
        // enough for the call that receives the pointer.
        comImage[i] = button(Frame2, QStringLiteral("comImage%1").arg(i).toUtf8().constData(),
                             photoCaptions[i], 100 + i * 560, 2420, 530, 375);
        // i is captured by value and selects the action in comImage_Click: 0 picks a file, 1
        // stores it, 2 deletes the stored photo.
        on(comImage[i], &QPushButton::clicked, this, [this, i] { comImage_Click(i); });
    }
    auto* Frame3 = kit::frame(page, "Frame3", QStringLiteral("员工岗位信息"), 3650, 3400, 1850, 3400);
    Text1 = memoBox(Frame3, "Text1", 100, 300, 1650, 2980);
    // Display only; ShowRecruitPosts writes the text, and the posts themselves are edited in the
    // dialog opened by comRG_Click.
    Text1->setReadOnly(true);
}

// Lays out the second page in two columns that share top. Its text boxes and combo boxes join the
// same maps as those of the first page, so both pages form one record.
void frm招聘员工信息::buildMorePage(QWidget* page)
{
    using namespace kit;
    label(page, QStringLiteral("员工编号"), 120, 100);
    laNumber = label(page, QString(), 1100, 100, 2500, "laNumber");
    int top = 520;
    auto text = [&](const char* name, const QString& column, const QString& caption, int left, int boxLeft,
                    int width) {
        QLineEdit* box = textBox(page, name, boxLeft, top, width);
        limitToColumn(box, Db::shared(), QStringLiteral("招聘人员信息"), column);
        texts_[column] = box;
        captioned(page, caption, box, left);
    };
    // The inner pair holds the column name first and the caption second. The caption may contain
    // padding spaces, as in 体    重, so it cannot serve as the key.
    const std::pair<const char*, std::pair<QString, QString>> right[] = {
        {"txtAddress", {QStringLiteral("家庭地址"), QStringLiteral("家庭地址")}},
        {"txtPhone", {QStringLiteral("家庭电话"), QStringLiteral("家庭电话")}},
        {"txtBankNumber", {QStringLiteral("银行帐号"), QStringLiteral("银行帐号")}},
        {"txtBank", {QStringLiteral("开户银行"), QStringLiteral("开户银行")}},
        {"txtTZ", {QStringLiteral("体重"), QStringLiteral("体    重")}},
        {"txtZC", {QStringLiteral("职称"), QStringLiteral("职    称")}},
    };
    for (const auto& [name, cc] : right) {
        text(name, cc.first, cc.second, 3000, 3900, 1550);
        top += 440;
    }
    // Goes back to the first row for the left column. The right column's six rows end with top at
    // 3160, and the left column counts afresh from 520.
    top = 520;
    const std::pair<const char*, std::pair<QString, QString>> left[] = {
        {"txtHK", {QStringLiteral("户口所在地"), QStringLiteral("户口驻地")}},
        {"txtTelPhone", {QStringLiteral("手机号码"), QStringLiteral("手机号码")}},
        {"txtZZ", {QStringLiteral("政治面貌"), QStringLiteral("政治面貌")}},
    };
    for (const auto& [name, cc] : left) {
        text(name, cc.first, cc.second, 120, 1000, 1850);
        top += 440;
    }
    chYH = checkBox(page, "chYH", QStringLiteral("已婚"), 1000, top);
    chWH = checkBox(page, "chWH", QStringLiteral("未婚"), 1900, top);
    chWH->setChecked(true);
    // Written with label instead of captioned because it names two check boxes. They are not in
    // the maps, so the three record methods handle them by hand.
    label(page, QStringLiteral("婚姻状况"), 120, top);
    top += 440;
    text("txtSG", QStringLiteral("身高"), QStringLiteral("身    高"), 120, 1000, 1850);
    top += 440;
    text("txtSL", QStringLiteral("视力"), QStringLiteral("视    力"), 120, 1000, 1850);
    top += 440;
    const std::tuple<const char*, QString, QString, int> picks[] = {
        {"cobBlood", QStringLiteral("血型"), QStringLiteral("血    型"), 4},
        {"cobZJ", QStringLiteral("宗教信仰"), QStringLiteral("宗教信仰"), 5},
        {"cobXL", QStringLiteral("学历"), QStringLiteral("学    历"), 6},
        {"cobZY", QStringLiteral("专业"), QStringLiteral("专    业"), 7},
        {"cobLanguage", QStringLiteral("语言能力"), QStringLiteral("语言能力"), 8},
    };
    for (const auto& [name, column, caption, index] : picks) {
        QComboBox* box = combo(page, name, 1000, top, 1350);
        combos_[column] = box;
        captioned(page, caption, box, 120);
        QLabel* edit = label(page, QStringLiteral("编 辑"), 2400, top);
        edit->setObjectName(QStringLiteral("labEdit%1").arg(index));
        edit->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
        edit->setCursor(Qt::PointingHandCursor);
        edit->installEventFilter(this);
        edit->setProperty("editIndex", index);
        top += 440;
    }
    // The memo spans both columns and therefore has to lie below them: five combo rows from 3160
    // bring top to 5360, and the box starts at 5420. It is not a QLineEdit and stays out of
    // texts_, which is why clearing, reading and filling treat it separately.
    txtMeno = memoBox(page, "txtMeno", 1000, top + 60, 4450, 1500);
    limitToColumn(txtMeno, Db::shared(), QStringLiteral("招聘人员信息"), QStringLiteral("备注"));
    captioned(page, QStringLiteral("备    注"), txtMeno, 120);
}

// Builds one side page: the grid, the input boxes and three buttons, stored in the SideList that
// the side handlers later receive. The order of boxes is a contract: box i belongs to
// def.columns[i], and the same position is used when a row is shown or saved.
void frm招聘员工信息::buildSidePage(QWidget* page, SideList& list, const char* gridName,
                                    const QString& format,
                                    const std::vector<std::pair<const char*, QString>>& boxes,
                                    const char* addName, const char* saveName, const char* delName)
{
    using namespace kit;
    list.grid = grid(page, gridName, 100, 120, 5350, 4200, format);
    const RecruitSideDef& def = recruitSide(list.side);
    int top = 4450;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Boxes go two to a line, even positions on the left and odd ones on the right, and top
        // moves on after the right one.
        const int left = (i % 2) ? 2850 : 100;
        QLineEdit* box = textBox(page, boxes[i].first, left + 950, top, 1600);
        limitToColumn(box, Db::shared(), def.table, def.columns[int(i)]);
        captioned(page, boxes[i].second, box, left);
        list.boxes.push_back(box);
        if (i % 2)
            top += 420;
    }
    if (boxes.size() % 2)
        top += 420;
    list.add = button(page, addName, QStringLiteral("新增"), 1800, top + 120, 1000);
    list.save = button(page, saveName, QStringLiteral("确定"), 2900, top + 120, 1000);
    list.del = button(page, delName, QStringLiteral("删除"), 4000, top + 120, 1000);
    // The handlers keep a reference to this SideList, so it must remain at the same address as
    // long as the window can send these signals.
    on(list.grid, &FlexGrid::cellClicked, this, [this, &list](int, int) { side_Click(list); });
    on(list.add, &QPushButton::clicked, this, [this, &list] { sideAdd_Click(list); });
    on(list.save, &QPushButton::clicked, this, [this, &list] { sideSave_Click(list); });
    on(list.del, &QPushButton::clicked, this, [this, &list] { sideDel_Click(list); });
}

// Builds the review panel, which starts hidden behind comSH_Click. Here the box lambda does not
// move top; the callers do, since two boxes share a line.
void frm招聘员工信息::buildReviewPanel(QWidget* parent)
{
    using namespace kit;
    Frame8 = overPanel(parent, "Frame8", QStringLiteral("审核信息"), 500, 1800, 5600, 3300, true);
    int top = 450;
    auto box = [&](const char* name, const QString& caption, int left) {
        QLineEdit* b = textBox(Frame8, name, left + 950, top, 1600);
        captioned(Frame8, caption, b, left);
        return b;
    };
    txtSH_Number = box("txtSH_Number", QStringLiteral("员工工号"), 150);
    txtSH_Number->setReadOnly(true);
    txtSH_Name = box("txtSH_Name", QStringLiteral("员工姓名"), 2850);
    txtSH_Name->setReadOnly(true);
    top += 450;
    txtSH_GWFL = box("txtSH_GWFL", QStringLiteral("岗位分类"), 150);
    txtSH_GWFL->setReadOnly(true);
    txtSH_GWMC = box("txtSH_GWMC", QStringLiteral("岗位名称"), 2850);
    txtSH_GWMC->setReadOnly(true);
    top += 500;
    Option1 = option(Frame8, "Option1", QStringLiteral("通过审核"), 1100, top);
    Option2 = option(Frame8, "Option2", QStringLiteral("未通过审核"), 2600, top);
    // Failing is the preselected result, and the card number box is hidden below to agree with it.
    // setChecked does not emit clicked, so Option_Click would not do that here.
    Option2->setChecked(true);
    top += 450;
    txtSH_YGKH = textBox(Frame8, "txtSH_YGKH", 2300, top, 1800);
    // The card number is checked against the column of the staff table 员工档案, unlike the form's
    // other boxes, which use 招聘人员信息.
    limitToColumn(txtSH_YGKH, Db::shared(), QStringLiteral("员工档案"), QStringLiteral("员工卡号"));
    labSH59 = captioned(Frame8, QStringLiteral("设置员工卡号"), txtSH_YGKH, 1100, "labSH59");
    txtSH_YGKH->hide();
    labSH59->hide();
    top += 450;
    redLabel(Frame8, QStringLiteral("*员工审核通过后不能再修改员工信息"), 150, top, 0, "labSH0");
    comSH_Save = button(Frame8, "comSH_Save", QStringLiteral("确定"), 3200, top + 400, 1000);
    comSH_Close = button(Frame8, "comSH_Close", QStringLiteral("退出"), 4350, top + 400, 1000);
    on(Option1, &QRadioButton::clicked, this, &frm招聘员工信息::Option_Click);
    on(Option2, &QRadioButton::clicked, this, &frm招聘员工信息::Option_Click);
    on(comSH_Save, &QPushButton::clicked, this, &frm招聘员工信息::comSH_Save_Click);
    // The panel is only hidden, so its widgets and their contents are used again at the next
    // review.
    on(comSH_Close, &QPushButton::clicked, this, [this] { Frame8->hide(); });
}

// Builds the panel that edits the values behind a combo box. One panel serves the different lists;
// labEdit_Click decides which one it shows.
void frm招聘员工信息::buildListPanel(QWidget* parent)
{
    using namespace kit;
    Frame4 = overPanel(parent, "Frame4", QStringLiteral("编辑信息"), 1200, 1200, 4200, 4500, true);
    chAdd = checkBox(Frame4, "chAdd", QStringLiteral("新增"), 150, 400);
    chAdd->setChecked(true);
    List1 = placed<QListWidget>(Frame4, "List1", 150, 800, 2400, 3500);
    txtAdd = textBox(Frame4, "txtAdd", 2700, 800, 1350);
    limitToColumn(txtAdd, Db::shared(), QStringLiteral("编辑列表信息"), QStringLiteral("NewAdd_Text"));
    comAdd_B = button(Frame4, "comAdd_B", QStringLiteral("上传(&C)"), 2700, 1400, 1350);
    comDel_B = button(Frame4, "comDel_B", QStringLiteral("删除(&D)"), 2700, 1900, 1350);
    comClose_B = button(Frame4, "comClose_B", QStringLiteral("退出(&C)"), 2700, 2400, 1350);
    // Matches the ticked chAdd. chAdd_Click keeps the two buttons opposite after a user's click,
    // but it does not run for setChecked, so the first state is set by hand.
    comDel_B->setEnabled(false);
    on(chAdd, &QCheckBox::clicked, this, &frm招聘员工信息::chAdd_Click);
    on(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { List1_Click(); });
    on(comAdd_B, &QPushButton::clicked, this, &frm招聘员工信息::comAdd_B_Click);
    on(comDel_B, &QPushButton::clicked, this, &frm招聘员工信息::comDel_B_Click);
    on(comClose_B, &QPushButton::clicked, this, [this] { Frame4->hide(); });
}

// Opens the value list when a mouse button is released over an edit label. Objects that lack the
// editIndex property give an invalid QVariant, and their events go on to the base class.
bool frm招聘员工信息::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->property("editIndex").isValid()) {
        const int index = watched->property("editIndex").toInt();
        guard(this, [&] { labEdit_Click(index); });
        // The release is used up here, so the label itself does not receive it.
        return true;
    }
    return MdiChild::eventFilter(watched, event);
}

// Fills the window with data. The combo boxes come before the recruit grid, because fillEditArea
// can only select values that are already in them.
void frm招聘员工信息::onLoad()
{
    LoadPickLists();
    LoadRecruitList();
    laNumber->clear();
    // No value list is open yet; valueList(-1) is null, so the list handlers do nothing with it.
    editedList_ = -1;
    showFirstPage();
    kit::setStatusPanelText(StatusBar1, 2, QStringLiteral(" ") + login().OperatorDeptName);
    kit::setStatusPanelText(StatusBar1, 4, QStringLiteral(" ") + login().OperatorPostName);
}

void frm招聘员工信息::showFirstPage()
{
    TabStrip1->setCurrentIndex(0);
}

// Reads the recruits again and rebuilds the grid. listed_ and the grid must change together,
// because other methods turn a grid row into a record by its position in listed_.
void frm招聘员工信息::LoadRecruitList()
{
    listed_ = recruitList(Db::shared());
    std::vector<QStringList> rows;
    // The values follow the order of the headings after 序号 in the constructor; a new column has to
    // be added in both places.
    for (const RecruitListRow& r : listed_)
        rows.push_back({r.state, r.staffNo, r.name, r.idCard, r.sex, r.birth, r.ethnic, r.nativePlace,
                        r.joinDate, r.category, r.trade, r.contract, r.education});
    // Leaves just the heading row, so that the new rows do not follow the old ones.
    MSFlexGrid1->setRows(1);
    kit::appendBandedRows(MSFlexGrid1, rows);
    AutoFitColumns(MSFlexGrid1, this);
}

// Fills the combo boxes from the database. combos_.at throws for an unknown column, so an entry in
// valueLists needs a combo box registered under the same column. Refilling also drops the current
// selections.
void frm招聘员工信息::LoadPickLists()
{
    Db& db = Db::shared();
    for (const ValueList& l : valueLists())
        fillCombo(combos_.at(l.column), q::personnel::FillListFromTable(db, q::personnel::kPickListTable,
                                                                        q::personnel::kPickListText, l.key));
    fillCombo(
        combos_.at(QStringLiteral("员工类别")),
        q::personnel::FillListFromTable(db, QStringLiteral("员工类别"), QStringLiteral("类别名称"), {}));
}

void frm招聘员工信息::ReloadPickList()
{
    // Refills the one box whose list was edited, so selections in the other combo boxes survive.
    // It does nothing while no list is open.
    if (const ValueList* l = valueList(editedList_))
        fillCombo(combos_.at(l->column),
                  q::personnel::FillListFromTable(Db::shared(), q::personnel::kPickListTable,
                                                  q::personnel::kPickListText, l->key));
}

// Returns the staff number of the grid's current row, or an empty string if there is no data row.
// Row 0 is the heading, so grid row 1 is listed_[0] and row 3 is listed_[2]; the upper bound keeps
// the index inside listed_.
QString frm招聘员工信息::selectedRecruit() const
{
    const int r = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() <= 1 || r < 1 || r > int(listed_.size()))
        return {};
    return listed_[size_t(r - 1)].staffNo;
}

// Empties the form, including the side list boxes, and restores the defaults. The photo and the
// row stamp are left alone; comAdd_Click resets those itself.
void frm招聘员工信息::clearEditArea()
{
    for (auto& [column, box] : texts_)
        box->clear();
    txtMeno->clear();
    for (auto& [column, box] : combos_)
        box->setCurrentIndex(-1);
    optMan->setChecked(true);
    // Ticking chWH also unticks chYH through the link made in the constructor.
    chWH->setChecked(true);
    laNumber->clear();
    for (SideList& list : sides_)
        for (QLineEdit* box : list.boxes)
            box->clear();
}

// Collects the form into a record keyed by column name, the reverse of fillEditArea. Texts are
// taken as typed, so trimming and checking are left to the code that receives the record.
RecruitRecord frm招聘员工信息::editArea() const
{
    RecruitRecord r;
    for (const auto& [column, box] : texts_)
        r[column] = box->text();
    // A combo box without a selection gives an empty string, so the column is still present in the
    // record.
    for (const auto& [column, box] : combos_)
        r[column] = box->currentIndex() < 0 ? QString() : box->currentText();
    r[QStringLiteral("备注")] = txtMeno->toPlainText();
    r[QStringLiteral("性别")] = optMan->isChecked() ? QStringLiteral("男") : QStringLiteral("女");
    r[QStringLiteral("婚姻状况")] = chWH->isChecked()   ? QStringLiteral("未婚")
                                    : chYH->isChecked() ? QStringLiteral("已婚")
                                                        : QString();
    return r;
}

// Shows a record in the form. Columns from the maps may be absent and then appear blank, but 备注,
// 性别 and 婚姻状况 are read with at() and must be there. A sex other than 男 selects optWomen.
void frm招聘员工信息::fillEditArea(const RecruitRecord& r)
{
    for (auto& [column, box] : texts_)
        box->setText(r.count(column) ? r.at(column) : QString());
    for (auto& [column, box] : combos_)
        pickExact(box, r.count(column) ? r.at(column) : QString());
    txtMeno->setPlainText(r.at(QStringLiteral("备注")));
    (r.at(QStringLiteral("性别")) == QStringLiteral("男") ? optMan : optWomen)->setChecked(true);
    if (r.at(QStringLiteral("婚姻状况")) == QStringLiteral("已婚"))
        chYH->setChecked(true);
    else if (r.at(QStringLiteral("婚姻状况")) == QStringLiteral("未婚"))
        chWH->setChecked(true);
}

void frm招聘员工信息::showPhoto(const std::optional<RecruitPhoto>& photo)
{
    // Starts as a null pixmap, so passing no photo clears the picture of the previous recruit.
    QPixmap picture;
    if (photo)
        picture.loadFromData(photo->bytes);
    Image1->setPixmap(picture);
    // Follows the presence of a photo and not the success of decoding it, so a stored picture that
    // Qt cannot display still counts for the delete button.
    hasPhoto_ = photo.has_value();
}

// Loads the clicked recruit into the form and puts the window into change mode. comSave_Click also
// calls it to reload a row after another user changed it, which replaces what was typed.
void frm招聘员工信息::MSFlexGrid1_Click()
{
    const QString no = selectedRecruit();
    if (no.isEmpty())
        return Messages::info(kNothingToEdit, Messages::programTitle());
    for (auto& [column, box] : combos_)
        box->setCurrentIndex(-1);
    Db& db = Db::shared();
    if (const auto recruit = loadRecruit(db, no)) {
        // The number identifies an existing recruit, so it is locked and shown in bold;
        // comAdd_Click undoes both for a new one.
        txtNumber->setEnabled(false);
        QFont bold = txtNumber->font();
        bold.setBold(true);
        txtNumber->setFont(bold);
        fillEditArea(recruit->record);
        // Kept from the same load as the displayed values, so that saveRecruitChange can be given
        // the state the user started from.
        loaded_ = recruit->stamp;
        showPhoto(recruitPhoto(db, no));
        ShowRecruitPosts(no);
        laNumber->setText(recruit->record.at(QStringLiteral("姓名")));
        // LoadSideList queries by sideRecruit_, so it has to be set before the loop.
        sideRecruit_ = no;
        for (SideList& list : sides_)
            LoadSideList(list);
    }
    // Choosing a row ends an unfinished new entry; comSave_Click would otherwise still treat the
    // form as a new recruit.
    comAdd->setText(QStringLiteral("新增"));
    // The index is valid because selectedRecruit returned a number above, which it does only for a
    // row inside listed_. A recruit in the state 通过审核 can no longer be saved, given posts or
    // reviewed from here.
    const bool approved = listed_[size_t(MSFlexGrid1->row() - 1)].state == QStringLiteral("通过审核");
    comRG->setEnabled(!approved);
    comSH->setEnabled(!approved);
    comSave->setEnabled(!approved);
    showFirstPage();
}

// Switches between starting and cancelling a new entry. The caption is the mode flag: 新增 means no
// entry is open, 取消 means one is. comSave_Click compares the same text, so a changed caption must
// be changed in both.
void frm招聘员工信息::comAdd_Click()
{
    if (comAdd->text() == QStringLiteral("新增")) {
        clearEditArea();
        comAdd->setText(QStringLiteral("取消"));
        txtNumber->setEnabled(true);
        QFont plain = txtNumber->font();
        plain.setBold(false);
        txtNumber->setFont(plain);
        comRG->setEnabled(false);
        comSH->setEnabled(false);
        showPhoto(std::nullopt);
        // A new recruit has no stored row yet, so the stamp of the one shown before must not
        // remain.
        loaded_ = {};
        showFirstPage();
    } else {
        comAdd->setText(QStringLiteral("新增"));
        txtNumber->setEnabled(false);
    }
}

// Saves the form either as a new recruit or as a change, depending on the caption of comAdd.
// Warnings from checkRecruit are shown and saving goes on; a refusal stops it before the database
// is touched.
void frm招聘员工信息::comSave_Click()
{
    const RecruitRecord r = editArea();
    const RecruitCheck check = checkRecruit(r);
    for (const QString& w : check.warnings)
        Messages::info(w, Messages::programTitle());
    if (!check.refusal.isEmpty())
        return Messages::info(check.refusal, Messages::programTitle());
    Db& db = Db::shared();
    const QString no = r.at(QStringLiteral("工号")).trimmed(); // as a new recruit's is stored
    if (comAdd->text() != QStringLiteral("新增")) {
        if (QString refusal = saveNewRecruit(db, r, login().OperatorNo); !refusal.isEmpty())
            return Messages::critical(refusal, Messages::programTitle());
        // Stamps the row just created, so the user can go on editing it and save again as a
        // change.
        loaded_ = stampRow(db, QStringLiteral("招聘人员信息"), {QStringLiteral("工号")}, {no});
        LoadRecruitList();
        comAdd->setText(QStringLiteral("新增"));
        txtNumber->setEnabled(false);
        return;
    }
    if (selectedRecruit().isEmpty())
        return Messages::info(QStringLiteral("没有可以编辑的信息,请重新选择或新增项目!"),
                              Messages::programTitle());
    // Takes a fresh stamp if there is none or if it belongs to another number. isNull is tested
    // first because front() must not be called on an empty list of key values.
    if (loaded_.isNull() || loaded_.keyValues.front().toString() != no)
        loaded_ = stampRow(db, QStringLiteral("招聘人员信息"), {QStringLiteral("工号")}, {no});
    if (QString refusal = saveRecruitChange(db, r, login().OperatorNo, loaded_); !refusal.isEmpty()) {
        Messages::info(refusal, Messages::programTitle());
        // The reload is offered only when the refusal is a change by another user. Agreeing loads
        // the stored row and its new stamp; declining leaves the typed values in the form.
        if (refusal == kRowChangedByOtherUser && Messages::ask(kReloadQuestion, Messages::programTitle()))
            MSFlexGrid1_Click();
        return;
    }
    // The save has altered the row, so the earlier stamp no longer describes it; the next save
    // needs this one.
    loaded_ = stampRow(db, QStringLiteral("招聘人员信息"), {QStringLiteral("工号")}, {no});
    Messages::info(kRecruitSaved, Messages::programTitle());
    LoadRecruitList();
    txtNumber->setEnabled(false);
}

// Deletes the selected recruit. Linked posts are checked before the question, so the user is not
// asked to confirm something that would then be turned down; deleteRecruit may still refuse
// afterwards.
void frm招聘员工信息::comDel_Click()
{
    const QString no = selectedRecruit();
    if (no.isEmpty())
        return Messages::info(QStringLiteral("没有可以编辑的信息,请重新选择!"), Messages::programTitle());
    Db& db = Db::shared();
    if (recruitHasTargetPosts(db, no))
        return Messages::info(recruitLinkedText(no), Messages::programTitle());
    if (!Messages::ask(QStringLiteral("是否要删除  工号=") + no + QStringLiteral("的信息？"),
                       Messages::programTitle(), MsgIcon::Information))
        return;
    if (QString refusal = deleteRecruit(db, no); !refusal.isEmpty())
        return Messages::info(refusal, Messages::programTitle());
    clearEditArea();
    LoadRecruitList();
    Messages::info(QStringLiteral("删除成功!"), Messages::programTitle());
}

void frm招聘员工信息::comRG_Click()
{
    const QString no = selectedRecruit();
    if (no.isEmpty())
        return Messages::info(QStringLiteral("没有可以选择的员工信息,请重新选择!"), Messages::programTitle());
    auto* dialog = new frm招聘人员岗位编辑(this, no);
    // show() returns at once, so the refresh of the post text waits for finished. It reads
    // txtNumber at that moment and runs under its own guard, as this method has long returned.
    connect(dialog, &QDialog::finished, this,
            [this] { guard(this, [this] { ShowRecruitPosts(txtNumber->text()); }); });
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void frm招聘员工信息::ShowRecruitPosts(const QString& code)
{
    Text1->setPlainText(recruitPostLines(Db::shared(), code));
}

// Opens the review panel for the recruit in the form. A selected row and at least one target post
// are required; without them a message appears and the panel stays as it is.
void frm招聘员工信息::comSH_Click()
{
    if (selectedRecruit().isEmpty())
        return Messages::info(kNothingToReview, kOldTitle);
    Db& db = Db::shared();
    const QString no = txtNumber->text();
    if (!recruitHasTargetPosts(db, no))
        return Messages::info(kNoTargetPost, kOldTitle);
    txtSH_Number->setText(no);
    txtSH_Name->setText(texts_.at(QStringLiteral("姓名"))->text());
    if (const auto post = reviewPost(db, no)) {
        txtSH_GWFL->setText(post->category);
        txtSH_GWMC->setText(post->name);
    }
    Frame8->show();
    // The panel lies over the grid inside the same frame and must be brought in front of its
    // siblings to be seen.
    Frame8->raise();
}

void frm招聘员工信息::Option_Click()
{
    // A card number is entered only with a pass, so the box and its caption follow Option1.
    txtSH_YGKH->setVisible(Option1->isChecked());
    labSH59->setVisible(Option1->isChecked());
}

// Records the result for the number shown in the panel, not for the grid's current row. After a
// refusal the panel keeps its input; after success the grid is reloaded to show the new state. The
// panel stays open until comSH_Close is pressed.
void frm招聘员工信息::comSH_Save_Click()
{
    const bool pass = Option1->isChecked();
    const QString refusal =
        recordReview(Db::shared(), txtSH_Number->text(), pass, txtSH_YGKH->text(), login().OperatorNo);
    if (!refusal.isEmpty())
        return Messages::info(refusal, kOldTitle);
    LoadRecruitList();
    if (pass)
        Messages::info(kReviewPassed, kOldTitle);
}

// ---- photo

void frm招聘员工信息::comImage_Click(int index)
{
    // Choosing a file merely previews it: the path is kept in photoFile_, and the database is
    // written only by the save action. That separates the picture on screen from the stored one
    // until index 1 runs.
    Db& db = Db::shared();
    const QString no = txtNumber->text();
    if (index == 0) {
        // A function set in choosePhotoFile takes the place of the file dialog. Either way an
        // empty result means nothing was chosen, and a path picked earlier is kept.
        const QString chosen = choosePhotoFile ? choosePhotoFile() : QFileDialog::getOpenFileName(this);
        if (!chosen.isEmpty())
            photoFile_ = chosen;
        QPixmap picture;
        if (!photoFile_.isEmpty())
            picture.load(photoFile_);
        Image1->setPixmap(picture);
        hasPhoto_ = !photoFile_.isEmpty();
        comImage[1]->setEnabled(true);
    } else if (index == 1) {
        if (no.isEmpty())
            return Messages::info(QStringLiteral("员工编号为空,不能保存图片!"), Messages::programTitle());
        if (photoFile_.isEmpty())
            return; // nothing picked: nothing written, nothing to report
        QFile file(photoFile_);
        if (!file.open(QIODevice::ReadOnly))
            return Messages::info(file.errorString(), QStringLiteral("写图像数据出错!"));
        // The file's bytes are stored unchanged, along with the extension, so the picture is not
        // encoded again.
        storeRecruitPhoto(db, no, {file.readAll(), photoExtension(photoFile_)});
        // Once stored, the path is forgotten, so pressing save again writes nothing until another
        // file is picked.
        photoFile_.clear();
        Messages::info(QStringLiteral("照片保存成功!"), Messages::programTitle());
    } else {
        if (no.isEmpty())
            return Messages::info(QStringLiteral("请选择需要删除照片的员工信息"), Messages::programTitle());
        // hasPhoto_ comes from showPhoto or from the last file choice; it spares the question when
        // there is no picture to delete.
        if (!hasPhoto_)
            return Messages::info(QStringLiteral("没有您可以删除的任何图片"), Messages::programTitle());
        if (!Messages::ask(QStringLiteral("确实要删除该照片?"), Messages::programTitle()))
            return;
        deleteRecruitPhoto(db, no);
        showPhoto(std::nullopt);
    }
}

// ---- side lists

void frm招聘员工信息::LoadSideList(SideList& list)
{
    // Replaces list.rows and the grid together, in the same order, so that currentSideRow can find
    // the record by position. Pointers into the old rows are invalid from here on.
    list.rows = recruitSideRows(Db::shared(), list.side, sideRecruit_);
    std::vector<QStringList> rows;
    for (const RecruitSideRow& r : list.rows)
        rows.push_back(r.values);
    list.grid->setRows(1);
    kit::appendBandedRows(list.grid, rows);
    AutoFitColumns(list.grid, this);
}

namespace {
// The side row of the grid's current row, or null.
const RecruitSideRow* currentSideRow(const FlexGrid* grid, const std::vector<RecruitSideRow>& rows)
{
    const int r = grid->row();
    // Rejects the heading row, a position beyond the records and a row whose column 1 is blank.
    if (grid->rows() <= 1 || r < 1 || r > int(rows.size()) || grid->textMatrix(r, 1).isEmpty())
        return nullptr;
    // Grid row 1 is rows[0]. The pointer refers into the vector passed in, so callers must finish
    // with it before LoadSideList replaces that vector.
    return &rows[size_t(r - 1)];
}
} // namespace

void frm招聘员工信息::side_Click(SideList& list)
{
    const RecruitSideRow* row = currentSideRow(list.grid, list.rows);
    if (!row)
        return Messages::info(kNothingToEdit, Messages::programTitle());
    // value() returns an empty string past the end, so a short row blanks the remaining boxes
    // instead of failing.
    for (size_t i = 0; i < list.boxes.size(); ++i)
        list.boxes[i]->setText(row->values.value(int(i)));
}

// The add button's caption is the mode flag here as well, separately for the three side lists, so
// a new entry can be open in one while another is in change mode.
void frm招聘员工信息::sideAdd_Click(SideList& list)
{
    if (list.add->text() == QStringLiteral("新增")) {
        list.add->setText(QStringLiteral("取消"));
        for (QLineEdit* box : list.boxes)
            box->clear();
        list.boxes.front()->setFocus();
    } else {
        list.add->setText(QStringLiteral("新增"));
    }
}

// Adds or changes one side row. A new row is stored under the number in txtNumber; a change goes
// by the row's own id, so the values need not be unique.
void frm招聘员工信息::sideSave_Click(SideList& list)
{
    const QString caption = recruitSide(list.side).caption;
    QStringList values;
    for (QLineEdit* box : list.boxes)
        values << box->text();
    Db& db = Db::shared();
    if (list.add->text() != QStringLiteral("新增")) {
        if (txtNumber->text().isEmpty())
            return Messages::info(QStringLiteral("员工工号为空,不能填写") + caption + QStringLiteral("信息!"),
                                  kOldTitle);
        // Joining the values tests them together: one filled box is enough, so {"", "x", ""} gives
        // "x" and passes, while blank boxes alone are refused. Spaces count as content.
        if (values.join(QString()).isEmpty())
            return Messages::info(QStringLiteral("无新增信息,请重新输入!"), kOldTitle);
        addRecruitSideRow(db, list.side, txtNumber->text(), values, login().OperatorNo);
        LoadSideList(list);
        for (QLineEdit* box : list.boxes)
            box->clear();
        list.add->setText(QStringLiteral("新增"));
        return Messages::info(caption + QStringLiteral("新增成功!"), kOldTitle);
    }
    if (selectedRecruit().isEmpty())
        return Messages::info(QStringLiteral("没有可以编辑的员工信息,请重新选择员工信息!"), kOldTitle);
    const RecruitSideRow* row = currentSideRow(list.grid, list.rows);
    if (!row)
        return Messages::info(QStringLiteral("没有可以编辑的") + caption +
                                  QStringLiteral("信息,请重新选择或新增信息!"),
                              kOldTitle);
    const QString refusal = changeRecruitSideRow(db, list.side, row->id, values, login().OperatorNo);
    // Runs before the refusal is examined, so the grid shows the stored rows even when the change
    // was turned down. row must not be used after this call.
    LoadSideList(list);
    if (!refusal.isEmpty())
        return Messages::info(refusal, kOldTitle);
    Messages::info(caption + QStringLiteral("修改成功!"), kOldTitle);
}

void frm招聘员工信息::sideDel_Click(SideList& list)
{
    const RecruitSideRow* row = currentSideRow(list.grid, list.rows);
    if (!row)
        return Messages::info(QStringLiteral("没有可以删除的信息,请重新选择!"), kOldTitle);
    if (!Messages::ask(QStringLiteral("是否要删除所选的") + recruitSide(list.side).caption +
                           QStringLiteral("?"),
                       Messages::programTitle(), MsgIcon::Information))
        return;
    // row->id is read before the reload; LoadSideList comes last because it discards the row that
    // the pointer refers to.
    deleteRecruitSideRow(Db::shared(), list.side, row->id);
    Messages::info(QStringLiteral("删除成功!"), kOldTitle);
    LoadSideList(list);
}

// ---- value lists

void frm招聘员工信息::labEdit_Click(int index)
{
    const ValueList* l = valueList(index);
    if (!l)
        return;
    // Remembers the open list for the add and delete buttons, which receive no index of their own.
    editedList_ = index;
    txtAdd->clear();
    Frame4->show();
    Frame4->raise();
    List1->clear();
    // The panel copies its values from the combo box instead of querying again, so it shows what
    // the form currently offers.
    QComboBox* box = combos_.at(l->column);
    for (int i = 0; i < box->count(); ++i)
        List1->addItem(box->itemText(i));
}

void frm招聘员工信息::chAdd_Click()
{
    // One of the two buttons is enabled at a time: adding while the box is ticked, deleting while
    // it is not.
    comAdd_B->setEnabled(chAdd->isChecked());
    comDel_B->setEnabled(!chAdd->isChecked());
}

void frm招聘员工信息::List1_Click()
{
    // currentItem can be null, in which case the text stays as it is.
    if (QListWidgetItem* item = List1->currentItem())
        txtAdd->setText(item->text());
}

void frm招聘员工信息::comAdd_B_Click()
{
    const ValueList* l = valueList(editedList_);
    if (!l)
        return;
    const QString value = txtAdd->text();
    if (QString refusal = addListValue(Db::shared(), l->key, value); !refusal.isEmpty())
        return Messages::info(refusal, Messages::programTitle());
    // The panel's list gets the value at its end, while ReloadPickList reads the combo box anew
    // from the table, so the order in the two may differ.
    List1->addItem(value);
    ReloadPickList();
    Messages::info(kListValueAdded, Messages::programTitle());
    txtAdd->setText(List1->currentItem() ? List1->currentItem()->text() : QString());
}

void frm招聘员工信息::comDel_B_Click()
{
    const ValueList* l = valueList(editedList_);
    QListWidgetItem* item = List1->currentItem();
    // An item can be current without being selected, for instance when just the focus rests on it,
    // so both are tested before something is deleted.
    if (!l || !item || !item->isSelected())
        return Messages::info(kListNothingSelected, Messages::programTitle());
    txtAdd->clear();
    deleteListValue(Db::shared(), l->key, item->text());
    // takeItem removes the entry from the widget and hands over its ownership, hence the delete.
    // It comes after item->text() has been used for the database, since the item is gone
    // afterwards.
    delete List1->takeItem(List1->row(item));
    ReloadPickList();
    // Removing an entry can make a neighbour current; the box then shows that one, or becomes
    // blank when the list is empty.
    txtAdd->setText(List1->currentItem() ? List1->currentItem()->text() : QString());
}

} // namespace q::workflow
