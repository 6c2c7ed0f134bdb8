// Pay settings edited from a row another user deleted before the editor stamped it: the stamp
// found no row, and the change is refused as deleted instead of touching nothing and reporting
// success.

#include "PayrollFixture.h"

#include "payroll/items/AttendanceMappingRules.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/TaxSettingsRules.h"

#include <functional>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// One test seeds a tax bracket, an attendance mapping, a pay item and its pay category, then
// drives a table of cases over them. Each case deletes its row through the other user's
// connection, takes this user's stamp, and passes that stamp to the matching change function. One
// loop serves the four settings, so they must all give the same refusal.
class DeletedRowEdits : public PayrollTest
{
};

} // namespace

TEST_F(DeletedRowEdits, APaySettingGoneBeforeItWasStampedIsNotChanged)
{
    ASSERT_EQ(addPayCategory(db(), {"C1", "基本工资", "", false}), QString());
    ASSERT_EQ(addPayItem(db(), {"I1", "C1", "岗位工资"}), QString());
    const qint64 bracket =
        addTaxBracket(db(), TaxGroup::Residents,
                      {0, *Money::parse(u"0"), *Money::parse(u"1500"), *Decimal::parse(u"3"), {}});
    qint64 mapping = 0;
    ASSERT_EQ(addAttendanceMapping(db(), {0, "S1", "I1", "0000", "[0000]*10", "分"}, &mapping), QString());
    struct Case
    {
        const char* what;
        const char* deleteByOther; // of the row, before this user stamps it
        // Copied when the table is built, so the IDs of the bracket and the mapping must be set
        // before it.
        QVariant key;
        // Held as a function so that the stamp is taken in the loop, after the delete; a stamp
        // stored here would still find the row.
        std::function<RowStamp()> stamp;
        std::function<QString(const RowStamp&)> change;
    } cases[] = {
        {"tax bracket", "DELETE FROM 所得税设置 WHERE ID = ?", bracket,
         [&] { return stampTaxBracket(db(), bracket); },
         [&](const RowStamp& s) {
             // A real edit of the seeded bracket: its upper bound goes from 1500 to 2000 and its
             // rate from 3 to 5.
             return changeTaxBracket(
                 db(), {bracket, *Money::parse(u"0"), *Money::parse(u"2000"), *Decimal::parse(u"5"), {}}, s);
         }},
        {"attendance mapping", "DELETE FROM 工资项目对应考勤项目 WHERE ID = ?", mapping,
         [&] { return stampAttendanceMapping(db(), mapping); },
         [&](const RowStamp& s) {
             return changeAttendanceMapping(db(), {mapping, "S1", "I1", "0000", "[0000]*20", "元"}, s);
         }},
        {"pay item", "DELETE FROM 工资项目 WHERE 项目编号 = ?", "I1",
         [&] { return stampPayItem(db(), "I1"); },
         [&](const RowStamp& s) {
             return changePayItem(db(), {"I1", "C1", "我改"}, s);
         }},
        {"pay category", "DELETE FROM 工资分类 WHERE 分类编号 = ?", "C1",
         [&] { return stampPayCategory(db(), "C1"); },
         [&](const RowStamp& s) {
             return changePayCategory(db(), {"C1", "我改", "", true}, s);
         }},
    };
    // The order matters to the data: the mapping names I1 and I1 names C1, so each row goes before
    // the one it refers to.
    for (const Case& c : cases) {
        otherUser().exec(QString::fromUtf8(c.deleteByOther), {c.key});
        EXPECT_EQ(c.change(c.stamp()), kRowDeletedByOtherUser) << c.what;
    }
}
