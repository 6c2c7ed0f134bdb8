#pragma once
// Pay sheets handed over to finance, with the few rows their payment reads.

#include "PayTypes.h"
#include "OwnedRows.h"
#include "PayrollFixture.h"

#include "core/LoginContext.h"
#include "core/Money.h"

#include <functional>

namespace qt_test {

// Base: PayrollTest for the rules, PayrollWindowTest for the windows.
template <class Base> class PayFinanceData : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        payType(this->db(), "T1", "月薪");
    }
    void employee(const QString& no, const QString& name, const QString& idNumber = {})
    {
        newRecord(this->db(), no, {QStringLiteral("姓名"), QStringLiteral("身份证号码")},
                  {name, idNumber.isEmpty() ? QVariant() : QVariant(idNumber)});
    }
    // A sheet of month 2026-12 handed over to finance (or not); its serial is its pay day.
    void sheet(const QString& number, bool handedOver = true)
    {
        this->sql(QStringLiteral("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号, "
                                 "审批通过, 提交财务日期, "
                                 "财务处理) VALUES (?, 'T1', '202612', ?, ?, 1, ?, 0)"),
                  {number, number.right(2).toInt(), number.right(2).toInt(),
                   handedOver ? QVariant(QDate(2026, 12, 10)) : QVariant()});
    }
    // A line: net pay, to the card (with its card number), to a transfer (empty = none).
    void line(const QString& sheetNo, const QString& staffNo, const char* net, const char* card,
              const QString& cardNo, const char* transfer = nullptr, const QString& unit = {},
              const QString& account = {})
    {
        const auto m = [](const char* t) {
            return t ? QVariant::fromValue(*q::Money::parse(QString::fromUtf8(t))) : QVariant();
        };
        this->sql(
            QStringLiteral("INSERT INTO 工资单明细 (工资单编号, 员工编号, 姓名, 实发金额, 入卡金额, 卡号, "
                           "划账金额, 单位名称, "
                           "对方账号) VALUES (?, ?, '', ?, ?, ?, ?, ?, ?)"),
            {sheetNo, staffNo, m(net), m(card), cardNo, m(transfer), unit, account});
    }
    // Three employees over two sheets: 张三 on both with one card, 李四 with a card amount but
    // no card number and a transfer, 王五 paid more to the card than his net.
    void twoSheets()
    {
        employee(QStringLiteral("E1"), QStringLiteral("张三"), QStringLiteral("110101199001011234"));
        employee(QStringLiteral("E2"), QStringLiteral("李四"));
        employee(QStringLiteral("E3"), QStringLiteral("王五"));
        sheet(QStringLiteral("202612-00000001"));
        sheet(QStringLiteral("202612-00000002"));
        line(QStringLiteral("202612-00000001"), QStringLiteral("E1"), "1000.00", "800.00",
             QStringLiteral("6222001"));
        line(QStringLiteral("202612-00000002"), QStringLiteral("E1"), "500.50", "500.50",
             QStringLiteral("6222001"));
        line(QStringLiteral("202612-00000001"), QStringLiteral("E2"), "900.00", "300.00", QString(), "100.00",
             QStringLiteral("劳务公司"), QStringLiteral("9558001"));
        line(QStringLiteral("202612-00000001"), QStringLiteral("E3"), "100.00", "150.00",
             QStringLiteral("6222003"));
    }
    static QString money(q::Money m) { return m.rounded(2).toString(2); }

    // Runs `mine` on the test's connection and, at the same time, `theirs` on a second user's;
    // the database failures of either, empty when there was none.
    QString atOnce(const std::function<void(q::Db&)>& mine, const std::function<void(q::Db&)>& theirs)
    {
        return this->DbTest::atOnce([&](int who, q::Db& on) { who == 0 ? mine(on) : theirs(on); });
    }
};

using PayFinanceTest = PayFinanceData<PayrollTest>;

} // namespace qt_test
