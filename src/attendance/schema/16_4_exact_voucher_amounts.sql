-- Voucher amounts become exact: four decimal places, and on the embedded database a whole
-- number of ten-thousandths instead of a binary fraction. Stored amounts keep their value.
ALTER TABLE 员工调休单 ADD COLUMN 核销金额_exact {MONEY};
{SQLITE} UPDATE 员工调休单 SET 核销金额_exact = CAST(ROUND(核销金额 * 10000) AS INTEGER) WHERE 核销金额 IS NOT NULL;
{POSTGRESQL} UPDATE 员工调休单 SET 核销金额_exact = 核销金额;
ALTER TABLE 员工调休单 DROP COLUMN 核销金额;
ALTER TABLE 员工调休单 RENAME COLUMN 核销金额_exact TO 核销金额;
