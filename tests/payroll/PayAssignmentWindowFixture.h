#pragma once
// The pay assignment dialog opened for an employee-post of the pay assignment fixture, the way
// the records browser opens it: the boxes set, then activated.

#include "PayAssignmentFixture.h"
#include "WindowDriver.h"

#include "payroll/structures/PayAssignmentWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <memory>

namespace qt_test {

class PayAssignmentWindowTest : public PayAssignmentTest
{
protected:
    void TearDown() override
    {
        if (w)
            w->disconnect();
        w.reset();
        PayAssignmentTest::TearDown();
    }
    void SetUp() override
    {
        PayAssignmentTest::SetUp();
        q::login().OperatorDeptCode = "OD"; // the handler of T1
        q::login().OperatorPostCode = "OP";
        q::login().OperatorNo = "OE";
    }
    q::payroll::frm员工对应工资项目设置* openFor(const QString& staffNo, const QString& post)
    {
        if (!w) {
            w = std::make_unique<q::payroll::frm员工对应工资项目设置>();
            w->ensureLoaded();
            w->show();
        }
        ctl<QLineEdit>(w.get(), "txtBH")->setText(staffNo);
        ctl<QLineEdit>(w.get(), "txtGW")->setProperty("tag", post);
        ctl<QLineEdit>(w.get(), "txtYGLB")->setText("正式工");
        w->Form_Activate();
        QApplication::processEvents();
        return w.get();
    }
    QLineEdit* box(const char* name) { return ctl<QLineEdit>(w.get(), name); }
    std::unique_ptr<q::payroll::frm员工对应工资项目设置> w;
};

} // namespace qt_test
