-- Roster rows are changed in place many at a time: a month plan replaced re-times every row of
-- the category, an approval marks and a rejection releases a sheet's days. On the server each
-- changed row is a new row version; with room left on its page the new version stays there and
-- the indexes are left alone, which makes such a change several times cheaper. The setting
-- applies to pages written from now on.
{POSTGRESQL} ALTER TABLE 员工工作时间表 SET (fillfactor = 50);
