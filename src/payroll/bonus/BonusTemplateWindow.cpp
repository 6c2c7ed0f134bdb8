/*
 * Lets the operator pick a department from a drop-down tree, passes it to the embedded template
 * editor, and exports templates to a workbook. Loading fills the tree and departments_ in one
 * call. A click on a node then puts the node's text in the read-only box and gives the editor the
 * code and name cut from it. The export ignores the picked department and takes its codes, in
 * order, from departments_.
 */
#include "payroll/bonus/BonusTemplateWindow.h"

#include "core/Codes.h"
#include "organisation/DepartmentTree.h"
#include "output/ExcelExport.h"
#include "payroll/bonus/BonusTemplateEditor.h"
#include "payroll/bonus/BonusWorkbooks.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q::payroll {

frm奖金补贴发放基数设置::frm奖金补贴发放基数设置() : MdiChild(ids::frm奖金补贴发放基数设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("奖金、补贴发放基数设置"));
    setFailureTitle(this, Messages::programTitle());
    setOpensMaximised(true);
    resizeTwips(this, 17400, 10200);

    Text1 = textBox(this, "Text1", 700, 120, 2700);
    Text1->setReadOnly(true);
    captioned(this, QStringLiteral("部门"), Text1, 120, "Label1");
    Command1 = button(this, "Command1", QStringLiteral("…"), 3450, 120, 330, 300);
    editor_ = new BonusTemplateEditor(this, BonusTemplateEditor::Stored, 120, 540, 17160, 8900);
    TreeView1 = tree(this, "TreeView1", 120, 440, 3660, 6000);
    overlay(TreeView1);
    TreeView1->hide();
    Command3 = button(this, "Command3", QStringLiteral("导出模板清单"), 12000, 9500, 1800, 390);
    Command16 = button(this, "Command16", QStringLiteral("退出"), 16100, 9500, 1100, 390);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    // The tree and the editor overlap as children of one window, so the tree is raised on each
    // toggle to show above the editor.
    on(Command1, &QPushButton::clicked, this, [this] {
        TreeView1->setVisible(!TreeView1->isVisible());
        TreeView1->raise();
    });
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm奖金补贴发放基数设置::ChooseTemplateDepartment);
    on(Command3, &QPushButton::clicked, this, &frm奖金补贴发放基数设置::Command3_Click);
    on(Command16, &QPushButton::clicked, this, [this] { unload(); });
}

void frm奖金补贴发放基数设置::onLoad()
{
    organisation::LoadDepartmentTree(*TreeView1, departments_);
}

// 导出模板清单 and 退出 keep to the window's bottom right above the status bar, and the editor
// takes the room between the department box and them.
void frm奖金补贴发放基数设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int margin = twipsToPx(120);
    const int commandsTop = StatusBar1->y() - twipsToPx(60) - Command16->height();
    Command16->move(std::max(0, width() - margin - Command16->width()), commandsTop);
    // The left edges stay 16100 - 12000 = 4100 twips apart as designed. Command16 has to be moved
    // first, because its new x is the base here.
    Command3->move(std::max(0, Command16->x() - twipsToPx(16100 - 12000)), commandsTop);
    // The floor of 40 pixels keeps width and height positive when the window is very small.
    editor_->setGeometry(editor_->x(), editor_->y(), std::max(40, width() - editor_->x() - margin),
                         std::max(40, commandsTop - twipsToPx(60) - editor_->y()));
}

// nodeKey must belong to a node of the tree, as the node's text is read at once.
void frm奖金补贴发放基数设置::ChooseTemplateDepartment(const QString& nodeKey)
{
    const QString text = TreeView1->node(nodeKey)->text(0);
    Text1->setText(text);
    TreeView1->hide();
    editor_->load(codeOf(text), nameOf(text));
}

QString frm奖金补贴发放基数设置::导出清单(const QString& file)
{
    QStringList codes;
    // Each placement holds an index into entries(), so the codes come out in the arranged order
    // and not in that of entries().
    for (const organisation::DepartmentTreePlacement& p : departments_.arrange())
        codes << departments_.entries()[static_cast<size_t>(p.index)].code;
    return writeTemplateWorkbook(Db::shared(), output::exportWorkbookPath(file), codes);
}

void frm奖金补贴发放基数设置::Command3_Click()
{
    const QString file =
        QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Excel文件 (*.xlsx *.xls)"));
    // The dialog returns an empty name when the operator cancels, and then nothing is written.
    if (file.isEmpty())
        return;
    // A non-empty result is the reason of the failure and is shown; success stays silent.
    if (const QString failed = 导出清单(file); !failed.isEmpty())
        Messages::info(failed + QStringLiteral("\r\n导出失败"), Messages::programTitle());
}

} // namespace q::payroll
