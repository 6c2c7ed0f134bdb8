-- A sheet's pay items are changed in place after they are written: the final tax marks every
-- taxable item it sums (计税日期), a hundred thousand rows in one statement for a sheet of five
-- thousand people, and a sheet saved again rewrites its amounts. On the server each changed row
-- is a new row version; with room left on its page the new version stays there and the indexes
-- are left alone, which makes such a change several times cheaper. The setting applies to pages
-- written from now on.
{POSTGRESQL} ALTER TABLE 工资单项目明细 SET (fillfactor = 70);
