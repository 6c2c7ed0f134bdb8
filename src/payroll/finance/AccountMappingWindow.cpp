#include "payroll/finance/AccountMappingRules.h"
