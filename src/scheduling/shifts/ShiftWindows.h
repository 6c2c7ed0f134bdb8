/*
 * Declares three MDI child windows for working times: shifts, regular day hours and attendance
 * tolerance. Each overrides onLoad and keeps raw pointers to its controls, and a handler's name
 * pairs a control with its event. The two windows that have a tree take the clicked node's key as
 * a string. Widget and tree types are only forward-declared, so including this header does not
 * pull their headers in.
 */
#pragma once
// The shift window (Frm班次设置, "班次设置"), the regular day-shift window
// (frm常日班上下班时间设置) and the attendance tolerance window (frm上下班考勤时段区间设置).
// Rules and SQL live in scheduling/shifts/ShiftRules.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimeEdit;

namespace q::organisation {
class DepartmentTreeList;
}
namespace q {
class KeyedTree;
}

namespace q::scheduling {

class Frm班次设置 : public MdiChild
{
public:
    explicit Frm班次设置(QWidget* parent = nullptr);
    void onLoad() override;
    void LoadShiftList();
    void TreeView1_NodeClick(const QString& key);
    void Command7_Click();
    void Command1_Click();
    void Command9_Click();
    void Command6_Click();
    qint64 colour() const { return colour_; }

private:
    void say(const QString& text);
    KeyedTree* TreeView1;
    QLineEdit *Text3, *Text4, *Text2;
    QTimeEdit *DTPicker2, *DTPicker3;
    QComboBox* Combo3;
    QDateTimeEdit* DTPicker4;
    QLabel* Label8;
    QPushButton *Command1, *Command7, *Command9, *Command6, *Command13;
    QStatusBar* StatusBar1;
    // An optional keeps "no tag" apart from a tag of 0.
    std::optional<qint64> editing_; // the tag of Text3
    RowStamp stamp_;                // what was loaded of it
    // Has no initialiser here, so the constructor must set it before colour() is read.
    qint64 colour_;
    QColor lastChosen_;
};

class frm常日班上下班时间设置 : public MdiChild
{
public:
    explicit frm常日班上下班时间设置(QWidget* parent = nullptr);
    void onLoad() override;
    void Command1_Click();

private:
    QTimeEdit *DTPicker1, *DTPicker2;
    QPushButton *Command1, *Command2;
};

class frm上下班考勤时段区间设置 : public MdiChild
{
public:
    explicit frm上下班考勤时段区间设置(QWidget* parent = nullptr);
    ~frm上下班考勤时段区间设置() override;
    void onLoad() override;
    void TreeView1_NodeClick(const QString& key);
    void Check1_Click();
    void save(int group); // Command2, Command3, Command4

private:
    KeyedTree* TreeView1;
    QCheckBox* Check1;
    QLineEdit* Text1[5];
    QPushButton *Command2, *Command3, *Command4, *Command1;
    // Points to a forward-declared type, so code that deletes it needs the full definition from
    // the department tree header.
    organisation::DepartmentTreeList* departments_;
};

} // namespace q::scheduling
