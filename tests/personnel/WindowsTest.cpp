#include "PersonnelFixture.h"

#include "personnel/Windows.h"
#include "ui/MdiChild.h"

namespace {

class PersonnelWindows : public qt_test::PersonnelTest
{
};

TEST_F(PersonnelWindows, MenuCommandsOpenTheirWindows)
{
    q::registerPersonnelWindows();
    for (const char* name : {"frm人事参数设置", "frm员工类别", "frm工号规则设置", "frm证件类别设置"}) {
        q::MdiChild* w = q::WindowRegistry::instance().show(QString::fromUtf8(name), false);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QString::fromUtf8(name));
        EXPECT_TRUE(w->loaded());
        EXPECT_TRUE(w->unload());
    }
    EXPECT_TRUE(qt_test::messageTexts().isEmpty());
}

} // namespace
