-- Memberships are always looked up within one attendance type, by the type alone or by the type
-- and the staff number, which the index on both answers. The index on the staff number alone
-- served no lookup, yet every membership added or ended kept it up to date as well.
DROP INDEX ix_员工考勤部门设置_员工;
