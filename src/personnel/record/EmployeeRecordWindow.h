#pragma once
// The employee record form: one person's record of about one hundred fields, saved as a new
// record, as a change at once or as a copy for approval, with the photo and the tabs of the
// person's side records. The opener (the records browser) sets the form's tag (the row's ID,
// "0" for a new record), the mode caption and tag of Label2, the staff number in
// txtNumberTag and the browser's selected node in browserNode, then shows it; every
// activation brings the form in line with what was set. Typing is kept while the user only
// switches windows: the record is read again when the opener chose another person or mode,
// or when the row changed in the database meanwhile. The fields, their checks and the four side
// lists are the person forms' body (RecordFormBody), which the hiring form shares; this form
// adds the staff number's 自动获取, the saves, the post history and the rewards.

#include "core/RowCheck.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/RecordFormBody.h"
#include "personnel/record/SideRecords.h"
#include "ui/MdiChild.h"

#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QHBoxLayout;

namespace q {
class FlexGrid;
}

namespace q::personnel {

class cmdlYGDA;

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
    QWidget* control(const QString& name) const { return body_.field(name); }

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
    void comImage_Click(int index);
    void Check8_Click();

    // The controls' texts by object name, as the saves read them.
    personnel::RecordValues values() const { return body_.values(); }

    // The fields, their checks and handlers and the side lists, as the hiring form has them.
    personnel::RecordFormBody body_;
    QLabel* Label2;
    QLabel* Label5_0;
    QLabel* Label5_1;
    QLabel* Label4;
    QLabel* Image1;
    QLineEdit* txtNumber;
    QCheckBox* Check10;
    QComboBox* cobLB;
    QComboBox* Combo1;
    QPushButton* Command1;
    QPushButton* Command5;
    QPushButton* Command6;
    QTabWidget* SSTab1;
    QScrollArea* Picture1;
    QWidget* Picture6 = nullptr;
    FlexGrid* MSFlexGrid5;
    QCheckBox* Check8;
    bool staffNoChanged = false;

    // The first tab, placed piece by piece.
    void buildBasicPage(QWidget* page);
    // The bar under the panel (the mode, 新增 and 关闭) and the handlers of the whole form.
    QWidget* buildBar();
    void connectHandlers();

    // The tabs of the side records: the four lists the hiring form shares, the post history
    // and the rewards.
    void buildSideTabs();
    void buildPostHistoryTab();
    void buildRewardsTab(QWidget* page);
    // Every text box takes no more than the column it feeds holds.
    void limitBoxesToColumns();
    void fillLists();
    void loadPerson();
    void enterNewRecord(int lastSideTab = 6);
    void setReadOnly(bool on);
    void setSideTabsEnabled(int from, int to, bool on);
    void loadSideLists();
    void showPhoto();
    bool personSaved() const;
    void staffNumberQuestion();
    // Each returns false when the save button's own checks refused before the mode's save ran.
    bool saveNew();
    bool saveChangeNow();
    bool saveApproval();

    // the rewards tab
    void loadRewardList();
    void rewardGridClick(int row);
    void rewardAddClick();
    void rewardSaveClick();
    void rewardDeleteClick();
    void loadPostHistory();

    void alignBarToPanel();
    // The personal data's label/box pairs, placed pairsPerLine to a line.
    int wideLayoutWidth_ = 0; // the panel's width with the wide arrangement
    void arrangePersonal(int pairsPerLine);
    QHBoxLayout* barLayout_ = nullptr;
    int barRightMargin_ = 9;
    void handBack(const RecordSaved& saved);
    QPointer<QObject> savedReceiver_;
    std::function<void(const RecordSaved&)> savedHandler_;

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
    std::vector<personnel::SideRow> rewards_; // the rows listed, in the grid's order below its heading
    int rewardRow_ = -1;
};

} // namespace q::personnel
