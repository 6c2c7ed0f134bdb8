/*
 * Checks the list of attendance clerks kept for a type: how rows are shown, saved, ended and
 * deleted. A stored row keeps the holder's name as it was when written, and loading compares it
 * with the post's present holder, so the shown name can differ from the stored one. The fixture's
 * posts cover the situations that comparison has to tell apart.
 */
#include "AttendanceFixture.h"

#include "attendance/setup/ApprovalStepRules.h"
#include "attendance/setup/ClerkRules.h"

using namespace q;
using namespace q::attendance;
using qt_test::AttendanceTest;

namespace {

class ClerkRulesTest : public AttendanceTest
{
protected:
    // P1 is held by E1, P2 by E2, P3 by nobody, and P4 is an ended post of E1. The rows hang on
    // the type created last.
    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        person("E1", "正式工");
        person("E2", "正式工");
        catPost("P1", "D1", "01", "E1");
        catPost("P2", "D1", "01", "E2");
        catPost("P3", "D1", "01");
        catPost("P4", "D1", "01", "E1", QDate(2024, 1, 1));
        typeId = type("K1", "D1");
    }
    qint64 typeId = 0;
};

} // namespace

TEST_F(ClerkRulesTest, ListShowsHowTheHolderChangedSinceTheRowWasWritten)
{
    clerk(typeId, "P1", "姓名E1");
    clerk(typeId, "P2", "姓名E1");
    clerk(typeId, "P3", "姓名E2");
    clerk(typeId, "P4", "姓名E1");
    clerk(typeId, "GONE", "某人");
    // A second row for P1 that has already ended, so it appears only when ended rows are asked
    // for.
    clerk(typeId, "P1", "姓名E1", QDate(2024, 2, 1));
    struct Expect
    {
        QString post, shown;
    };
    const std::vector<Expect> expected = {
        {"P1 岗位P1", "姓名E1"},
        {"P2 岗位P2", "当前：姓名E2 原：姓名E1"},
        {"P3 岗位P3", "当前无员工 原：姓名E2"},
        {"P4 岗位P4(已终止)", "姓名E1"},
    };
    const auto rows = loadClerks(db(), typeId, false);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].postText(), expected[i].post);
        EXPECT_EQ(rows[i].shownName(), expected[i].shown);
    }
    // Six rows were written, but the one for GONE, a post that was never created, is missing here
    // too.
    EXPECT_EQ(loadClerks(db(), typeId, true).size(), 5u) << "ended rows only on request";
}

TEST_F(ClerkRulesTest, SaveStoresThePlainNameAndRefusesAPostWithoutCode)
{
    ClerkForm f;
    f.typeId = typeId;
    f.postText = "P2 岗位P2";
    f.holderName = "姓名E2";
    f.start = QDate(2024, 4, 1);
    const ClerkResult added = saveClerk(db(), f);
    ASSERT_EQ(added.refusal, QString());

    // The row shown after the holder changed: the editor keeps the stored plain name.
    qt_test::giveHolder(db(), "P2", "E1", QDate(2024, 6, 1));
    const ClerkRow shown = loadClerks(db(), typeId, false).at(0);
    ASSERT_EQ(shown.shownName(), "当前：姓名E1 原：姓名E2");
    ClerkForm edit;
    edit.typeId = typeId;
    edit.id = shown.id;
    // Editing an existing row needs its id together with a stamp taken before the save.
    edit.stamp = stampClerk(db(), shown.id);
    edit.postText = shown.postText();
    // Passing shownName() instead would write the text "当前：… 原：…" into the name column.
    edit.holderName = shown.storedName;
    edit.start = QDate(2024, 5, 1);
    ASSERT_EQ(saveClerk(db(), edit).refusal, QString());
    EXPECT_EQ(value("SELECT 姓名 FROM 考勤人员设置 WHERE ID = ?", {shown.id}).toString(), "姓名E2");

    // A bare "P2" is refused just like an empty text: the post has to come as code, blank and
    // name.
    for (const QString& post : {QString(), QStringLiteral("P2")}) {
        f.postText = post;
        EXPECT_EQ(saveClerk(db(), f).refusal, "请选择考勤员岗位！");
    }
    // The post is valid again, so the refusal can come only from the missing type.
    f.postText = "P2 岗位P2";
    f.typeId = 0;
    EXPECT_EQ(saveClerk(db(), f).refusal, kChooseTypeFirst);
    // Still the one row from the first save: none of the refused forms was stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤人员设置"), 1);
}

TEST_F(ClerkRulesTest, EndingKeepsTheRowAndDeletingRemovesIt)
{
    clerk(typeId, "P1", "姓名E1");
    clerk(typeId, "P2", "姓名E2");
    // The ids are taken before either change, so both calls address the rows as first listed.
    const auto rows = loadClerks(db(), typeId, false);
    endClerk(db(), rows[0].id, QDate(2024, 6, 30));
    deleteClerk(db(), rows[1].id);
    const auto all = loadClerks(db(), typeId, true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].ended, QDate(2024, 6, 30));
    EXPECT_TRUE(loadClerks(db(), typeId, false).empty());
}
