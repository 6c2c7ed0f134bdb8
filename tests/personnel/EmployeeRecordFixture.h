#pragma once
// A company small enough to read at a glance for the employee record tests: department
// D1 "生产部" with posts P1 (free), P2 (held by E900) and P3 (reserved by a hire), the
// categories 正式工 (numbered by rule 18) and 临时工 (no rule, changed by personnel only).

#include "PersonnelFixture.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/record/EmployeeRecordRules.h"

namespace qt_test {

class EmployeeRecordTest : public PersonnelTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        addDepartment(db(), {"D1", "生产部"});
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, Code) VALUES ('C1', '操作岗', '28')");
        post("P1", "装配工", QVariant(), QVariant());
        post("P2", "质检员", QStringLiteral("E900"), QVariant());
        post("P3", "仓管员", QVariant(), QStringLiteral("T1"));
        rule("18", 0, QStringLiteral("000"));
        counterId = counter("18", "", "", "", "", 4);
        category("01", "正式工", "18");
        category("02", "临时工");
        sql("UPDATE 员工类别 SET 人事部门修改 = ? WHERE 类别编号 = '02'", {true});
    }

    // A post of D1, held from 2020 by `holder` or reserved for the waiting hire `reserved`
    // (either may be null), through the post holdings' owner.
    void post(const QString& code, const QString& name, const QVariant& holder, const QVariant& reserved)
    {
        addPost(db(), {.code = code, .dept = "D1", .name = name, .category = "C1"});
        q::Transaction t(db());
        if (!holder.isNull())
            q::organisation::enterPost(db(), {code, holder.toString(), true, QDate(2020, 1, 1)});
        if (!reserved.isNull())
            q::organisation::reservePost(db(), code, reserved.toString());
        t.commit();
    }

    // The person enters the post on `day` through the post holdings' owner, and leaves it on
    // `left` when given.
    qint64 enters(const QString& post, const QString& staffNo, bool main, const QDate& day,
                  const QDate& left = {})
    {
        q::Transaction t(db());
        const qint64 id = holdPost(db(), post, staffNo, main, day, left);
        t.commit();
        return id;
    }

    // A filled form that passes the save button's checks.
    static q::personnel::RecordValues filled()
    {
        q::personnel::RecordValues v;
        v.insert("txtName", " 张 三 ");
        v.insert("txtID", "110101198002291234");
        v.insert("txtRZDate", "2024-03-01");
        v.insert("txtGWXZ", "3500");
        v.insert("cobLB", "正式工");
        v.insert("optMan", "男");
        v.insert("cobMZ", " 汉族 ");
        v.insert("Text5", "");
        v.insert("Text38", "  不写入 ");
        v.insert("Check9", "1");
        v.insert("Check4", "0");
        v.insert("Text19", "海军");
        v.insert("Text1", " 李四 ");
        v.insert("txtCard", "C001");
        return v;
    }

    // An identity number of its own for each person of a test (one person is employed once),
    // read from his staff number; the form's checks take it as filled()'s.
    static QString idNumberOf(const QString& staffNumber)
    {
        return QStringLiteral("11010119800229") +
               QString::number(qHash(staffNumber.trimmed(), 0) % 10000).rightJustified(4, u'0');
    }

    QVariant cell(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return db().scalar(sqlText, params);
    }

    // Every insert, update and delete of a row of `table` whose `column` holds `value` fails.
    void failWritesOf(const QString& table, const QString& column, const QString& value)
    {
        const int n = ++triggers_;
        if (!usingPostgres()) {
            for (const char* op : {"INSERT", "UPDATE"})
                sql(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %3 WHEN NEW.%4 = '%5' "
                                   "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                        .arg(n)
                        .arg(QLatin1String(op), table, column, value));
            return;
        }
        sql(QStringLiteral(
                "CREATE FUNCTION fail_fn_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.%2 = '%3' THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$")
                .arg(n)
                .arg(column, value));
        sql(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW "
                           "EXECUTE FUNCTION fail_fn_%1()")
                .arg(n)
                .arg(table));
    }

    qint64 counterId = 0;

    // A new record of the number, unplaced, with the card typed on it, saved on the connection.
    static q::personnel::NewRecordResult saveWithCardOn(q::Db& d, const QString& number, const QString& card)
    {
        q::personnel::NewRecord n;
        n.values = filled();
        n.values.insert(QStringLiteral("txtCard"), card);
        n.values.insert(QStringLiteral("txtID"), idNumberOf(number));
        n.staffNumber = number;
        n.unplaced = true;
        n.operatorNo = QStringLiteral("OP1");
        return q::personnel::saveNewRecord(d, n);
    }

private:
    int triggers_ = 0;
};

} // namespace qt_test
