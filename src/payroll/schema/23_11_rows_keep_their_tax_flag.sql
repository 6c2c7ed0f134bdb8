-- A pay sheet's member row keeps whether his income tax was computed in it (计税) as his
-- membership said when the sheet was made: the final tax, the statements and the sheet read back
-- read the row, never the membership's flag of today, which a later move of the flag changes.
-- Rows stored before take their membership's flag as it stands.
ALTER TABLE 工资单明细 ADD COLUMN 计税 INTEGER NOT NULL DEFAULT 0;
UPDATE 工资单明细 SET 计税 = COALESCE((SELECT c.计税 FROM 工资单类型对应员工 c WHERE c.对应ID = 工资单明细.对应ID), 0);
