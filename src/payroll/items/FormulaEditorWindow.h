#pragma once
// The pay formula editor (frm设置工资公式, "设置工资公式"): the modal dialog in which the formula
// of one pay item of a pay structure is written in its display form (items by name in
// 【】) and handed back in its stored form (items by code in []) when it passes the check. It
// writes nothing to the database; the structure window keeps and saves what comes back.
//
//   if (auto f = frm设置工资公式::edit(this, {code, name}, structureItems, storedFormula))
//       ... *f is the new stored form ...

#include "core/Codes.h"

#include <QDialog>
#include <map>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace q::payroll {

class FormulaKeypad;

class frm设置工资公式 : public QDialog
{
public:
    explicit frm设置工资公式(QWidget* parent = nullptr);

    // Prepares the dialog for one item: the items of its structure (the edited item included),
    // and its stored formula.
    void setFormula(const CodeName& item, const std::vector<CodeName>& structureItems, const QString& stored);
    // The stored form handed back by 确定; nothing after any other way of closing.
    std::optional<QString> formula() const { return result_; }

    // Shows the dialog modally for the item; the new stored form, or nothing when it was closed
    // without 确定.
    static std::optional<QString> edit(QWidget* parent, const CodeName& item,
                                       const std::vector<CodeName>& structureItems, const QString& stored);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void 公式转换();
    void List1_DblClick();
    void List2_Click();
    void List2_DblClick();
    void Combo1_Click();
    void Command1_Click(); // ←
    void Command2_Click(); // Del
    // Deletes the selection, or the character on that side of the caret (a QTextCursor move).
    void deleteBesideCaret(int direction);
    void cmdSave_0_Click();
    void cmdSave_2_Click();

    QLabel* Label1_0;
    QPlainTextEdit *Text1, *Text2;
    QListWidget *List1, *List2;
    QComboBox* Combo1;
    FormulaKeypad* keypad_;
    QPushButton *Command1, *Command2, *cmdSave_0, *cmdSave_2, *cmdSave_3;
    std::vector<CodeName> listed_; // the entries of List1
    std::map<QString, std::vector<CodeName>> values_;
    QString stored_; // the stored form of what Text2 shows
    std::optional<QString> result_;
};

} // namespace q::payroll
