-- A sheet takes its punches (读取 = 1) and a rejected sheet releases them again, tens of
-- thousands of rows in one statement. On the server each changed row is a new row version; with
-- room left on its page the new version stays there and the indexes are left alone. The setting
-- applies to pages written from now on.
{POSTGRESQL} ALTER TABLE 考勤机数据 SET (fillfactor = 70);
