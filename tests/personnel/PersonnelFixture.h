#pragma once
// Rows the personnel tests set up: employee categories, rule categories, counter rows
// and employee records.

#include "DbFixture.h"
#include "ui/KeyedTree.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVariant>

namespace qt_test {

class PersonnelTest : public DbTest
{
protected:
    // An employee category; ruleCode empty = no numbering rule.
    void category(const QString& code, const QString& name, const QString& ruleCode = {})
    {
        sql("INSERT INTO 员工类别 (类别编号, 类别名称, 类别码) VALUES (?, ?, ?)",
            {code, name, q::nullIfEmpty(ruleCode)});
    }
    qint64 rule(const QString& code, int option, const QVariant& mask = QStringLiteral("000"))
    {
        return db().insertReturningId("INSERT INTO 员工工号编码规则名称 (类别码, 编码类别名称, 编码规则, "
                                      "流水号位数) VALUES (?, ?, ?, ?)",
                                      {code, QStringLiteral("规则") + code, option, mask});
    }
    // A counter row; empty texts are stored as Null, a null serial as Null.
    qint64 counter(const QString& ruleCode, const QString& dept, const QString& deptText, const QString& post,
                   const QString& postText, const QVariant& serial = {})
    {
        return db().insertReturningId("INSERT INTO 员工工号编码规则 (类别代码, 部门编号, 部门代码, 岗位类别, "
                                      "岗位代码, 流水号) VALUES (?, ?, ?, ?, ?, ?)",
                                      {ruleCode, q::nullIfEmpty(dept), q::nullIfEmpty(deptText),
                                       q::nullIfEmpty(post), q::nullIfEmpty(postText), serial});
    }
    void employee(const QString& staffNo, const QString& categoryName = QStringLiteral("正式工"))
    {
        sql("INSERT INTO 员工档案 (工号, 姓名, 员工类别) VALUES (?, ?, ?)",
            {staffNo, QStringLiteral("某人"), categoryName});
    }
    int count(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return db().scalar(sqlText, params).toInt();
    }

    // ---- driving a window as a user does; controls are found by their object name
    template <class T = QWidget> static T* control(QWidget* window, const char* name)
    {
        T* c = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << "no control " << name;
        return c;
    }
    static void click(QWidget* window, const char* name)
    {
        if (auto* b = control<QAbstractButton>(window, name))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Clicks the entry at (row, column) of a list, tree or grid.
    static void clickItem(QWidget* window, const char* name, int row, int column = 0)
    {
        auto* v = control<QAbstractItemView>(window, name);
        if (!v)
            return;
        const QModelIndex i = v->model()->index(row, column);
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    }
    // Clicks the node with this key of a tree.
    static void clickNode(QWidget* window, const char* name, const QString& key)
    {
        auto* t = control<q::KeyedTree>(window, name);
        QTreeWidgetItem* item = t ? t->node(key) : nullptr;
        EXPECT_NE(item, nullptr) << "no node " << key.toStdString();
        if (!item)
            return;
        t->scrollToItem(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
    }
    // Replaces the text of a box by typing: keys for plain characters, the input method's
    // committed text for Chinese ones.
    static void type(QWidget* window, const char* name, const QString& text)
    {
        auto* box = control<QLineEdit>(window, name);
        if (!box)
            return;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClicks(box, QString(c));
            } else {
                QInputMethodEvent ime;
                ime.setCommitString(QString(c));
                QApplication::sendEvent(box, &ime);
            }
        }
    }
};

} // namespace qt_test
