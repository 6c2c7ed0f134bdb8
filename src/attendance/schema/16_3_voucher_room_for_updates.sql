-- An approved sheet marks its vouchers audited, thousands of rows in one statement, and a voucher
-- is later voided in place. On the server each changed row is a new row version; with room left
-- on its page the new version stays there and the indexes are left alone. The setting applies
-- to pages written from now on.
{POSTGRESQL} ALTER TABLE 员工调休单 SET (fillfactor = 50);
