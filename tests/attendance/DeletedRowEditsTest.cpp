// Attendance settings edited from a row another user deleted before the editor stamped it: the
// stamp found no row, and the change is refused as deleted instead of touching nothing and
// reporting success.

#include "AttendanceFixture.h"

#include "attendance/items/AttendanceItemRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/items/PeriodRules.h"
#include "attendance/setup/ApprovalStepRules.h"
#include "attendance/setup/ClerkRules.h"

#include <functional>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// Lays down one set of master data that the edits below work on. The rows build on each other: the
// post and the type name department D1, and item A1 names category 01, so D1 and 01 are entered
// before what refers to them.
class DeletedRowEditsTest : public AttendanceTest
{
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        person("E1", "正式工");
        catPost("P1", "D1", "01", "E1");
        typeId = type("K1", "D1");
        addAttendanceCategory(db(), {"01", "加班", {}, false, false});
        addAttendanceItem(db(), {"A1", "平时加班", "小时", "01", {}});
    }
    // Key of type K1, known only once SetUp has run; the approval step and clerk cases read it
    // through the fixture when their lambdas are called.
    qint64 typeId = 0;
};

} // namespace

TEST_F(DeletedRowEditsTest, AChangeOfARowGoneBeforeItWasStampedIsRefusedAsDeleted)
{
    // One kind of setting per row, reduced to the same four steps so that a single loop can drive
    // them all. The key travels as a QVariant because some settings are found by a numeric ID and
    // others by a code or name; each lambda converts it back to what its function takes.
    struct Case
    {
        const char* what;
        std::function<QVariant()> enter;                // the row, as found; its key
        const char* deleteByOther;                      // another user's delete of that key
        std::function<RowStamp(const QVariant&)> stamp; // this user's stamp, taken after
        std::function<QString(const QVariant&, const RowStamp&)> change;
    } cases[] = {
        {"lateness limit", [&] { return QVariant(addLatenessLimit(db(), "迟到", 10).id); },
         "DELETE FROM 迟到早退期限表 WHERE ID = ?",
         [&](const QVariant& id) { return stampLatenessLimit(db(), id.toLongLong()); },
         [&](const QVariant& id, const RowStamp& s) {
             return changeLatenessLimit(db(), id.toLongLong(), "迟到", 5, s).refusal;
         }},
        {"attendance item", [&] { return QVariant("A1"); }, "DELETE FROM 考勤项目 WHERE 考勤项目编号 = ?",
         [&](const QVariant& code) { return stampAttendanceItem(db(), code.toString()); },
         [&](const QVariant&, const RowStamp& s) {
             // The form keeps code A1 and alters only the name, so it still points at the row that
             // was deleted.
             return changeAttendanceItem(db(), {"A1", "我改", "小时", "01", {}}, s).refusal;
         }},
        {"attendance category", [&] { return QVariant("01"); }, "DELETE FROM 考勤类别 WHERE 考勤类别编号 = ?",
         [&](const QVariant& code) { return stampAttendanceCategory(db(), code.toString()); },
         [&](const QVariant&, const RowStamp& s) {
             return changeAttendanceCategory(db(), {"01", "我改", {}, true, false}, s).refusal;
         }},
        {"hour mapping",
         [&] {
             addHourMapping(db(), {"平时加班小时", "A1", ""}, "0001");
             return QVariant("平时加班小时");
         },
         "DELETE FROM 工时项目对应考勤项目设置 WHERE 工时项目名称 = ?",
         [&](const QVariant& name) { return stampHourMapping(db(), name.toString()); },
         [&](const QVariant&, const RowStamp& s) {
             return changeHourMapping(db(), {"平时加班小时", "A1", "我改"}, "0002", s).refusal;
         }},
        {"approval step",
         [&] { return QVariant(addApprovalStep(db(), typeId, "D1 生产部", "P1 岗位P1").id); },
         "DELETE FROM 考勤表审批路径设置 WHERE ID = ?",
         [&](const QVariant& id) { return stampApprovalStep(db(), id.toLongLong()); },
         [&](const QVariant& id, const RowStamp& s) {
             // Department and post are the ones just added, so the edit brings in no new value
             // that could be refused for a reason of its own.
             return changeApprovalStep(db(), s, id.toLongLong(), "D1 生产部", "P1 岗位P1").refusal;
         }},
        {"clerk",
         [&] {
             ClerkForm f;
             f.typeId = typeId;
             f.postText = "P1 岗位P1";
             f.start = QDate(2024, 4, 1);
             return QVariant(saveClerk(db(), f).id);
         },
         "DELETE FROM 考勤人员设置 WHERE ID = ?",
         [&](const QVariant& id) { return stampClerk(db(), id.toLongLong()); },
         [&](const QVariant& id, const RowStamp& s) {
             // saveClerk both adds and changes: the form that entered the clerk carried no id and
             // no stamp, while this one carries both and so stands for an edit of the existing
             // row.
             ClerkForm f;
             f.typeId = typeId;
             f.id = id.toLongLong();
             f.stamp = s;
             f.postText = "P1 岗位P1";
             f.start = QDate(2024, 5, 1);
             return saveClerk(db(), f).refusal;
         }},
    };
    // The rows share one database and run in table order, so what an earlier row deleted, such as
    // item A1 and category 01, is still gone when the later ones run.
    for (const Case& c : cases) {
        const QVariant key = c.enter();
        sql(QString::fromUtf8(c.deleteByOther), {key}); // another user, between finding and stamping
        // The stamp has to be taken after the delete. Taken before it, the stamp would describe a
        // row that still existed, which is a different case from the one tested here.
        const RowStamp gone = c.stamp(key);
        // The exact refusal is compared, so an empty one, meaning the change was reported as done,
        // fails as much as a refusal for another reason. EXPECT lets the remaining settings run
        // after a failure, and the label tells which one failed.
        EXPECT_EQ(c.change(key, gone), kRowDeletedByOtherUser) << c.what;
    }
}
