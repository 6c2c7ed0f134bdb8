// The contract register's rules: the status of a contract from its columns, the checks and
// writes of the register, the attachments and the desk's inbox; every write reads the
// contract's state again with its row locked.

#include "ContractFixture.h"

#include "core/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qt_test;
using namespace q::workflow::contracts;

namespace {

// Checks the contract rules against a real database, without windows. The first test is a plain
// table that turns progress flags into status texts. The others use a fixture that makes contracts
// in a wanted state, call one rule, and compare the refusal text or the row read back; an empty
// text means success. Changes to terms also need a stamp taken when the contract was read. The
// last two tests run the same writes from two connections at once and count the outcomes.
TEST(ContractStatusRule, TheFirstTestThatHoldsDecides)
{
    const struct
    {
        // The flags stand in this order: submitted, returned, circulation ended, passed, stopped.
        // For {true, false, true, false, true} the circulation ended without a pass, so the result
        // is "审批未通过" although the stop flag is set.
        ContractProgress p;
        const char* list;
        // Differs from the list text only for a returned contract, where the reason is appended.
        const char* label;
    } cases[] = {
        {{false, false, false, false, false}, "未提交", "未提交"},
        {{false, true, true, true, true}, "未提交", "未提交"}, // nothing counts before submission
        {{true, true, false, false, false}, "退回修改", "审批退回  原因：补条款"},
        {{true, false, false, false, false}, "审批中", "审批中"},
        {{true, false, true, true, false}, "履行中", "履行中"},
        {{true, false, true, true, true}, "已结束履行", "已结束履行"},
        {{true, false, true, false, false}, "审批未通过", "审批未通过"}, // 通过 Null or 0
        {{true, false, true, false, true}, "审批未通过", "审批未通过"},
    };
    for (const auto& c : cases) {
        const ContractStatus s = contractStatus(c.p);
        EXPECT_EQ(statusText(s).toStdString(), c.list);
        // The same reason goes to every status, which also shows that the others leave it out.
        EXPECT_EQ(statusLabel(s, "补条款").toStdString(), c.label);
    }
    // With no reason given the prefix still appears, with nothing after it.
    EXPECT_EQ(statusLabel(ContractStatus::Returned, {}), "审批退回  原因：");
}

class ContractRules : public ContractTest
{
protected:
    // A form that passes every check, so a test can spoil one box and know what caused the
    // refusal. The dates mix dashes and a slash form, and both are accepted; the probation start
    // is left empty, which is allowed.
    ContractForm form(const QString& number = QStringLiteral("HT-9"))
    {
        return {number, "E5", "2026-01-01", "2028-12-31", "", "2026-03-31", "2025/12/20", "固定期限", "条款"};
    }
    // Each test gets its own folder, removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The QFile
    // closes on return, so the bytes are on disk before a rule reads the path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(ContractRules, TheRegisterChecksItsBoxesInOrder)
{
    const struct
    {
        // Spoils one box of a fresh valid form, so the cases do not affect each other.
        void (*change)(ContractForm&);
        QString refusal;
        // The box the refusal points to, or -1 when it names none.
        int box;
    } cases[] = {
        {[](ContractForm& f) { f.number = "  "; }, kNumberMissing, 0},
        {[](ContractForm& f) { f.end.clear(); }, kDatesMissing, -1},
        {[](ContractForm& f) { f.signedOn = "2018-02-30"; }, kDatesMalformed, -1},
        {[](ContractForm& f) { f.probationStart = "明天"; }, kProbationStartMalformed, -1},
        {[](ContractForm& f) { f.probationEnd = "2026-13-01"; }, kProbationEndMalformed, -1},
        {[](ContractForm& f) { f.type.clear(); }, kTypeMissing, 10},
        {[](ContractForm& f) { f.end = "2020-01-01"; }, QString(), -1}, // the order of dates is free
    };
    for (const auto& c : cases) {
        ContractForm f = form();
        c.change(f);
        // A number of blanks counts as missing. "2018-02-30" has the right shape but is no real
        // day, so it is refused as malformed.
        const FormRefusal r = checkContractForm(f);
        EXPECT_EQ(r.text, c.refusal);
        EXPECT_EQ(r.box, c.box) << c.refusal.toStdString();
    }
}

TEST_F(ContractRules, ANewContractIsSavedUnsubmittedAndItsNumberIsUniqueOverAllEmployees)
{
    // Belongs to E6 while the form is for E5, so the refusal below proves that numbers are
    // compared across employees.
    contract("HT-1", "new", "E6");
    qint64 id = 0;
    // The blanks are trimmed before the comparison; otherwise " HT-1 " would pass as a new number.
    EXPECT_EQ(addContract(db(), form(" HT-1 "), "E0").text, kNumberTaken);
    ASSERT_TRUE(addContract(db(), form(" HT-9 "), "E0", &id).ok());
    const auto c = readContract(db(), id);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->number, "HT-9");
    EXPECT_EQ(c->signedOn, QDate(2025, 12, 20));
    EXPECT_FALSE(c->probationStart.isValid()); // empty box: Null
    EXPECT_EQ(c->probationEnd, QDate(2026, 3, 31));
    EXPECT_EQ(statusOf(id), "未提交");
    EXPECT_EQ(value("SELECT CzyDH FROM 员工合同信息 WHERE ID = ?", {id}).toString(), "E0");
}

TEST_F(ContractRules, TermsChangeOnlyBeforeSubmissionOrAfterAReturnAndNeverOverAnotherUsersChange)
{
    const qint64 id = contract("HT-1");
    ContractForm f = form("HT-1");
    f.number = "HT-OTHER"; // the number is never written: the row is addressed by its ID
    // The stamp is taken right before the change, so nothing has changed in between and the save
    // goes through.
    ASSERT_TRUE(changeContract(db(), id, f, "E0", stampContract(db(), id)).ok());
    EXPECT_EQ(readContract(db(), id)->number, "HT-1");
    EXPECT_EQ(readContract(db(), id)->terms, "条款");

    // Stands for the moment the register loaded the contract. The other clerk saves after it, so
    // this stamp is out of date when it is used.
    const auto loaded = stampContract(db(), id);
    otherClerkChangesTerms(id, "另一位用户的条款");
    EXPECT_EQ(changeContract(db(), id, form("HT-1"), "E0", loaded).text, q::kRowChangedByOtherUser);
    EXPECT_EQ(readContract(db(), id)->terms, "另一位用户的条款");

    // Each contract gets a fresh stamp, so the refusal can only come from its state.
    for (const char* state : {"pending", "running", "failed"}) {
        const qint64 other = contract(QStringLiteral("HT-%1").arg(state), state);
        EXPECT_EQ(changeContract(db(), other, form(), "E0", stampContract(db(), other)).text, kNotEditable)
            << state;
    }
    const qint64 returned = contract("HT-R", "returned");
    EXPECT_TRUE(changeContract(db(), returned, form(), "E0", stampContract(db(), returned)).ok());
}

TEST_F(ContractRules, OnlyARunningContractIsTerminated)
{
    const qint64 running = contract("HT-1", "running");
    // February has no 30th, so the date is refused even though a reason is given. Neither this
    // refusal nor the next changes the contract, which is why the third call still finds it
    // running.
    EXPECT_EQ(terminateContract(db(), running, "2026-02-30", "辞职").text, kStopDateBad);
    EXPECT_EQ(terminateContract(db(), running, "2026-02-28", "").text, kStopReasonMissing);
    EXPECT_TRUE(terminateContract(db(), running, "2026-02-28", "辞职").ok());
    EXPECT_EQ(statusOf(running), "已结束履行");
    // A second termination is refused and leaves the first reason in place.
    EXPECT_EQ(terminateContract(db(), running, "2026-03-01", "再次").text, kNotRunning);
    EXPECT_EQ(readContract(db(), running)->stopReason, "辞职");
    EXPECT_EQ(terminateContract(db(), contract("HT-2", "pending"), "2026-02-28", "辞职").text, kNotRunning);
}

TEST_F(ContractRules, TheRegisterSelectsTheLastRunningContractAndWarnsOfSeveral)
{
    // HT-B is created before HT-A yet starts a year later, so creation order does not decide which
    // is selected. HT-C starts last of all but is pending, and is passed over.
    contract("HT-B", "running", "E5", {2018, 1, 1});
    contract("HT-A", "running", "E5", {2017, 1, 1});
    contract("HT-C", "pending", "E5", {2019, 1, 1});
    const auto list = contractsOf(db(), "E5");
    ASSERT_EQ(list.size(), 3u);
    int running = 0;
    // The index comes back as the result, and the number of running contracts through the pointer:
    // 2 here, which the warning then quotes.
    EXPECT_EQ(list.at(currentContractIndex(list, &running)).number, "HT-B");
    EXPECT_EQ(running, 2);
    EXPECT_EQ(severalRunningWarning(running), "提醒：同时存在 2 履行中合同，请核对");
}

TEST_F(ContractRules, AttachmentsKeepTheirNameWithoutEitherKindOfFolderAndOpenFromAPrivateCopy)
{
    const qint64 id = contract("HT-1");
    const QString path = file("劳动合同.docx", "PK-contract-bytes");
    // A name as chosen on Windows, kept from the database: both separators cut the folder.
    for (const QString& stored :
         {QStringLiteral("D:\\文档\\劳动合同.docx"), QStringLiteral("/tmp/劳动合同.docx")})
        EXPECT_EQ(q::fileNameOf(stored), "劳动合同.docx");
    ASSERT_EQ(addContractAttachment(db(), id, path, kDocumentKind), QString());
    ASSERT_EQ(addContractAttachment(db(), id, path, kDocumentKind), QString()); // same name again
    // Gives the newer of the two rows a stored name that climbs out of its folder, written with
    // Windows separators.
    sql("UPDATE 员工合同信息附件 SET 名称 = ? WHERE ID = (SELECT MAX(ID) FROM 员工合同信息附件)",
        {QStringLiteral("..\\..\\evil.sh")});
    const auto list = contractAttachmentsOf(db(), id);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "劳动合同.docx");
    EXPECT_EQ(list[0].kind, "文件");

    QStringList copies;
    for (const auto& a : list) {
        // The copy is made from the bytes in the database. It must be readable by its owner only,
        // not executable, and outside the program's own folder.
        const QString copy = privateCopyOfContractAttachment(db(), a.id);
        ASSERT_FALSE(copy.isEmpty());
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("PK-contract-bytes"));
        EXPECT_FALSE(f.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        EXPECT_FALSE(f.permissions() & (QFile::ReadOther | QFile::ReadGroup));
        EXPECT_FALSE(copy.startsWith(QCoreApplication::applicationDirPath()));
        copies << copy;
    }
    EXPECT_EQ(QFileInfo(copies[1]).fileName(), "evil.sh"); // never a way out of its folder
    // Each copy has a folder of its own, so two attachments with the same name cannot overwrite
    // each other.
    EXPECT_NE(QFileInfo(copies[0]).absolutePath(), QFileInfo(copies[1]).absolutePath());
    // An unknown ID gives an empty path rather than a failure.
    EXPECT_TRUE(privateCopyOfContractAttachment(db(), 999999).isEmpty());

    ASSERT_EQ(deleteContractAttachment(db(), id, list[0].id), QString());
    EXPECT_EQ(contractAttachmentsOf(db(), id).size(), 1u);
}

TEST_F(ContractRules, AttachmentsHaveTheCommonSizeLimitAndChangeOnlyWhileTheContractMayBeEdited)
{
    const qint64 id = contract("HT-1");
    // The last argument is the limit in bytes. 11 bytes against 10 is refused, while exactly 10
    // bytes is accepted further down.
    EXPECT_EQ(addContractAttachment(db(), id, file("big.pdf", QByteArray(11, 'x')), kDocumentKind, 10),
              q::attachmentTooLarge(11, 10));
    // An empty file gets the same refusal as a missing one.
    EXPECT_EQ(addContractAttachment(db(), id, file("empty.pdf", {}), kDocumentKind), q::kUnreadableFile);
    EXPECT_EQ(addContractAttachment(db(), id, dir.filePath("none.pdf"), kDocumentKind), q::kUnreadableFile);
    // Without an explicit limit the setting applies, counted in megabytes: 1 means 1048576 bytes,
    // and the file is one byte larger.
    q::Settings::set(q::kAttachmentSection, q::kAttachmentMaxMbKey, "1");
    EXPECT_EQ(addContractAttachment(db(), id, file("mb.jpg", QByteArray(1024 * 1024 + 1, 'x')), kPictureKind),
              q::attachmentTooLarge(1024 * 1024 + 1, 1024 * 1024));
    // The setting outlives the call, so it is removed here to keep it from reaching later checks.
    q::Settings::remove(q::kAttachmentSection, q::kAttachmentMaxMbKey);
    EXPECT_EQ(addContractAttachment(db(), id, file("fits.jpg", QByteArray(10, 'x')), kPictureKind, 10),
              QString());
    // Of the five attempts only the last was stored, so a refusal leaves no row behind.
    EXPECT_EQ(contractAttachmentsOf(db(), id).size(), 1u);

    const qint64 returned = contract("HT-R", "returned");
    EXPECT_EQ(addContractAttachment(db(), returned, file("a.pdf", "a"), kDocumentKind), QString());
    const qint64 pending = contract("HT-P", "pending");
    EXPECT_EQ(addContractAttachment(db(), pending, file("a.pdf", "a"), kDocumentKind), kAttachmentsClosed);
    // Inserted directly because the rule has just refused to add to a pending contract, and the
    // deletion check needs an existing row.
    sql("INSERT INTO 员工合同信息附件 (合同ID, 名称, 附件, 类别) VALUES (?, 'x.pdf', ?, '文件')",
        {pending, QByteArray("x")});
    const qint64 kept = value("SELECT MAX(ID) FROM 员工合同信息附件").toLongLong();
    EXPECT_EQ(deleteContractAttachment(db(), pending, kept), kAttachmentsClosed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息附件 WHERE 合同ID = ?", {pending}), 1);
}

TEST_F(ContractRules, TheInboxListsEachPendingContractOnceUntilItIsReturnedOrEnded)
{
    const qint64 a = contract("HT-A", "pending");
    const qint64 b = contract("HT-B", "returned");
    const qint64 c = contract("HT-C", "failed");
    // HT-A gets two rows at the same post but must be listed once. HT-B and HT-C have a row there
    // too, and are left out because one is returned and the other ended.
    for (const qint64 id : {a, a, b, c}) // a path naming A1 twice
        sql("INSERT INTO 员工合同审批情况 (合同ID, 环节序号, 部门代号, 岗位代号) VALUES (?, 0, 'D2', 'A1')",
            {id});
    const auto inbox = contractInbox(db(), "D2", "A1");
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0].id, a);
    EXPECT_EQ(inbox[0].employeeName, "员工E5");
    // No row names A2, so its inbox is empty although a contract is pending.
    EXPECT_TRUE(contractInbox(db(), "D2", "A2").empty());

    // The sheet joins the contract with the employee's category and department name, which the
    // contract form does not carry.
    const auto sheet = readContractSheet(db(), a);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->contract.number, "HT-A");
    EXPECT_EQ(sheet->category, "正式工");
    EXPECT_EQ(sheet->deptName, "办公室");
}

TEST_F(ContractRules, TwoClerksSavingTheSameNumbersAtOnceGetEachNumberOnce)
{
    constexpr int kNumbers = 20;
    // Atomic because both users count at the same time.
    std::atomic<int> saved{0}, taken{0};
    QString failure;
    // The work must use the connection it is handed. Using db() would put both users on the test's
    // own connection, and they would not compete.
    twoUsers(
        [&](int, q::Db& on) {
            for (int i = 0; i < kNumbers; ++i) {
                // Both users try the same 20 numbers, which makes 40 attempts: 20 saved and 20
                // refused as taken. Any other refusal is counted in neither total, so the sums
                // below would fall short.
                const FormRefusal r = addContract(on, form(QStringLiteral("HT-%1").arg(i)), "E0");
                if (r.ok())
                    ++saved;
                else if (r.text == kNumberTaken)
                    ++taken;
            }
        },
        failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(saved, kNumbers);
    EXPECT_EQ(taken, kNumbers);
    // Counts the rows themselves, so a duplicate would show even if both totals were right.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息"), kNumbers);
}

TEST_F(ContractRules, TwoClerksTerminatingTheSameContractsAtOnceEndEachOnce)
{
    constexpr int kContracts = 20;
    std::vector<qint64> ids;
    // All contracts are running and committed before the two users start, so both see the same 20.
    for (int i = 0; i < kContracts; ++i)
        ids.push_back(contract(QStringLiteral("HT-%1").arg(i), "running"));
    std::atomic<int> ended{0}, refused{0};
    QString failure;
    twoUsers(
        [&](int who, q::Db& on) {
            for (const qint64 id : ids) {
                // Both users go through the IDs in the same order, so they meet on the same rows.
                // Whoever comes second must find the contract already stopped and get kNotRunning,
                // not write his own reason over the first.
                const FormRefusal r = terminateContract(on, id, "2026-03-01", who ? "甲" : "乙");
                if (r.ok())
                    ++ended;
                else if (r.text == kNotRunning)
                    ++refused;
            }
        },
        failure);
    // Database errors, such as a deadlock between the two, are collected here and must not occur.
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(ended, kContracts);
    EXPECT_EQ(refused, kContracts);
}

} // namespace
