#pragma once
// The contract register of one employee (frm员工合同信息, "合同信息"), opened from the records
// browser: the browser hands the employee over in Text1_6, Text1_8 and Text1_9 and the number of
// his current contract (or nothing) as the window's tag. It lists the employee's contracts with
// their status, shows one in the boxes, saves a new or changed contract, ends the running one
// early, submits a contract into its approval circulation, shows its trail, and keeps its
// attachments. Every activation reads the list again.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"
#include "workflow/contracts/ContractRules.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

class QCalendarWidget;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
}

namespace q::workflow {

class frm员工合同信息 : public MdiChild
{
public:
    frm员工合同信息();
    void onLoad() override;

    // Reads the list again and shows the contract in force (what switching back to the window
    // does).
    void Form_Activate();
    void FillContractList(int row);
    void ShowContract();
    void 附件列表(qint64 contractId);

    // The file dialog and the desktop's viewer; tests put their own in.
    std::function<QString(const QString& filter)> chooseFile;
    std::function<void(const QString& path)> openFile;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void comAdd_Click();
    void Command1_Click();
    void Command2_Click();
    void Command6_Click();
    void Command19_Click();
    void addAttachment(const QString& filter, const QString& kind);
    void Command8_Click();
    void MSFlexGrid3_Click(int row, int col);
    void Text1_GotFocus(int index);
    void MonthView1_DateClick(const QDate& day);
    void List1_Click();
    void emptyBoxes();
    void showButtonsFor(contracts::ContractStatus s);
    bool newEntry() const;
    void focusOn(int box, bool select = false);
    QString staffNo() const;

    std::optional<contracts::ContractRecord> shown_;
    std::vector<contracts::ContractAttachment> attachments_; // as the attachment grid lists them
    RowStamp loaded_;
    bool activating_ = false;
    bool active_ = false; // the active child window of the main window

    std::array<QLineEdit*, 16> Text1{};
    QPlainTextEdit* Text1_7;
    QLabel* Label1_11;
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid3;
    QFrame *Picture2, *Picture10;
    QCalendarWidget* MonthView1;
    QListWidget* List1;
    QPushButton *comAdd, *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command8,
        *Command11, *Command13, *Command19, *Command27;
    QStatusBar* StatusBar1;
};

} // namespace q::workflow
