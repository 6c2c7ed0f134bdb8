// Saving and loading employee records in the three modes, the photo store and the side
// tables, on the run's database.

#include "personnel/record/EmployeeRecordRules.h"
#include "DbFixture.h"
#include "EmployeeRecordFixture.h"

#include "FullLengthValues.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/Password.h"
#include "core/RowCheck.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "organisation/Contracts.h"
#include "organisation/Leaving.h"
#include "organisation/PostRules.h"
#include "personnel/browser/RecordDetailRules.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/record/SideRecords.h"
#include "personnel/settings/StaffNumber.h"
#include "shell/LoginRules.h"

using namespace q;
using namespace q::personnel;
using namespace q::shell;

namespace qt_test {
namespace {

// Adds two builders to the sample company: one makes the typed form, the other saves it and hands
// back the row id. P1 is the one free post here, so a test that needs a second person saves him
// unplaced.
class EmployeeRecordRules : public EmployeeRecordTest
{
protected:
    // Starts from filled() and replaces the identity number by one computed from the staff number,
    // since one person is employed once and two records with filled()'s own number would refuse
    // each other. The card stays C001, so a second record in the same test needs another card or
    // none. The number is passed on exactly as typed, blanks included.
    NewRecord newRecord(const QString& number, const QString& post = QStringLiteral("P1 装配工"))
    {
        NewRecord r;
        r.values = filled();
        r.values.insert(QStringLiteral("txtID"), idNumberOf(number));
        r.staffNumber = number;
        r.postEntry = post;
        r.operatorNo = QStringLiteral("OP1");
        return r;
    }
    // Saves through the real saveNewRecord, so the post, card and number holdings exist
    // afterwards, unlike with a row inserted by SQL. The entry "P1 装配工" stays in the form even
    // when unplaced is set; the flag outranks it, which is why a second person can be saved while
    // P1 is held.
    qint64 saved(const QString& number, bool unplaced = false)
    {
        NewRecord n = newRecord(number);
        n.unplaced = unplaced;
        if (unplaced) // the second person of a test: a card has one holder, so his own
            n.values.insert(QStringLiteral("txtCard"), QStringLiteral("C") + number);
        const NewRecordResult r = saveNewRecord(db(), n);
        EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        return r.id;
    }
};

TEST_F(EmployeeRecordRules, ANewRecordLandsWithItsPostHoldingAndLog)
{
    // The blank before and the tab after the number are typed on purpose: the result and both
    // number columns must hold plain "E001".
    const NewRecordResult r = saveNewRecord(db(), newRecord(QStringLiteral(" E001\t")));
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    EXPECT_EQ(r.staffNumber, "E001");
    // The checks below address the columns by position, so a column added to this list belongs at
    // its end or the numbers after it shift.
    Query row(db(),
              "SELECT 工号, 临时工号, 姓名, 岗位编号, 民族, 公积金基数, 备注, 培训协议, 证件名, 员工卡号, "
              "帐号密码, CzyDH, 入职日期, 紧急联系人 FROM 员工档案 WHERE ID = ?",
              {r.id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.str(0), "E001");
    EXPECT_EQ(row.str(1), "E001");
    // The form holds " 张 三 ": a new record drops the blanks inside the name too, while 民族 below
    // just loses those around it. A change at once keeps the name as typed.
    EXPECT_EQ(row.str(2), "张三");
    EXPECT_EQ(row.str(3), "P1");
    EXPECT_EQ(row.str(4), "汉族");
    // filled() leaves Text5 empty. A new record turns that into a stored zero, not Null, and the
    // second check tells the two apart. An approval copy treats the same empty box as Null.
    EXPECT_EQ(row.money(5), Money{});
    EXPECT_FALSE(row.isNull(5));
    EXPECT_TRUE(row.isNull(6)); // the remarks are not written by a new record
    EXPECT_TRUE(row.boolean(7));
    EXPECT_FALSE(row.isNull(8)); // the empty document type is stored as the empty text
    EXPECT_EQ(row.str(9), "C001");
    EXPECT_TRUE(verifyPassword(row.str(10), "579")); // a new database's default, kept as a hash only
    EXPECT_EQ(row.str(11), "OP1");
    EXPECT_EQ(row.date(12), QDate(2024, 3, 1));
    EXPECT_EQ(row.str(13), "李四");
    // Who holds a post is kept in two places, the holder column of the post and a row of 岗位员工new,
    // and the save has to write both alike.
    EXPECT_EQ(cell("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'P1'").toString(), "E001");
    Query holding(db(), "SELECT 员工代号, 主要岗位, 入岗日期, CZYDH FROM 岗位员工new WHERE 岗位代号 = 'P1'");
    ASSERT_TRUE(holding.next());
    EXPECT_EQ(holding.str(0), "E001");
    EXPECT_TRUE(holding.boolean(1));
    // The stay begins on the hire day typed in txtRZDate, 2024-03-01, whereas the log entry
    // checked below carries the day of saving.
    EXPECT_EQ(holding.date(2), QDate(2024, 3, 1));
    EXPECT_EQ(holding.str(3), "OP1");
    Query log(db(), "SELECT 类别, 原岗位, 新岗位, 日期 FROM 员工岗位调动信息 WHERE 工号 = 'E001'");
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.str(0), "入岗");
    // A first placement comes from no post, so the old post is Null rather than an empty text.
    EXPECT_TRUE(log.isNull(1));
    EXPECT_EQ(log.str(2), "P1");
    EXPECT_EQ(log.date(3), QDate::currentDate());
}

TEST_F(EmployeeRecordRules, TheDefaultPasswordIsASettingOfTheDatabase)
{
    EXPECT_EQ(defaultEmployeePassword(db()), "579") << "a new database's setting";
    // An update is enough because a new database already has the row. The default is read at each
    // save, so the record saved next gets a hash of 8642 and not of 579.
    sql("UPDATE 系统设置表 SET 值 = '8642' WHERE 名称 = ?", {kDefaultPasswordSetting});
    const qint64 id = saved("E001");
    const QString hash = cell("SELECT 帐号密码 FROM 员工档案 WHERE ID = ?", {id}).toString();
    EXPECT_NE(hash, "8642"); // never in clear
    EXPECT_TRUE(verifyPassword(hash, "8642"));
    // Checks the same password once more by staff number, the way a login does, and not just
    // against the hash read from the row.
    EXPECT_TRUE(checkEmployeePassword(db(), "E001", "8642"));
}

// Both people get the same default password, so equal hashes would reveal who still uses it. The
// second is saved unplaced because the first holds P1.
TEST_F(EmployeeRecordRules, EachNewEmployeesPasswordHashHasASaltOfItsOwn)
{
    const QString first = cell("SELECT 帐号密码 FROM 员工档案 WHERE ID = ?", {saved("E001")}).toString();
    const QString second =
        cell("SELECT 帐号密码 FROM 员工档案 WHERE ID = ?", {saved("E002", true)}).toString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(verifyPassword(first, "579"));
    EXPECT_TRUE(verifyPassword(second, "579"));
}

// The number of a person deleted is free again: his holding left with his record.
TEST_F(EmployeeRecordRules, TheNumberOfADeletedPersonIsGivenAgain)
{
    saved("E055", true);
    // An empty text means the deletion went through; a refusal would come back as its message.
    // ASSERT is used because the number cannot be given again while the record stands.
    ASSERT_EQ(deleteUnplacedEmployee(db(), "E055"), "");
    EXPECT_FALSE(staffNumberHeld(db(), "E055"));
    const qint64 again = saved("E055", true);
    // The holder must be the new record's id. The same staff number alone would also match a
    // holding left over from the deleted row.
    EXPECT_EQ(numberHolder(db(), "E055"), (NumberHolder{NumberHolder::Kind::Employee, again, "E055"}));
    // Exactly one row for the new id shows that the second save wrote a holding of its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工编号占用 WHERE 编号 = 'E055' AND 持有ID = ?", {again}), 1);
}

TEST_F(EmployeeRecordRules, WithoutTheDefaultPasswordNoPasswordOpensANewRecord)
{
    // The setting can be missing in two ways, tried one after the other: E001 is saved with no row
    // at all, E002 with a row whose value is empty. Both must store Null as the password and not
    // the hash of an empty text.
    sql("DELETE FROM 系统设置表 WHERE 名称 = ?", {kDefaultPasswordSetting});
    saved("E001"); // no setting at all
    sql("INSERT INTO 系统设置表 (名称, 值) VALUES (?, '')", {kDefaultPasswordSetting});
    NewRecord n = newRecord("E002", QString());
    n.unplaced = true;
    n.values.insert(QStringLiteral("txtCard"), QStringLiteral("CE002")); // a card has one holder
    ASSERT_TRUE(saveNewRecord(db(), n).refusal.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 帐号密码 IS NULL"), 2);
    // A row whose hash was blanked is refused as well.
    sql("UPDATE 员工档案 SET 帐号密码 = '' WHERE 工号 = 'E002'");
    // Ten attempts, two people with five texts each. The empty text and the blank matter most:
    // compared plainly with a Null or blank stored value they could count as equal and let anyone
    // in.
    for (const char* no : {"E001", "E002"})
        for (const char* typed : {"", " ", "579", "0", "8642"})
            EXPECT_FALSE(checkEmployeePassword(db(), no, typed)) << no << " / " << typed;
}

TEST_F(EmployeeRecordRules, ANewRecordIsAllOrNothingWhenTheLogFails)
{
    // The trigger rejects the log row of E001, so the save breaks off on its log entry. This is a
    // database error and therefore thrown; a refusal is returned as text.
    failWritesOf("员工岗位调动信息", "工号", "E001");
    EXPECT_THROW(saveNewRecord(db(), newRecord("E001")), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 0);
    // The record, the holding row and the holder column of the post must be gone together. If one
    // of them were written outside the save's transaction, P1 would stay occupied by a person who
    // does not exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 员工代号 = 'E001'"), 0);
    EXPECT_TRUE(cell("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'P1'").isNull());
}

TEST_F(EmployeeRecordRules, ATakenNumberOrPostIsRefusedAndNothingIsWritten)
{
    // Puts the record in place without the save under test, so no log entry arises and the last
    // check can expect none.
    employee("E001");
    // The number is typed with a leading blank and must still meet the stored "E001". The result
    // also names the box the form should put the cursor in.
    NewRecordResult r = saveNewRecord(db(), newRecord(" E001"));
    EXPECT_EQ(r.refusal, kStaffNumberTaken);
    EXPECT_EQ(r.focus, "txtNumber");
    // Held and reserved posts are refused with the same message. E900 holds P2 without having a
    // record, so the one record counted below is E001's.
    r = saveNewRecord(db(), newRecord("E002", "P2 质检员")); // held by E900
    EXPECT_EQ(r.refusal, kPostTaken);
    r = saveNewRecord(db(), newRecord("E002", "P3 仓管员")); // reserved by a hire
    EXPECT_EQ(r.refusal, kPostTaken);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工岗位调动信息"), 0);
}

TEST_F(EmployeeRecordRules, AStaffNumberIsTakenByARecordARecruitOrAStagedHire)
{
    // One number for each source that can claim it: an employee record, a staged hire in 员工档案Temp
    // and a recruit. E003 is the counter-example, differing from the recruit's R003 by one letter.
    employee("E001");
    sql("INSERT INTO 员工档案Temp (工号, 类型) VALUES ('LS-000002', '员工录用')");
    sql("INSERT INTO 招聘人员信息 (工号, 姓名) VALUES ('R003', '王五')");
    EXPECT_TRUE(staffNumberTaken(db(), "E001"));
    EXPECT_TRUE(staffNumberTaken(db(), "LS-000002"));
    EXPECT_TRUE(staffNumberTaken(db(), "R003"));
    EXPECT_FALSE(staffNumberTaken(db(), "E003"));
    // The save refuses the recruit's number: his photo and side rows are kept under it.
    EXPECT_EQ(saveNewRecord(db(), newRecord("R003")).refusal, kStaffNumberTaken);
    EXPECT_FALSE(db().exists("SELECT 1 FROM 员工档案 WHERE 工号 = 'R003'"));
}

TEST_F(EmployeeRecordRules, AnAmountThatIsNoNumberOrTooLargeIsRefusedBeforeAnythingIsWritten)
{
    const qint64 id = saved("E001");
    // Two texts a floating-point parser would accept but that are no amounts, and one with 17
    // digits before the point. An amount with 15 such digits is accepted in the exactness test, so
    // the limit lies between the two.
    for (const char* pay : {"NaN", "-inf", "12345678901234567"}) {
        NewRecord n = newRecord("E002");
        n.values.insert("txtGWXZ", pay);
        EXPECT_FALSE(saveNewRecord(db(), n).refusal.isEmpty()) << pay;
        // The record is loaded afresh in each round, so the stamp is current and a change made
        // meanwhile cannot be the reason for the refusal.
        const LoadedRecord loaded = loadRecord(db(), id, {});
        RecordChange c{id, loaded.values, loaded.stamp, "OP2"};
        c.values.insert("txtGWXZ", pay);
        EXPECT_FALSE(saveRecordChange(db(), c).refusal.isEmpty()) << pay;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 1);
    // After three rounds of refused saves in both modes the one row still has the pay from
    // filled(), 3500.
    Query pay(db(), "SELECT 岗位薪金 FROM 员工档案");
    ASSERT_TRUE(pay.next());
    EXPECT_EQ(pay.money(0), Money::whole(3500));
}

TEST_F(EmployeeRecordRules, AnAmountIsStoredAndShownExactlyAsTyped)
{
    // Dereferences the parse result without asking, so pass it literals that are valid amounts.
    const auto money = [](const char* text) { return *Money::parse(QString::fromUtf8(text)); };
    NewRecord n = newRecord("E001");
    n.values.insert("txtGWXZ", "1234.56");
    n.values.insert("Text5", "1234.56"); // the number at the start
    // This amount has 19 significant digits, more than a binary double can hold, so a detour
    // through floating point would lose the last one. The unit behind it is ignored: the number at
    // the start counts.
    n.values.insert("Text6", "100000000000000.0001 元");
    const NewRecordResult r = saveNewRecord(db(), n);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    // Reads the three columns directly, because loading a record rounds for display and would hide
    // a lost decimal. The order is pay, Text5's column, Text6's column.
    const auto stored = [&](qint64 id) {
        Query q(db(), "SELECT 岗位薪金, 公积金基数, 社保缴费基数 FROM 员工档案 WHERE ID = ?", {id});
        EXPECT_TRUE(q.next());
        return std::vector<Money>{q.money(0), q.money(1), q.money(2)};
    };
    EXPECT_EQ(stored(r.id),
              (std::vector<Money>{money("1234.56"), money("1234.56"), money("100000000000000.0001")}));
    LoadedRecord loaded = loadRecord(db(), r.id, "D1 生产部");
    EXPECT_EQ(loaded.values["txtGWXZ"], "1234.56");
    EXPECT_EQ(loaded.values["Text5"], "1234.56");
    EXPECT_EQ(loaded.values["Text6"], "100000000000000.00"); // shown with two places
    const EmployeeDetail detail = loadEmployeeDetail(db(), "E001");
    EXPECT_EQ(detail.values["txtGWXZ"], "1234.56");
    EXPECT_EQ(detail.values["Text5"], "1234.56");

    // Saved back unchanged, and changed at once, the amounts stay exact.
    RecordChange c{r.id, loaded.values, loaded.stamp, "OP2"};
    // One amount changes while another goes back as loaded. 0.07 has no exact binary form either,
    // so both the new and the untouched value test the way through the form.
    c.values.insert("Text5", "0.07");
    ASSERT_TRUE(saveRecordChange(db(), c).refusal.isEmpty());
    EXPECT_EQ(stored(r.id)[0], money("1234.56"));
    EXPECT_EQ(stored(r.id)[1], money("0.07"));
    loaded = loadRecord(db(), r.id, "D1 生产部");
    EXPECT_EQ(loaded.values["Text5"], "0.07");

    // A copy for approval holds the amount as typed, and its review row shows it.
    RecordValues v = loaded.values;
    // Four decimals, so that storing and showing differ: the copy keeps 1234.5678 and the review
    // row rounds it to 1234.57.
    v["txtGWXZ"] = "1234.5678";
    const qint64 copy =
        saveApprovalCopy(db(), {r.id, v, "P1 装配工", loaded.stamp, "D1 生产部", "D1", "OP3"}).copyId;
    Query q(db(), "SELECT 岗位薪金 FROM 员工档案Temp WHERE ID = ?", {copy});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(0), money("1234.5678"));
    EXPECT_EQ(reviewListRow(db(), copy, 1)[24], "1234.57");
}

TEST_F(EmployeeRecordRules, EveryFieldLoadsBackAsSavedAtItsColumnsFullLength)
{
    // Walks over the typed fields alone, so fields the record shows beyond them do not matter. A
    // typed field the record lacks reads as empty and fails unless it was typed empty.
    const auto compare = [](const RecordValues& typed, const RecordValues& shown, const char* step) {
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            EXPECT_EQ(shown.value(it.key()), it.value()) << step << " " << it.key().toStdString();
    };
    // The category is fixed to one that exists in the sample company instead of being filled with
    // generated text.
    const RecordValues fixed{{"cobLB", "正式工"}};
    // A new record: every field the new mode writes.
    NewRecord n = newRecord("E001");
    n.values = fullLengthValues(
        db(), "员工档案", [](const RecordField& f) { return f.onNew; }, fixed);
    // The bank field read directly further down must be among those written; otherwise that
    // comparison would prove nothing.
    ASSERT_TRUE(n.values.contains("Text31") && n.values.contains("Text32"));
    const NewRecordResult r = saveNewRecord(db(), n);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    const LoadedRecord first = loadRecord(db(), r.id, "D1 生产部");
    compare(n.values, first.values, "new");

    // Saved back untouched, nothing changes: no field loads empty and is written back as Null.
    ASSERT_TRUE(saveRecordChange(db(), {r.id, first.values, first.stamp, "OP1"}).refusal.isEmpty());
    const LoadedRecord again = loadRecord(db(), r.id, "D1 生产部");
    EXPECT_EQ(again.values, first.values);
    // Reads the column itself: a save and a load that both used the same wrong column would agree
    // with each other and pass the comparisons above.
    EXPECT_EQ(cell("SELECT 开户银行L FROM 员工档案 WHERE ID = ?", {r.id}).toString(), n.values["Text31"]);

    // A change at once: every field that mode writes (the document type and 外籍 among them).
    RecordValues changed = fullLengthValues(
        db(), "员工档案", [](const RecordField& f) { return f.onChange; }, fixed);
    // Replaces the last character of each longer text that starts with a Chinese character, so the
    // length stays at the column's limit while the content differs. Dates, digits and single
    // characters such as 男 are left, as another last character would make them invalid.
    for (QString& v : changed)
        if (v.size() > 1 && v.at(0).unicode() >= 0x4E00)
            v[v.size() - 1] = QChar(0x9FA0); // another text than the new mode's
    // Needs the stamp from the load after the untouched save, since that save wrote the row and
    // made the first stamp stale.
    const RecordChangeResult c = saveRecordChange(db(), {r.id, changed, again.stamp, "OP1"});
    ASSERT_TRUE(c.refusal.isEmpty()) << c.refusal.toStdString();
    compare(changed, loadRecord(db(), r.id, "D1 生产部").values, "change");
}

TEST_F(EmployeeRecordRules, AnUnplacedPersonIsSavedWithoutAPost)
{
    NewRecord n = newRecord("E001", QString());
    // An empty post entry alone is refused, so that a forgotten choice does not pass for a
    // deliberate one. The same form goes through once the flag is set, which also shows that the
    // refused attempt did not use up the number.
    EXPECT_EQ(saveNewRecord(db(), n).refusal, "请选择岗位！");
    n.unplaced = true;
    const NewRecordResult r = saveNewRecord(db(), n);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    EXPECT_TRUE(cell("SELECT 岗位编号 FROM 员工档案 WHERE ID = ?", {r.id}).isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 员工代号 = 'E001'"), 0);
}

TEST_F(EmployeeRecordRules, AGeneratedNumberIsDrawnAndItsCounterAdvancedInTheSave)
{
    // The counter stands at 4, so the next serial is 5 and the rule's pattern 000 makes it "005",
    // which this record occupies. The save moves on to 6 and returns "006".
    employee("005"); // the next serial's number is taken: the rule steps over it
    NewRecord n = newRecord(QString());
    n.autoNumber = true;
    const NewRecordResult r = saveNewRecord(db(), n);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    EXPECT_EQ(r.staffNumber, "006");
    EXPECT_EQ(r.serial, 6);
    EXPECT_EQ(cell("SELECT 序 FROM 员工档案 WHERE ID = ?", {r.id}).toInt(), 6);
    // The counter moves to the serial actually given, 6, and not just one step to 5; the next draw
    // therefore starts behind the number that was stepped over.
    EXPECT_EQ(cell("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {counterId}).toInt(), 6);
    // the proposal of "自动获取" now names the following number
    EXPECT_EQ(proposeStaffNumber(db(), "正式工", "P1 装配工").number, "007");
}

TEST_F(EmployeeRecordRules, ACategoryWithoutRuleCannotGenerateANumber)
{
    NewRecord n = newRecord(QString());
    // 临时工 is the category set up without a rule. The save and the proposal button must answer with
    // the same message.
    n.values["cobLB"] = QStringLiteral("临时工");
    n.autoNumber = true;
    EXPECT_EQ(saveNewRecord(db(), n).refusal, kNoStaffNumberRuleMessage);
    EXPECT_EQ(proposeStaffNumber(db(), "临时工", "").refusal, kNoStaffNumberRuleMessage);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 0);
    // P1 was chosen in the form, so a post taken before the number was drawn would show here as
    // held by nobody's record.
    EXPECT_TRUE(cell("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'P1'").isNull());
}

TEST_F(EmployeeRecordRules, TheChangeAtOnceWritesTheLoadedRowAndNeverItsNumberCardOrPost)
{
    const qint64 other = saved("E002", true); // a second person whose row must stay untouched
    const qint64 id = saved("E001");
    const LoadedRecord loaded = loadRecord(db(), id, "D1 生产部");
    ASSERT_TRUE(loaded.found);
    EXPECT_EQ(loaded.postCode, "P1");
    RecordChange c{id, loaded.values, loaded.stamp, "OP2"};
    // E002 is a real number of another row. If the save looked its row up by the number in the box
    // instead of by the loaded id, it would overwrite that person.
    c.values["txtNumber"] = "E002"; // typed over: the number is not written
    c.values["txtName"] = " 张 三 ";
    c.values["txtCard"] = "C999";
    // Text36 is the document type. Emptied in a change it becomes Null, while a new record stores
    // the empty text for it.
    c.values["Text36"] = "";
    const RecordChangeResult r = saveRecordChange(db(), c);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    Query row(db(), "SELECT 工号, 姓名, 员工卡号, 岗位编号, 证件名, CzyDH FROM 员工档案 WHERE ID = ?", {id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.str(0), "E001");
    // This mode stores the name exactly as typed, blanks included, whereas a new record drops
    // them, as the other person's "张三" below shows.
    EXPECT_EQ(row.str(1), " 张 三 ");
    EXPECT_EQ(row.str(2), "C001");
    EXPECT_EQ(row.str(3), "P1");
    EXPECT_TRUE(row.isNull(4));
    EXPECT_EQ(row.str(5), "OP2");
    EXPECT_EQ(cell("SELECT 姓名 FROM 员工档案 WHERE ID = ?", {other}).toString(), "张三");
}

TEST_F(EmployeeRecordRules, AnotherUsersChangeIsNotOverwrittenUnseen)
{
    const qint64 id = saved("E001");
    const LoadedRecord loaded = loadRecord(db(), id, "D1 生产部");
    // Plain SQL stands for the second user. The clerk's stamp was taken before it, so both ways of
    // saving, at once and as an approval copy, have to notice.
    sql("UPDATE 员工档案 SET 手机号码 = '13900000000' WHERE ID = ?", {id}); // meanwhile
    EXPECT_TRUE(recordChangedSince(db(), loaded.stamp));
    RecordChange c{id, loaded.values, loaded.stamp, "OP2"};
    c.values["txtName"] = "王五";
    EXPECT_EQ(saveRecordChange(db(), c).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(cell("SELECT 姓名 FROM 员工档案 WHERE ID = ?", {id}).toString(), "张三");
    // The copy is checked against the live record even though it would not write to it: it would
    // otherwise propose values based on a state that is gone.
    ApprovalCopy a{id, c.values, {}, loaded.stamp, "D1 生产部", "D1", "OP2"};
    EXPECT_EQ(saveApprovalCopy(db(), a).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 0);
}

TEST_F(EmployeeRecordRules, AnotherUsersChangeRightAfterThisWritesCommitIsNotTakenIntoItsStamp)
{
    // A second connection to the same database, so that the other user's write is a commit of its
    // own and not part of this one's transaction.
    Db other(QStringLiteral("other_clerk"));
    other.open(login().MainTarget);
    // Arms a write by the other user that runs right after the next commit. A save that read its
    // stamp back only after committing would pick up this write as its own, and the next save
    // would then overwrite it unnoticed. Arm it immediately before the call under test, since any
    // commit sets it off.
    const auto otherUserChanges = [&](const char* table) {
        afterNextCommit([&other, table] {
            other.exec(QStringLiteral("UPDATE %1 SET CzyDH = 'OP9'").arg(QString::fromUtf8(table)));
        });
    };
    otherUserChanges("员工档案");
    const NewRecordResult added = saveNewRecord(db(), newRecord("E001"));
    ASSERT_EQ(added.refusal, QString());
    // The values are loaded after the other user's write but the stamp is the one the save
    // returned. That stamp must describe the row as this save left it, so the change is refused.
    RecordChange c{added.id, loadRecord(db(), added.id, "D1 生产部").values, added.stamp, "OP2"};
    EXPECT_EQ(saveRecordChange(db(), c).refusal, kRowChangedByOtherUser) << "added";
    // Takes a current stamp first, so that the next change succeeds and its own returned stamp can
    // be tested the same way.
    c.stamp = loadRecord(db(), added.id, "D1 生产部").stamp;
    otherUserChanges("员工档案");
    const RecordChangeResult changed = saveRecordChange(db(), c);
    ASSERT_EQ(changed.refusal, QString());
    c.stamp = changed.stamp;
    EXPECT_EQ(saveRecordChange(db(), c).refusal, kRowChangedByOtherUser) << "changed";

    const std::vector<QVariant> relation{QStringLiteral("李四"), {}, {}, {}, {}, {}};
    RowStamp written;
    otherUserChanges("社会关系new");
    // Side rows follow the same rule: the stamp of the inserted row comes back through the last
    // argument, and the later update returns its stamp in the result.
    const qint64 row = insertSideRow(db(), SideTab::Relations, "E001", relation, "OP1", &written);
    EXPECT_EQ(updateSideRow(db(), SideTab::Relations, row, relation, "OP1", written).refusal,
              kRowChangedByOtherUser)
        << "side row added";
    otherUserChanges("社会关系new");
    const SideRowUpdate u = updateSideRow(db(), SideTab::Relations, row, relation, "OP1",
                                          loadSideRows(db(), SideTab::Relations, "E001").at(0).stamp);
    ASSERT_EQ(u.refusal, QString());
    EXPECT_EQ(updateSideRow(db(), SideTab::Relations, row, relation, "OP1", u.stamp).refusal,
              kRowChangedByOtherUser)
        << "side row changed";
}

TEST_F(EmployeeRecordRules, AnApprovalCopyCarriesTheNumberItWasMadeFor)
{
    const qint64 id = saved("E001");
    const LoadedRecord loaded = loadRecord(db(), id, "D1 生产部");
    EXPECT_FALSE(recordChangedSince(db(), loaded.stamp));
    RecordValues v = loaded.values;
    // The copy must keep the number of the loaded record. Taken from the box, the change would be
    // approved for E900.
    v["txtNumber"] = "E900"; // another employee's number typed into the box
    v["txtName"] = "张三丰";
    v["Text38"] = " 调岗 ";
    v["Text5"] = "";
    // The two departments differ on purpose: D1 comes from the node the employee was opened under
    // and lands in 部门, D9 is the operator's and lands in 提交部门.
    ApprovalCopy a{id, v, "P1 装配工", loaded.stamp, "D1 生产部", "D9", "OP3"};
    const ApprovalCopyResult r = saveApprovalCopy(db(), a);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    EXPECT_EQ(r.staffNumber, "E001");
    Query copy(db(),
               "SELECT 工号, 姓名, 类型, 部门, 提交部门, CzyDH, 备注, 岗位编号, 证件名, 公积金基数, "
               "提交时间 FROM 员工档案Temp WHERE ID = ?",
               {r.copyId});
    ASSERT_TRUE(copy.next());
    EXPECT_EQ(copy.str(0), "E001");
    EXPECT_EQ(copy.str(1), "张三丰");
    EXPECT_EQ(copy.str(2), "档案信息修改");
    EXPECT_EQ(copy.str(3), "D1");
    EXPECT_EQ(copy.str(4), "D9");
    EXPECT_EQ(copy.str(5), "OP3");
    EXPECT_EQ(copy.str(6), "调岗");
    EXPECT_EQ(copy.str(7), "P1");
    EXPECT_TRUE(copy.isNull(8));
    // An empty amount stays Null in a copy, where a new record would store zero.
    EXPECT_TRUE(copy.isNull(9));
    // Staging is not submitting: the submission time stays Null, which the review list shows as
    // 未提交.
    EXPECT_TRUE(copy.isNull(10));
    EXPECT_EQ(cell("SELECT 姓名 FROM 员工档案 WHERE ID = ?", {id}).toString(), "张三"); // untouched
    // One change of an employee waits at a time: saving again is refused while this one waits.
    EXPECT_EQ(saveApprovalCopy(db(), a).refusal, kChangeAlreadyPending);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
    // The copy knows which columns it changes from the record as it stood.
    const QStringList changed = cell("SELECT 修改项目 FROM 员工档案Temp WHERE ID = ?", {r.copyId})
                                    .toString()
                                    .split(' ', Qt::SkipEmptyParts);
    // The changed columns are kept as one text separated by blanks. 备注 counts as changed because a
    // new record leaves it Null, and 工号 does not, although another number was typed, since the
    // copy never took it over.
    EXPECT_TRUE(changed.contains("姓名"));
    EXPECT_TRUE(changed.contains("备注"));
    EXPECT_FALSE(changed.contains("员工类别"));
    EXPECT_FALSE(changed.contains("工号"));
}

TEST_F(EmployeeRecordRules, ACopyByAnOperatorWithoutDepartmentBelongsToTheBrowsersOne)
{
    const qint64 id = saved("E001");
    const LoadedRecord loaded = loadRecord(db(), id, "D1 生产部");
    struct Case
    {
        // With no department of his own, the operator's copy takes the one of the chosen node. "D1
        // 生产部" gives D1; the unplaced node and an empty node name no department, so the save asks
        // for one.
        QString node; // chosen in the browser by the super user, who holds no post
        QString refusal;
        QString submitting; // 提交部门 of the copy; empty: none staged
    } cases[] = {{"D1 生产部", QString(), "D1"},
                 {kUnplacedNode, kChooseChangeDepartment, QString()},
                 {"", kChooseChangeDepartment, QString()}};
    for (const Case& c : cases) {
        // Just one change per employee may wait, so a copy left by the previous case would be
        // refused for that reason instead.
        sql("DELETE FROM 员工档案Temp");
        const ApprovalCopyResult r = saveApprovalCopy(
            db(), {id, loaded.values, {}, loaded.stamp, c.node, QString(), kSuperUserMarker});
        EXPECT_EQ(r.refusal, c.refusal) << c.node.toStdString();
        // If nothing was staged the query finds no row and its null value reads as the empty text,
        // which is what the refused cases expect.
        EXPECT_EQ(cell("SELECT 提交部门 FROM 员工档案Temp").toString(), c.submitting) << c.node.toStdString();
    }
}

TEST_F(EmployeeRecordRules, AStagedCopyIsListedForReviewWithItsState)
{
    const qint64 id = saved("E001");
    const LoadedRecord loaded = loadRecord(db(), id, "D1 生产部");
    RecordValues v = loaded.values;
    v["txtGWXZ"] = "3500.5";
    v["txtBirth"] = "1980-02-29";
    const qint64 copy =
        saveApprovalCopy(db(), {id, v, "P1 装配工", loaded.stamp, "D1 生产部", "D1", "OP3"}).copyId;
    // The last argument is the running number shown in the first column; it does not affect which
    // copy is read.
    QStringList row = reviewListRow(db(), copy, 1);
    ASSERT_EQ(row.size(), kReviewListColumns);
    // The fifth text is the submission state and the sixth the decision. Neither a submission nor
    // a decision exists yet, hence 未提交 and an empty text.
    EXPECT_EQ(row.mid(0, 6), (QStringList{"1", "档案信息修改", "E001", "张三", "未提交", ""}));
    EXPECT_EQ(row[8], "1980-02-29");  // 出生日期
    EXPECT_EQ(row[19], "2024-03-01"); // 入司日期
    EXPECT_EQ(row[24], "3500.50");
    EXPECT_EQ(row[25], "P1");
    EXPECT_EQ(row[26], "");
    EXPECT_EQ(row.mid(27), (QStringList{"D1", QString::number(copy)}));
    // returned by an approver, then decided
    sql("UPDATE 员工档案Temp SET 提交时间 = ?, 退回管理处 = 1, 岗位薪金 = NULL WHERE ID = ?",
        {QDateTime(QDate(2024, 5, 2), QTime(8, 0)), copy});
    row = reviewListRow(db(), copy, 2);
    EXPECT_EQ(row.mid(4, 2), (QStringList{"提交", "退回修改"}));
    EXPECT_EQ(row[24], "0");
    // The return flag is still 1 here, yet the row reads 同意: once a decision date is stored, the
    // result outranks an earlier return.
    sql("UPDATE 员工档案Temp SET 审批日期 = ?, 审批结果 = 1 WHERE ID = ?",
        {QDateTime(QDate(2024, 5, 3), QTime(16, 45, 10)), copy});
    row = reviewListRow(db(), copy, 2);
    EXPECT_EQ(row.mid(4, 2), (QStringList{"提交", "同意"}));
    EXPECT_EQ(row[26], "2024-05-03 16:45:10");
    // An id without a copy gives an empty list, so a caller has to check before it reads a column.
    EXPECT_TRUE(reviewListRow(db(), copy + 1, 3).isEmpty());
}

TEST_F(EmployeeRecordRules, OnlyPersonnelChangesACategoryReservedToIt)
{
    // The last argument tells whether the operator has the personnel right. The answer is true
    // just when the category is reserved and he lacks it; the fixture reserves 临时工 and not 正式工.
    EXPECT_TRUE(categoryNeedsPersonnelRight(db(), "临时工", false));
    EXPECT_FALSE(categoryNeedsPersonnelRight(db(), "临时工", true));
    EXPECT_FALSE(categoryNeedsPersonnelRight(db(), "正式工", false));
}

TEST_F(EmployeeRecordRules, ThePostChoicesFollowTheModeAndTheDepartment)
{
    // An empty mode means a new record and offers free posts alone: P2 is held and P3 reserved,
    // which leaves P1. When changing a record the department's three posts are listed, the
    // occupied ones included.
    EXPECT_EQ(postChoices(db(), "", "D1 生产部"), QStringList{"P1 装配工"});
    EXPECT_EQ(postChoices(db(), "修改", "D1 生产部"), (QStringList{"P1 装配工", "P2 质检员", "P3 仓管员"}));
    EXPECT_TRUE(postChoices(db(), kUnplacedTag, "D1 生产部").isEmpty());
    EXPECT_TRUE(postChoices(db(), "修改", kDepartedNode).isEmpty());
}

TEST_F(EmployeeRecordRules, ARevokedPostIsNeitherOfferedToNorTakenByANewRecord)
{
    post("P4", "包装工", QVariant(), QVariant());
    ASSERT_EQ(postChoices(db(), "", "D1 生产部"), (QStringList{"P1 装配工", "P4 包装工"}));
    // The empty text means the post was revoked. P4 was free and offered just before, so what
    // changes below is due to the revocation.
    ASSERT_EQ(organisation::posts::revokePost(db(), "P4", QDateTime(QDate(2024, 6, 1), QTime(9, 0)), "机构调整"), QString());
    EXPECT_EQ(postChoices(db(), "", "D1 生产部"), QStringList{"P1 装配工"});
    // A revoked post has a message of its own, so the clerk is not told that somebody holds it.
    // The P2 case next to it shows that the other message still applies.
    EXPECT_EQ(saveNewRecord(db(), newRecord("E001", "P4 包装工")).refusal, organisation::posts::kPostEnded);
    EXPECT_EQ(saveNewRecord(db(), newRecord("E001", "P2 质检员")).refusal, kPostTaken);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 0);
    EXPECT_TRUE(cell("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'P4'").isNull());
}

TEST_F(EmployeeRecordRules, ARecordLoadsWithoutPostUnderAPseudoNodeAndMissingRowsAreTold)
{
    const qint64 id = saved("E001");
    // The record is found under this node too, but the node belongs to no department, so no post
    // is reported although the person holds P1.
    EXPECT_TRUE(loadRecord(db(), id, kUnplacedNode).postCode.isEmpty());
    const LoadedRecord l = loadRecord(db(), id, "D1 生产部");
    EXPECT_EQ(l.staffNumber, "E001");
    EXPECT_EQ(l.values["optMan"], "男");
    EXPECT_EQ(l.values["txtGWXZ"], "3500");
    // An id that does not exist is reported through the found flag and not by an exception;
    // callers must test it before using the values.
    EXPECT_FALSE(loadRecord(db(), id + 100, "D1 生产部").found);
}

TEST_F(EmployeeRecordRules, ARecordLoadsOnceWithItsFirstPostAndBankCard)
{
    const qint64 id = saved("E001"); // holds P1 of D1
    // Two bank cards for one person, so that a join over them would return the record twice. The
    // first one stored, 6222, is the one expected. E002's card is stored before his record exists,
    // as the link is the staff number.
    sql("INSERT INTO 银行卡设置 (员工编号, 银行, 卡名, 卡号) VALUES ('E001', '工商银行', '工资卡', '6222'), "
        "('E001', '建设银行', '备用卡', '6217'), ('E002', '农业银行', '工资卡', '6228')");
    {
        // Two cards in his card history, the first handed back when the second was issued.
        Transaction t(db());
        // Issuing K2 on 1 May ends the holding of K1, so the history has two rows and one is open.
        // Both calls run inside one transaction.
        ASSERT_EQ(holdCard(db(), id, "K1", QDate(2024, 3, 1), HoldingFrom::Day), QString());
        ASSERT_EQ(holdCard(db(), id, "K2", QDate(2024, 5, 1), HoldingFrom::Day), QString());
        t.commit();
    }
    // Now two open posts match department D1. The record must still come once, with P1, his main
    // post, and not P3.
    enters("P3", "E001", false, QDate(2024, 6, 1)); // a second open post of the department
    for (const char* node : {"D1 生产部", "未入岗人员"}) {
        const LoadedRecord l = loadRecord(db(), id, QString::fromUtf8(node));
        ASSERT_TRUE(l.found) << node;
        // The department node reports P1, the unplaced node no post. Name and bank card must be
        // the same either way.
        EXPECT_EQ(l.postCode, std::string(node) == "D1 生产部" ? "P1" : "") << node;
        EXPECT_EQ(l.values["txtName"], "张三") << node;
        EXPECT_EQ(QStringList({l.bank, l.cardName, l.cardNumber}),
                  (QStringList{"工商银行", "工资卡", "6222"}))
            << node;
    }
    const qint64 other = saved("E002", true);
    EXPECT_EQ(loadRecord(db(), other, "D1 生产部").cardNumber, "6228");
}

TEST_F(EmployeeRecordRules, ThePhotoStoreKeepsOneRowPerNumber)
{
    // The store works on the connection it is given here, so its writes and the plain SQL below
    // see each other.
    cmdlYGDA photos(db());
    const auto numbers = [&](const QString& staffNo) {
        QStringList out;
        for (const StoredPhoto& p : photos.GetGYZPInfo(staffNo))
            out << p.staffNo;
        return out;
    };
    EXPECT_TRUE(photos.GetGYZPInfo("E001").empty());
    // The length is given because the data contains a zero byte, at which a C string would end:
    // six letters and two bytes make 8.
    photos.InsertYGZP("E001", QByteArray("GIF89a\x00\x01", 8));
    photos.InsertYGZP("E001", QByteArray("\xff\xd8\xff\xe0", 4));
    // The second insert for a number replaces the picture, so the reader may rely on one row per
    // number and the later bytes win.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工照片 WHERE 工号 = 'E001'"), 1);
    ASSERT_EQ(photos.GetGYZPInfo("E001").size(), 1u);
    EXPECT_EQ(photos.GetGYZPInfo("E001").front().picture, QByteArray("\xff\xd8\xff\xe0", 4));
    photos.InsertYGZP("O'Neil", QByteArray("x"));                    // an apostrophe is only a character
    sql("INSERT INTO 员工照片 (工号) VALUES ('E002')");              // a row without picture
    // The photos come in the order they were stored; sorted by number, E002 would stand before
    // O'Neil.
    EXPECT_EQ(numbers(""), (QStringList{"E001", "O'Neil", "E002"})); // no number: every photo
    // A row without a picture is still returned, with an empty optional, so test it before reading
    // the bytes.
    EXPECT_FALSE(photos.GetGYZPInfo("E002").front().picture.has_value());
    photos.DeleteYGZP("E001");
    // Deleting a number that has no photo does nothing and raises no error.
    photos.DeleteYGZP("E404");
    EXPECT_TRUE(photos.GetGYZPInfo("E001").empty());
    EXPECT_EQ(numbers("O'Neil"), QStringList{"O'Neil"});
}

TEST_F(EmployeeRecordRules, SideRowsAreWrittenReadAndDeletedByTheirOwner)
{
    // The values go by position in the order of the tab's columns, six for this tab, and a missing
    // one is passed as Null to keep the others in place. Side texts are stored with their blanks,
    // as " 上海 " shows.
    const qint64 a = insertSideRow(
        db(), SideTab::Relations, "E001",
        {QStringLiteral("李四"), QVariant(), QVariant(), QVariant(), QStringLiteral(" 上海 "), QVariant()},
        "OP1");
    insertSideRow(db(), SideTab::Relations, "E002", {QStringLiteral("别人"), {}, {}, {}, {}, {}}, "OP1");
    auto rows = loadSideRows(db(), SideTab::Relations, "E001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, a);
    EXPECT_EQ(rows[0].values[4].toString(), " 上海 ");
    EXPECT_TRUE(rows[0].values[1].isNull());
    // The stamp from the listing proves that the row is still as the clerk saw it. The row also
    // takes over the operator of the change, OP2 instead of OP1.
    const SideRowUpdate u =
        updateSideRow(db(), SideTab::Relations, a,
                      {QStringLiteral("李四"), QStringLiteral("父亲"), {}, {}, {}, {}}, "OP2", rows[0].stamp);
    EXPECT_TRUE(u.refusal.isEmpty()) << u.refusal.toStdString();
    EXPECT_EQ(cell("SELECT 关系 FROM 社会关系new WHERE ID = ?", {a}).toString(), "父亲");
    EXPECT_EQ(cell("SELECT CzyDH FROM 社会关系new WHERE ID = ?", {a}).toString(), "OP2");
    // written over what was listed, after another user's change: refused, nothing written
    EXPECT_EQ(updateSideRow(db(), SideTab::Relations, a, {QStringLiteral("王五"), {}, {}, {}, {}, {}}, "OP3",
                            rows[0].stamp)
                  .refusal,
              kRowChangedByOtherUser);
    EXPECT_EQ(cell("SELECT 姓名 FROM 社会关系new WHERE ID = ?", {a}).toString(), "李四");
    deleteSideRow(db(), SideTab::Relations, a);
    // Uses the newest stamp, so the sole reason left is the missing row. Deleted and changed rows
    // have different messages.
    EXPECT_EQ(updateSideRow(db(), SideTab::Relations, a, {{}, {}, {}, {}, {}, {}}, "OP2", u.stamp).refusal,
              kRowDeletedByOtherUser);
    // certificates: an empty date stays empty
    const qint64 c =
        insertSideRow(db(), SideTab::Certificates, "E001",
                      {QStringLiteral("电工证"), QVariant(), QDate(2030, 1, 1), QVariant()}, "OP1");
    EXPECT_TRUE(cell("SELECT 审证日期 FROM 操作证New WHERE ID = ?", {c}).isNull());
    // rewards: penalties first, then rewards, each by name
    for (const auto& [kind, name] :
         std::vector<std::pair<int, QString>>{{1, "优秀员工"}, {0, "警告"}, {1, "先进"}})
        insertSideRow(
            db(), SideTab::Rewards, "E001",
            {QVariant(), kind, name, QVariant(), QVariant(), QDate(2024, 1, 1), QVariant(), QVariant()},
            "OP1");
    rows = loadSideRows(db(), SideTab::Rewards, "E001");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].values[2].toString(), "警告");
    EXPECT_EQ(rows[0].values[1].toInt(), 0);
    EXPECT_EQ(rows[1].values[1].toInt(), 1);
    EXPECT_EQ(rows[2].values[1].toInt(), 1);
}

TEST_F(EmployeeRecordRules, ThePostHistoryListsCurrentStaysOrAll)
{
    post("P4", "包装工", QVariant(), QVariant());
    // Three stays: two open ones and one on P4 that ended in 2023. The P1 stay is the main post;
    // the others are secondary.
    enters("P1", "E001", true, QDate(2024, 1, 1));
    enters("P4", "E001", false, QDate(2020, 1, 1), QDate(2023, 12, 31));
    enters("P3", "E001", false, QDate(2025, 1, 1));
    auto stays = postHistory(db(), "E001", false);
    // Without the last argument set, ended stays are left out. The newest start comes first: P3
    // from 2025, then P1 from 2024.
    ASSERT_EQ(stays.size(), 2u);
    EXPECT_EQ(stays[0].postCode, "P3");
    EXPECT_FALSE(stays[0].main);
    EXPECT_EQ(stays[1].department, "生产部");
    EXPECT_TRUE(stays[1].main);
    stays = postHistory(db(), "E001", true);
    ASSERT_EQ(stays.size(), 3u);
    // With ended stays included P4 comes last, as it began in 2020, and its last day is shown as a
    // date text.
    EXPECT_EQ(stays[2].left, "2023-12-31");
}

// A leaving dated ahead leaves the person his post up to that day: the record form, its current
// stays and the detail view still show it.
TEST_F(EmployeeRecordRules, ALeaverAheadStillHoldsHisPostInTheFormAndTheDetail)
{
    const qint64 id = saved("E001");
    {
        Transaction t(db());
        // The day is counted from today so that it lies ahead whenever the test runs; a fixed date
        // would one day be past and the post no longer his.
        ASSERT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E001"), QDate::currentDate().addDays(30), {}, {}}),
                  QString());
        t.commit();
    }
    // Three readers of the same holding, the form, the list of current stays and the detail view,
    // must agree that the stay is still open.
    EXPECT_EQ(loadRecord(db(), id, "D1 生产部").postCode, "P1");
    const auto stays = postHistory(db(), "E001", false);
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_EQ(stays[0].postCode, "P1");
    EXPECT_EQ(loadEmployeeDetail(db(), "E001").postName, "装配工");
}

// A database made before the record's amounts became exact, on a connection of its own.
class OlderRecordAmounts : public DbTest
{
protected:
    // Builds the schema up to, but not including, the step that made the amounts exact, so the
    // tests can store the old kind of value first. It works on a database of its own and leaves
    // the run's database alone.
    void SetUp() override
    {
        DbTest::SetUp();
        target_ = createEmptyDatabase();
        other_.open(target_);
        applySchema(other_, schemaFilesBefore(QStringLiteral("05_3_exact_record_amounts")));
    }
    // The connection is closed before its database is dropped, because an open one can block the
    // drop; the base class cleans up last.
    void TearDown() override
    {
        other_.close();
        dropEmptyDatabase(target_);
        DbTest::TearDown();
    }
    ConnectionTarget target_;
    Db other_{QStringLiteral("record_amounts_other")};
};

TEST_F(OlderRecordAmounts, StoredAmountsKeepTheirValue)
{
    // The amounts as the program then wrote them: binary floating-point numbers of yuan.
    for (const char* table : {"员工档案", "员工档案Temp"}) {
        const QString insert =
            QStringLiteral("INSERT INTO %1 (工号, 社保缴费基数, 公积金基数, 岗位薪金, 划账金额) "
                           "VALUES (?, ?, ?, ?, ?)")
                .arg(QString::fromUtf8(table));
        // Values such as 0.1, 2.675 and 99999999.99 have no exact binary form. The stored double
        // of 2.675 lies slightly below it, so a conversion that copies the binary digits or rounds
        // to two places would show.
        other_.exec(insert, {"E1", 0.1, 12345.67, 3500.0, 99999999.99});
        other_.exec(insert, {"E2", 2.675, QVariant(), 0.0, QVariant()});
    }

    // Without a list of files the remaining steps are applied, the conversion among them, on rows
    // that already exist.
    applySchema(other_);

    for (const char* table : {"员工档案", "员工档案Temp"}) {
        QStringList read;
        Query r(other_,
                QStringLiteral("SELECT 社保缴费基数, 公积金基数, 岗位薪金, 划账金额 FROM %1 ORDER BY 工号")
                    .arg(QString::fromUtf8(table)));
        // Null is written as "-" so that it stays distinct from the stored 0.0 of E2; the upgrade
        // must turn neither into the other.
        while (r.next())
            for (int i = 0; i < 4; ++i)
                read << (r.isNull(i) ? QStringLiteral("-") : r.money(i).toString());
        // Four amounts of E1, then four of E2. They must read as they were typed then, with no
        // digits added behind them.
        EXPECT_EQ(read, (QStringList{"0.1", "12345.67", "3500", "99999999.99", "2.675", "-", "0", "-"}))
            << table;
    }
}

// A database from before a number was held once: its doubles are resolved as the writers would
// have refused them, and each change is written down.
class OlderNumbers : public OlderDatabaseTest
{
};

TEST_F(OlderNumbers, DoublesAreResolvedAndNamedAndNoneCanComeBack)
{
    // Stops before the step that introduces the holding table, so the doubled numbers below can
    // still be stored.
    applySchema(older(), schemaFilesBefore(QStringLiteral("05_6_")));
    // Uses the staff number as the name too, since the name plays no part here.
    const auto employee = [&](const char* no, const QVariant& formal) {
        older().exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 正式工号) VALUES (?, ?, ?)"),
                     {QString::fromUtf8(no), QString::fromUtf8(no), formal});
    };
    employee("E1", "F1"); // F1 is E2's 工号: E1 loses it
    employee("F1", QVariant());
    employee("E3", "F3"); // F3 first: kept
    employee("E4", "F3"); // then again: cleared
    employee("E5", "E5"); // his own 工号: kept
    const auto staged = [&](const char* type, const char* no) {
        return older().insertReturningId(
            QStringLiteral("INSERT INTO 员工档案Temp (类型, 工号, 姓名) VALUES (?, ?, '某')"),
            {QString::fromUtf8(type), QString::fromUtf8(no)});
    };
    // A staged hire holds its temporary number as well, so it appears in the holding table with 录用
    // instead of 员工.
    staged("员工录用", "LS-000001");
    // Two waiting changes for one employee, which the rules no longer allow. The first must stay
    // undecided and the later one be closed.
    const qint64 pending = staged("档案信息修改", "E3");
    const qint64 later = staged("档案信息修改", "E3");
    // The category name ends in a blank; the upgrade trims it and records that as a change.
    older().exec(QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('K1', '派遣工 ')"));

    applySchema(older());

    QStringList formals;
    // Null formal numbers are written as "-". E1 and E4 lost theirs; E5 keeps his because it is
    // his own staff number and so doubles nobody's.
    for (Query r(older(), QStringLiteral("SELECT 工号, 正式工号 FROM 员工档案 ORDER BY 工号")); r.next();)
        formals << r.str(0) + "=" + (r.isNull(1) ? QStringLiteral("-") : r.str(1));
    EXPECT_EQ(formals, (QStringList{"E1=-", "E3=F3", "E4=-", "E5=E5", "F1=-"}));
    QStringList held;
    for (Query r(older(), QStringLiteral("SELECT 编号, 持有, 工号 FROM 员工编号占用 ORDER BY 编号"));
         r.next();)
        held << r.str(0) + "/" + r.str(1) + "/" + r.str(2);
    // Seven numbers: five staff numbers, the formal number F3 that leads to E3, and the staged
    // hire. E5 appears once although it is both his staff and his formal number, and F1 belongs to
    // the person who bears it as staff number.
    EXPECT_EQ(held, (QStringList{"E1/员工/E1", "E3/员工/E3", "E4/员工/E4", "E5/员工/E5", "F1/员工/F1",
                                 "F3/员工/E3", "LS-000001/录用/LS-000001"}));
    // The four changes made: the formal numbers of E1 and E4 cleared, the second waiting change
    // closed and the category name trimmed.
    EXPECT_EQ(older().scalar(QStringLiteral("SELECT COUNT(*) FROM 人事数据调整记录")).toInt(), 4);
    EXPECT_TRUE(
        older().scalar(QStringLiteral("SELECT 审批日期 FROM 员工档案Temp WHERE ID = ?"), {pending}).isNull());
    // The later change is closed with result 0, not approved; an approval would be 1.
    EXPECT_EQ(
        older().scalar(QStringLiteral("SELECT 审批结果 FROM 员工档案Temp WHERE ID = ?"), {later}).toInt(), 0);
    EXPECT_EQ(
        older().scalar(QStringLiteral("SELECT 类别名称 FROM 员工类别 WHERE 类别编号 = 'K1'")).toString(),
        "派遣工");
    // The schema keeps them single from now on.
    EXPECT_THROW(staged("档案信息修改", "E3"), DbError);
    EXPECT_THROW(older().exec(QStringLiteral("INSERT INTO 员工编号占用 (编号, 持有) VALUES ('F3', '员工')")),
                 DbError);
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

// One person is employed once, however his identity number is typed.
class OnePerson : public EmployeeRecordTest
{
protected:
    // Saves an unplaced person with an empty card, so that neither post nor card can be the reason
    // for a refusal and just the identity number is on trial. Takes the connection as an argument
    // because the test with two clerks uses two of them.
    NewRecordResult saveAs(Db& d, const QString& number, const QString& idNumber)
    {
        NewRecord n;
        n.values = filled();
        n.values.insert(QStringLiteral("txtID"), idNumber);
        n.values.insert(QStringLiteral("txtCard"), QString());
        n.staffNumber = number;
        n.unplaced = true;
        n.operatorNo = QStringLiteral("OP1");
        return saveNewRecord(d, n);
    }
    // Loads the record right before changing it, so the stamp is current on the given connection
    // and a refusal speaks of the identity number.
    RecordChangeResult changeId(Db& d, qint64 id, const QString& idNumber)
    {
        LoadedRecord loaded = loadRecord(d, id, "D1 生产部");
        loaded.values.insert(QStringLiteral("txtID"), idNumber);
        return saveRecordChange(d, {id, loaded.values, loaded.stamp, "OP1"});
    }
    // The form the rules compare by: plain digits, a capital X, no blanks. The tests type variants
    // of this number.
    const QString held = QStringLiteral("11010119800229001X");
};

TEST_F(OnePerson, AnIdentityNumberIsComparedInOneFormByEveryWriter)
{
    ASSERT_EQ(saveAs(db(), "E001", held).refusal, QString());
    const qint64 other = saveAs(db(), "E002", "110101198002290029").id;
    ASSERT_NE(other, 0);
    // The expected message names the holder, with the name as stored, without the blanks typed in
    // filled().
    const QString refusal = identityHeldRefusal({IdentityHolder::Kind::Employed, "E001", "张三"});
    // A number that holds a character showing as nothing is stored by nobody (as a code is not),
    // whatever the document type: a passport's number is not checked for its length.
    const QString invisible = codeInvisibleRefusal(QStringLiteral("证件号码"));
    // The first three variants differ by a small x, full-width characters and blanks inside, and
    // are refused because E001 holds the number. The others contain a character that shows as
    // nothing, or a tab, and get the message about that instead.
    const struct
    {
        QString typed, refusal;
    } cases[] = {
        {QStringLiteral("11010119800229001x"), refusal},
        {QStringLiteral("１１０１０１１９８００２２９００１Ｘ"), refusal},
        {QStringLiteral("110101 19800229 001x"), refusal},
        {QStringLiteral("11010119800229001X\u200B"), invisible},
        {QStringLiteral("\uFEFF11010119800229001X"), invisible},
        {QStringLiteral("1101011980022900\t1X"), invisible},
        {QStringLiteral("11010119800229001X\u034F"), invisible},
        {QStringLiteral("11010119800229001X\uFE0F"), invisible},
    };
    for (const auto& c : cases) {
        // The key of a number with an invisible character still equals the held one. Such a number
        // is turned down for its character, yet a search for its holder finds the right person.
        EXPECT_EQ(identityKey(c.typed), held) << c.typed.toStdString();
        const NewRecordResult r = saveAs(db(), "E003", c.typed);
        EXPECT_EQ(r.refusal, c.refusal) << c.typed.toStdString();
        EXPECT_EQ(r.focus, "txtID");
        EXPECT_EQ(changeId(db(), other, c.typed).refusal, c.refusal) << c.typed.toStdString();
        EXPECT_EQ(identityHolder(db(), c.typed).staffNumber, "E001") << c.typed.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E003'"), 0);
    // Blanks alone give an empty key, the same as no number.
    EXPECT_EQ(identityKey("  "), QString());
    // Stored in its compatibility form, without the blanks around it.
    ASSERT_EQ(changeId(db(), other, QStringLiteral(" １１０１０１１９８００２２９００２９ ")).refusal, QString());
    EXPECT_EQ(cell("SELECT 身份证号码 FROM 员工档案 WHERE ID = ?", {other}).toString(), "110101198002290029");

    // Once he has left, the person may be employed again, under the number as typed then.
    sql("UPDATE 员工档案 SET 离职日期 = ? WHERE 工号 = 'E001'", {QDate(2025, 6, 30)});
    EXPECT_EQ(changeId(db(), other, QStringLiteral("11010119800229001x")).refusal, QString());
    // The number now belongs to E002, who took it over in the line before, so the message has to
    // name him and not the person who left.
    EXPECT_EQ(saveAs(db(), "E003", held).refusal,
              identityHeldRefusal({IdentityHolder::Kind::Employed, "E002", "张三"}));
}

// A leaving dated ahead leaves the person his identity up to his leaving day, his last: a record
// of him that begins by then is refused, one that begins after it is his next employment, and
// the two do not refuse each other's later saves.
TEST_F(OnePerson, ALeaverStandsForHisIdentityUpToHisLeavingDay)
{
    const QDate today = QDate::currentDate();
    // Like saveAs, but with a chosen first day, because whether two records of one person collide
    // depends on when the new one begins.
    const auto saveFrom = [&](const QString& number, const QDate& first) {
        NewRecord n;
        n.values = filled();
        n.values.insert(QStringLiteral("txtID"), held);
        n.values.insert(QStringLiteral("txtCard"), QString());
        n.values.insert(QStringLiteral("txtRZDate"), isoDate(first));
        n.staffNumber = number;
        n.unplaced = true;
        n.operatorNo = QStringLiteral("OP1");
        return saveNewRecord(db(), n);
    };
    const qint64 leaver = saveFrom("E501", QDate(2024, 3, 1)).id;
    ASSERT_NE(leaver, 0);
    {
        Transaction t(db());
        ASSERT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E501"), today.addDays(30), {}, {}}), QString());
        t.commit();
    }
    const QString refusal = identityHeldRefusal({IdentityHolder::Kind::Employed, "E501", "张三"});
    // Both ends of the time he still covers: a start today and a start on his last day, day 30,
    // are refused. Day 31 is the first one free, as the lookup for that day shows.
    EXPECT_EQ(saveFrom("E502", today).refusal, refusal);
    EXPECT_EQ(saveFrom("E502", today.addDays(30)).refusal, refusal);
    EXPECT_EQ(identityHolder(db(), held).staffNumber, "E501");
    EXPECT_EQ(identityHolder(db(), held, 0, today.addDays(31)).staffNumber, QString());

    ASSERT_EQ(saveFrom("E502", today.addDays(31)).refusal, QString());
    // Two records now carry the number. The leaver's ends on day 30 and the other begins on day
    // 31, so saving the first again must not be refused because of the second.
    EXPECT_EQ(changeId(db(), leaver, held).refusal, QString()) << "his own record, up to his last day";
    // From day 31 on the number is E502's, so a start on day 60 is refused in his name and no
    // longer in E501's.
    EXPECT_EQ(saveFrom("E503", today.addDays(60)).refusal,
              identityHeldRefusal({IdentityHolder::Kind::Employed, "E502", "张三"}));
}

// Two clerks typing …001x and …001X on two records at once: one is saved, the other refused.
TEST_F(OnePerson, TwoClerksTypingOneIdentityAtOnceEmployItOnce)
{
    // Both records start with numbers of their own, so that the number typed in the race is new to
    // each.
    const qint64 a = saveAs(db(), "E001", "110101198002290011").id;
    const qint64 b = saveAs(db(), "E002", "110101198002290029").id;
    ASSERT_TRUE(a != 0 && b != 0);
    RecordChangeResult first, second;
    // Each clerk works on the connection handed to his function. An empty text means that both ran
    // as intended; what the rules answered is in first and second.
    EXPECT_EQ(oneAfterTheOther([&](Db& d) { first = changeId(d, a, "11010119800229003x"); },
                               [&](Db& d) { second = changeId(d, b, "11010119800229003X"); }),
              QString());
    EXPECT_EQ(first.refusal, QString());
    // The loser gets the ordinary message naming the winner and not a database error, although he
    // typed the X in the other case.
    EXPECT_EQ(second.refusal, identityHeldRefusal({IdentityHolder::Kind::Employed, "E001", "张三"}));
    // New records the same way.
    NewRecordResult third, fourth;
    EXPECT_EQ(oneAfterTheOther([&](Db& d) { third = saveAs(d, "E003", "11010119800229004x"); },
                               [&](Db& d) { fourth = saveAs(d, "E004", "11010119800229004X"); }),
              QString());
    EXPECT_EQ(third.refusal, QString());
    EXPECT_FALSE(fourth.refusal.isEmpty());
    // Counted in the table as well, since two results that look right could still leave two rows
    // behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 IN ('E003', 'E004')"), 1);
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

class OlderLookAlikes : public OlderDatabaseTest
{
};

// Numbers an older database kept beside their look-alikes are resolved as the rules compare:
// a formal number is cleared, a staff number named, and no number that only looks different
// from one kept can be given.
TEST_F(OlderLookAlikes, LookAlikeNumbersAreResolvedAsTheRulesCompareThem)
{
    // Stops before the numbers are held once, so that look-alikes can still be stored side by
    // side.
    applySchema(older(), schemaFilesBefore(QStringLiteral("05_6_")));
    const auto employee = [&](const QString& no, const QVariant& formal) {
        older().exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 正式工号) VALUES (?, ?, ?)"),
                     {no, no, formal});
    };
    // Two pairs of staff numbers that differ by a trailing blank or a full-width letter, then a
    // formal number resembling the staff number E000008, and last a full-width number with no
    // twin.
    employee("E000002", {});
    employee("E000002 ", {});
    employee("E000005", {});
    employee("Ｅ000005", {});
    employee("E000008", {});
    employee("E000010", QStringLiteral("Ｅ000008"));
    employee("Ｅ000009", {});
    applySchema(older());

    // Takes the first two characters of what was done, enough to tell a staff number case from a
    // formal number one.
    QStringList named;
    for (Query r(older(), QStringLiteral("SELECT 编号, 处理 FROM 人事数据调整记录 ORDER BY 编号")); r.next();)
        named << r.str(0) + QLatin1Char(' ') + r.str(1).left(2);
    // The first entry has two blanks because its number itself ends in one. Ｅ000009 is not named:
    // it resembles no other number here.
    EXPECT_EQ(named, (QStringList{"E000002  工号", "Ｅ000005 工号", "Ｅ000008 正式"}));
    // A formal number can be cleared without losing the person, so it is; a staff number is what
    // his records are kept under and is therefore just named.
    EXPECT_TRUE(
        older().scalar(QStringLiteral("SELECT 正式工号 FROM 员工档案 WHERE 工号 = 'E000010'")).isNull());
    Transaction t(older());
    // The return value 0 means the number was not given. The plain E000009 is refused because of
    // its full-width twin, while E000011 resembles nobody's and gets a row.
    EXPECT_EQ(insertNumberedRecord(older(), QStringLiteral("E000009"), {}, {}), 0) << "Ｅ000009's";
    EXPECT_NE(insertNumberedRecord(older(), QStringLiteral("E000011"), {}, {}), 0);
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

class OlderIdentities : public OlderDatabaseTest
{
};

// People an older database employed or staged under one identity number (as its SQL can compare
// it) are held once, the first employed; the others are named for the clerk.
TEST_F(OlderIdentities, OnePersonEmployedTwiceIsHeldOnceAndNamed)
{
    offerIdentitiesToSchema(); // as the program does at start
    applySchema(older(), schemaFilesBefore(QStringLiteral("05_7_")));
    // Returns the row id, needed because the holding names its record by id.
    const auto employee = [&](const char* no, const char* id, const QVariant& left) {
        return older().insertReturningId(
            QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 身份证号码, 离职日期) VALUES (?, '某', ?, ?)"),
            {QString::fromLatin1(no), QString::fromLatin1(id), left});
    };
    // The small x here and the leading blank of E2 are differences the upgrade must see through,
    // and E1 wins as the first one employed.
    const qint64 first = employee("E1", "11010119800229001x", {});
    employee("E2", " 11010119800229001X", {});
    employee("E3", "11010119800229001X", QDate(2020, 1, 1)); // has left: holds nothing
    older().exec(QStringLiteral("INSERT INTO 员工档案Temp (类型, 工号, 姓名, 身份证号码) VALUES ('员工录用', 'LS-1', '某', ?)"),
                 {QStringLiteral("110101198002290011")});
    // This staged hire has E1's number. An employed person goes before a staged one, so the hire
    // holds nothing and is named.
    older().exec(QStringLiteral("INSERT INTO 员工档案Temp (类型, 工号, 姓名, 身份证号码) VALUES ('员工录用', 'LS-2', '某', ?)"),
                 {QStringLiteral("11010119800229001x")});
    applySchema(older());

    // Writes number, kind of holder and record id as one text, so that a number held by the wrong
    // record would show as well.
    QStringList held;
    for (Query r(older(), QStringLiteral("SELECT 号码, 持有, 持有ID FROM 身份证号码占用 ORDER BY 号码")); r.next();)
        held << r.str(0) + QLatin1Char('/') + r.str(1) + QLatin1Char('/') + QString::number(r.value(2).toLongLong());
    // Stops the test here if the count is off, because the two entries are then read by index.
    ASSERT_EQ(held.size(), 2);
    EXPECT_TRUE(held[0].startsWith("110101198002290011/录用/"));
    EXPECT_EQ(held[1], QStringLiteral("11010119800229001X/员工/%1").arg(first));
    QStringList named;
    for (Query r(older(), QStringLiteral("SELECT 所在表, 编号 FROM 人事数据调整记录 ORDER BY ID")); r.next();)
        named << r.str(0) + QLatin1Char(' ') + r.str(1);
    // Read in the order they were written: the employee first, then the staged hire. E3 is not
    // among them, because he has left and claims nothing.
    EXPECT_EQ(named, (QStringList{"员工档案 E2", "员工档案Temp LS-2"}));
    EXPECT_EQ(identityHolder(older(), "11010119800229001x").staffNumber, "E1");
}

// Numbers the first upgrade compared only as its SQL could write them (full-width digits, a
// full-width X, a zero-width space, a tab) are compared in the rules' one form: a person employed
// on two records is held once and the second named, and the number stays his while either record
// stands for it. One whose leaving is dated ahead still holds his.
TEST_F(OlderIdentities, LookAlikeNumbersOfOnePersonAreHeldOnceAndNamedInTheRulesForm)
{
    offerIdentitiesToSchema(); // as the program does at start
    applySchema(older(), schemaFilesBefore(QStringLiteral("05_7_")));
    const QDate today = QDate::currentDate();
    // Each person has the holder expected for his number. The first eight form four pairs, each
    // with the plain form first and a look-alike second; E9 stands alone with a leaving 30 days
    // ahead.
    const struct
    {
        const char *no, *holder;
        QString id;
        QDate left;
    } people[] = {
        {"E1", "E1", QStringLiteral("11010119800229001X"), {}},
        {"E2", "E1", QStringLiteral("１１０１０１１９８００２２９００１Ｘ"), {}},
        {"E3", "E3", QStringLiteral("11010119800229002X"), {}},
        {"E4", "E3", QStringLiteral("11010119800229002Ｘ"), {}},
        {"E5", "E5", QStringLiteral("11010119800229003X"), {}},
        {"E6", "E5", QStringLiteral("11010119800229003X\u200B"), {}},
        {"E7", "E7", QStringLiteral("11010119800229004X"), {}},
        {"E8", "E7", QStringLiteral("1101011980022900\t4X"), {}},
        {"E9", "E9", QStringLiteral("110101198002290051"), today.addDays(30)},
    };
    // A person without a leaving day gets Null explicitly, since his date in the table above is an
    // invalid one.
    for (const auto& p : people)
        older().exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 身份证号码, 离职日期) VALUES (?, '某', ?, ?)"),
                     {QString::fromLatin1(p.no), p.id, p.left.isValid() ? QVariant(p.left) : QVariant()});
    applySchema(older());

    QStringList named;
    for (Query r(older(), QStringLiteral("SELECT 编号 FROM 人事数据调整记录 WHERE 所在表 = '员工档案' ORDER BY 编号"));
         r.next();)
        named << r.str(0);
    EXPECT_EQ(named, (QStringList{"E2", "E4", "E6", "E8"}));
    // Nine people but five numbers: one for each of the four pairs and one for E9, who still holds
    // his.
    EXPECT_EQ(older().scalar(QStringLiteral("SELECT COUNT(*) FROM 身份证号码占用")).toInt(), 5);
    // Searches with the number as each person typed it, so the look-alike of a pair has to lead to
    // the first of the two.
    for (const auto& p : people)
        EXPECT_EQ(identityHolder(older(), p.id).staffNumber, QString::fromLatin1(p.holder)) << p.no;

    // The first gone, the number is still the second's: a new record under it is refused.
    ASSERT_EQ(organisation::recordLeaving(older(), {QStringLiteral("E1"), today.addDays(-1), {}, {}}), QString());
    EXPECT_EQ(identityHolder(older(), "11010119800229001x").staffNumber, "E2");
    Transaction t(older());
    // Writes the numbered row first because the identity is held by record id; holdIdentity then
    // refuses and names E2, not the E1 who left.
    const qint64 again = insertNumberedRecord(older(), QStringLiteral("E10"), {QStringLiteral("姓名")}, {QStringLiteral("某")});
    EXPECT_EQ(holdIdentity(older(), {IdentityHolder::Kind::Employed, again, QStringLiteral("11010119800229001X")}),
              identityHeldRefusal({IdentityHolder::Kind::Employed, "E2", "某"}));
}

// The detail view lists every contract of the person, whatever its state, by start date, each
// with its dates as stored and its type; another person's contracts stay out.
TEST_F(EmployeeRecordRules, TheDetailViewListsThePersonsContractsByTheirStart)
{
    saved("E001");
    // Derives the other dates from the start: the end two years later less a day, the signing ten
    // days before. A start on 2024-01-01 gives 2025-12-31 and 2023-12-22.
    const auto contract = [&](const char* number, const char* staffNo, QDate start, QDate probationEnd) {
        return organisation::insertContract(db(), number, staffNo,
                                            {start,
                                             start.addYears(2).addDays(-1),
                                             {},
                                             probationEnd,
                                             start.addDays(-10),
                                             QStringLiteral("固定期限"),
                                             {}},
                                            "OP1");
    };
    // The later contract is inserted first, so a list in order of insertion would come out the
    // wrong way round.
    const qint64 later = contract("HT-2", "E001", {2026, 1, 1}, {});
    contract("HT-1", "E001", {2024, 1, 1}, {2024, 3, 31});
    contract("HT-X", "E002", {2025, 1, 1}, {});
    // A stopped contract stays on the list, with its planned end unchanged and the day it was
    // stopped in a column of its own.
    organisation::stopContract(db(), later, {2026, 6, 30}, QStringLiteral("辞职"));

    const EmployeeDetail d = loadEmployeeDetail(db(), "E001");
    // Page 6 holds the contracts. Two rows are expected, since HT-X belongs to E002; ASSERT
    // protects the access by index below.
    ASSERT_EQ(d.pages[6].size(), 2u);
    EXPECT_EQ(d.pages[6][0], (QStringList{"HT-1", "2024-01-01", "2025-12-31", "", "2024-03-31", "2023-12-22",
                                          "", "固定期限"}));
    EXPECT_EQ(d.pages[6][1], (QStringList{"HT-2", "2026-01-01", "2027-12-31", "", "", "2025-12-22",
                                          "2026-06-30", "固定期限"}));
}

} // namespace
} // namespace qt_test
