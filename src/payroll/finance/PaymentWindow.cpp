#include "payroll/finance/PaymentRules.h"
