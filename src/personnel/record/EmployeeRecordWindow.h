#pragma once
// The employee record form: one person's record of about one hundred fields, saved as a new
// record, as a change at once or as a copy for approval, with the photo and the tabs of the
// person's side records. The opener (the records browser) sets the form's tag (the row's ID,
// "0" for a new record), the mode caption and tag of Label2, the staff number in
// txtNumberTag and the browser's selected node in browserNode, then shows it; every
// activation brings the form in line with what was set. Typing is kept while the user only
// switches windows: the record is read again when the opener chose another person or mode,
// or when the row changed in the database meanwhile.

#include "core/RowCheck.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/RecordDerivations.h"
#include "personnel/record/SideRecords.h"
#include "ui/MdiChild.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QGroupBox;
class QHBoxLayout;
class QGridLayout;

namespace q {

class FlexGrid;
namespace personnel {
class cmdlYGDA;
}

// What the form hands back to the window that opened it after each save, so that window can
// show the stored row: a new person (Added), a change of the person stored at once (Changed),
// or a change staged for approval as a pending copy (Staged; reviewListRow gives its row).
struct RecordSaved
{
    enum class Kind { Added, Changed, Staged };
    Kind kind = Kind::Added;
    qint64 id = 0;       // the 员工档案 row
    QString staffNumber; // Added: as stored; Staged: the number the copy carries
    QString postEntry;   // Added: the chosen "code name" post; empty for a person without post
    qint64 copyId = 0;   // Staged: the 员工档案Temp row
};

class frm员工信息编辑 : public MdiChild
{
public:
    frm员工信息编辑();
    ~frm员工信息编辑() override;

    void onLoad() override;

    // The records browser's door into the form (its 新增 and 修改/查看 buttons): shows the one
    // form with what the opening asks, or the refusal. Returns the form, or nullptr when
    // nothing was shown.
    static frm员工信息编辑* OpenRecordEditor(const personnel::RecordOpening& o);
    // Places an opening on this form and makes its next activation load it afresh.
    void open(const personnel::RecordFormSetup& s, const QString& browserNode);
    // Who hears of the saves: the handler runs while the receiver lives (one receiver).
    void onSaved(QObject* receiver, std::function<void(const RecordSaved&)> handler);

    // What the opener sets before showing the form.
    QString txtNumberTag; // the staff number of the row (informational; the row is read by the form's tag)
    QString label2Tag;    // "修改", "未入岗" or empty
    QString browserNode;  // "code name" of the browser's department, or a pseudo-node

    // Runs what the window's activation runs.
    void Form_Activate();
    // Makes the next activation read everything again (the opener calls it for a new opening).
    void forgetLoaded();

    // The public procedures of the form.
    void ClearControl();
    void 获取证件类型();
    bool 证件号码非法(const QString& number) const;

    // A field's control by its object name.
    QWidget* control(const QString& name) const { return controls_.value(name); }

    // A seam for the photo file dialog: returns the chosen file, empty for none.
    std::function<QString()> choosePhotoFile;

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Handlers, named after the control and event. Controls are found by their object names.
    void Command1_Click(); // 保存
    void Command6_Click(); // 新增
    void Command5_Click(); // 关闭
    void Check10_Click();
    void Command10_Click();
    void List1_Click(int index);
    void comImage_Click(int index);
    void Check8_Click();

    // The controls' texts by object name, as the saves read them.
    personnel::RecordValues values() const;
    // Sets a field control's text, as the load does (change handlers run).
    void setValue(const QString& control, const QString& text);

    QLabel* Label2;
    QLabel* Label5_0;
    QLabel* Label5_1;
    QLabel* Label13;
    QLabel* Label25;
    QLabel* Label4;
    QLabel* Image1;
    QLineEdit* txtNumber;
    QCheckBox* Check10;
    QComboBox* cobLB;
    QComboBox* Combo1;
    QLineEdit* Text36;
    QPushButton* Command10;
    QListWidget* List1;
    QRadioButton* optMan;
    QRadioButton* optWomen;
    QCheckBox* Check4;
    QCheckBox* Check5;
    QCheckBox* Check11;
    QWidget* Picture3;
    QWidget* Picture4;
    QPushButton* Command1;
    QPushButton* Command5;
    QPushButton* Command6;
    std::array<QPushButton*, 3> comImage{};
    QTabWidget* SSTab1;
    QScrollArea* Picture1;
    QWidget* Picture6 = nullptr;
    FlexGrid* MSFlexGrid5;
    QCheckBox* Check8;
    bool staffNoChanged = false;

    // An editable side tab: its grid, buttons and boxes, run by a list editor.
    struct SideTabUi;
    SideTabUi& sideTab(personnel::SideTab tab);

    // The first tab: the record's fields, built part by part.
    void buildBasicPage(QWidget* page);
    QWidget* fieldCell(const personnel::RecordField& f);
    // A field's control by its object name.
    QWidget* field(const char* control) const;
    void createFieldControls();
    struct BasicCells;
    BasicCells buildCompositeCells();
    QGridLayout* buildPersonalGrid(const BasicCells& cells);
    QGroupBox* buildPhotoFrame();
    // A frame of the fields of one group, perLine label/box pairs to a line.
    QGroupBox* buildFieldFrame(const char* name, const QString& caption, personnel::FieldGroup group,
                               int perLine);
    // The bar under the panel (the mode, 新增 and 关闭) and the handlers of the whole form.
    QWidget* buildBar();
    void connectHandlers();

    // The tabs of the side records, one builder each.
    void buildSideTabs();
    void buildRelationsTab();
    void buildEducationTab();
    void buildWorkHistoryTab();
    void buildCertificatesTab();
    void buildPostHistoryTab();
    void buildRewardsTab(QWidget* page);
    SideTabUi* newSideTab(personnel::SideTab tab, FlexGrid* grid, const char* add, const char* save,
                          const char* del, bool emptiesAfterInsert);
    // Lines of caption/box pairs under the grid, and the tab's buttons at the right.
    using SideLines = QList<QList<QPair<QString, QWidget*>>>;
    void addSidePage(const QString& caption, FlexGrid* grid, const SideLines& lines, SideTabUi* t);
    // Every text box takes no more than the column it feeds holds.
    void limitBoxesToColumns();
    void fillLists();
    void loadPerson();
    void enterNewRecord(int lastSideTab = 6);
    void setReadOnly(bool on);
    void setSideTabsEnabled(int from, int to, bool on);
    void loadSideLists();
    void showPhoto();
    personnel::IdRule currentIdRule() const;
    bool personSaved() const;
    void staffNumberQuestion();
    // Each returns false when the save button's own checks refused before the mode's save ran.
    bool saveNew();
    bool saveChangeNow();
    bool saveApproval();
    void txtID_Change();

    // the rewards tab
    void loadRewardList();
    void rewardGridClick(int row);
    void rewardAddClick();
    void rewardSaveClick();
    void rewardDeleteClick();
    void loadPostHistory();

    void alignBarToPanel();
    // The personal data's label/box pairs, placed pairsPerLine to a line.
    struct GridCell
    {
        QLabel* caption; // none for a check box that names itself
        QWidget* box;
        int span;
    };
    std::vector<GridCell> personalCells_;
    QGridLayout* personalGrid_ = nullptr;
    int pairsPerLine_ = 0;
    int wideLayoutWidth_ = 0; // the panel's width with the wide arrangement
    void arrangePersonal(int pairsPerLine);
    QHBoxLayout* barLayout_ = nullptr;
    int barRightMargin_ = 9;
    void handBack(const RecordSaved& saved);
    QPointer<QObject> savedReceiver_;
    std::function<void(const RecordSaved&)> savedHandler_;

    QHash<QString, QWidget*> controls_;
    std::vector<QString> docTypeNames_;
    std::vector<personnel::IdDocType> docTypes_;
    std::vector<std::unique_ptr<SideTabUi>> sideTabs_;
    std::unique_ptr<personnel::cmdlYGDA> photos_;
    QString photoFile_;
    RowStamp stamp_;
    // The staff number of the stored person the form shows (loaded, or just saved as new);
    // empty while a new record is entered. The photo and the side records belong to him,
    // whatever the staff-number box holds meanwhile.
    QString personNo_;
    // The number "自动获取" last proposed; a new record draws its number inside the save only
    // while the box still shows this proposal.
    QString proposedNumber_;
    // Stored combo values that are no entry of their list (a renamed pick-list entry): shown
    // as no choice, and saved unchanged while the clerk chooses nothing there.
    QHash<QString, QString> unlistedCombos_;
    // What the last full load was made for.
    struct Opening
    {
        QString tag, caption, node, label2Tag;
        bool operator==(const Opening&) const = default;
    };
    std::optional<Opening> loaded_;
    Opening opening() const;

    // rewards tab
    FlexGrid* MSFlexGrid6 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QWidget*, 7> Text35{};
    QPushButton* Command7 = nullptr; // 删除
    QPushButton* Command8 = nullptr; // 确定
    QPushButton* Command9 = nullptr; // 新增
    QString rewardId_;               // the row the boxes were taken from
    RowStamp rewardStamp_;           // of that row as listed or last written here
    std::map<qint64, RowStamp> rewardStamps_;
    int rewardRow_ = -1;
};

} // namespace q
