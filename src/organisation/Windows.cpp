/*
 * Hands the window registry one factory for each of five windows, keyed by window id.
 */
#include "organisation/Windows.h"

#include "organisation/DepartmentCategoryWindow.h"
#include "organisation/DepartmentWindow.h"
#include "organisation/PostCategoryWindow.h"
#include "organisation/PostEnquiryWindow.h"
#include "organisation/PostRegisterWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q::organisation {

void registerOrganisationWindows()
{
    // Each lambda creates a fresh window whenever it is called and returns the bare pointer, so
    // ownership passes to whoever calls the factory.
    WindowRegistry::instance().add(ids::frm部门设置, [] { return new frm部门设置; });
    WindowRegistry::instance().add(ids::frm部门类别, [] { return new frm部门类别; });
    WindowRegistry::instance().add(ids::frm部门岗位设置, [] { return new frm部门岗位设置; });
    WindowRegistry::instance().add(ids::frm岗位设置, [] { return new frm岗位设置; });
    WindowRegistry::instance().add(ids::frm部门员工岗位, [] { return new frm部门员工岗位; });
}

} // namespace q::organisation
