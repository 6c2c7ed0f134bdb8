#include "payroll/finance/AccountMappingWindow.h"
#include "ui/WindowIds.h"
namespace q {
frm工资项目对应财务科目设置::frm工资项目对应财务科目设置() : MdiChild(ids::frm工资项目对应财务科目设置) {}
} // namespace q
