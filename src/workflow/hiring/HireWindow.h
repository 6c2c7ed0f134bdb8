#pragma once
// The hiring form (frm员工录用信息): one newcomer staged for approval, with his side lists, his
// photo, the post he is hired for and the submission of the hire. Opened only by the records
// browser, which sets the mode as the form's tag ("人事新增", "部门新增", "人事修改",
// "部门修改") and the property "RequestId" (the 员工档案Temp.ID of the hire to edit, 0 for a
// new one), calls ensureLoaded() and shows it. The department of a new hire is the browser's
// selected tree node. The form tells the browser of every hire it stages, changes or submits,
// so that the browser's list of staged requests shows it as stored. The fields, their checks
// and the side lists are the person forms' body (personnel/record/RecordFormBody.h), which the
// record form shares; this form adds the staged record, the reserved post, the rehire lookup
// and the submission. Rules and SQL: workflow/hiring/HireRules.h.

#include "core/RowCheck.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/RecordFormBody.h"
#include "ui/MdiChild.h"

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace q::workflow {

class frm员工录用信息 : public MdiChild
{
public:
    frm员工录用信息();
    ~frm员工录用信息() override;

    void onLoad() override;
    // What every activation of the window runs.
    void Form_Activate();

    // The public procedures of the form.
    void ClearControl();
    void 获取证件类型();
    bool 证件号码非法(const QString& number) const;
    void 加载岗位信息();
    void 显示信息(qint64 requestId);

    // The staged hire shown (its 员工档案Temp.ID), 0 while none is stored.
    qint64 hireId() const { return hireId_; }

    // A seam for the photo file dialog: returns the chosen file, empty for none.
    std::function<QString()> choosePhotoFile;

protected:
    void changeEvent(QEvent* e) override;

private:
    // Handlers, named after the control and event.
    void Command1_Click();  // 确定
    void Command20_Click(); // 新增: another new hire
    void Command21_Click(); // 提交审批
    void Command5_Click();  // 关闭
    void Command22_Click(); // 查询是否录用过
    void comImage_Click(int index);

    void buildBasicPage(QWidget* page);
    QWidget* buildFields();
    QWidget* buildRehirePanel();
    void buildSideTabs();

    QWidget* field(const QString& control) const { return body_.field(control); }
    void setStagedParts(bool on); // tabs 1 to 4 and the photo buttons
    void fillPickLists();
    QString browserNode() const;
    // The records browser shows the hire as it is stored now (and its trail when `trail`).
    void tellBrowser(bool trail);
    void showStoredPhoto(const QString& staffNo);
    bool saveStaged(const personnel::RecordValues& v);

    // The fields, their checks and handlers and the side lists, as the record form has them.
    personnel::RecordFormBody body_;
    QScrollArea* Picture8 = nullptr;
    QWidget* Picture9 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtNumber = nullptr;
    QLineEdit* Text36 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* Image1 = nullptr;
    std::array<QLabel*, 5> Label1{}; // 27 to 31: the former employee
    QWidget* Picture7 = nullptr;
    QPushButton* Command22 = nullptr;
    QPushButton* Command23 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command20 = nullptr;
    QPushButton* Command21 = nullptr;
    QPushButton* Command5 = nullptr;
    QToolButton* Picture1 = nullptr;

    qint64 hireId_ = 0;  // the staged hire shown; 0 none
    qint64 shownId_ = 0; // the request the opener asked for that is on screen
    RowStamp stamp_;     // the staged row as it was read or last written here
    QString photoFile_;  // the picture chosen with 搜索, not stored yet
    QString postsFor_;   // what the post list was built for
};

} // namespace q::workflow
