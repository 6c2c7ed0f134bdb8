#pragma once
#include "ui/MdiChild.h"
namespace q {
class frm工资项目对应财务科目设置 : public MdiChild
{
public:
    frm工资项目对应财务科目设置();
};
} // namespace q
