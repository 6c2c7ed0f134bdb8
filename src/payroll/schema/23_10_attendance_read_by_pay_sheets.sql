-- The approved attendance sheets whose lines of its members a pay sheet was computed from, kept
-- at each save: a sheet of the month approved after that is not among them, and the pay sheet is
-- neither submitted nor approved until it is fetched again (it would pay those days in no month).
CREATE TABLE 工资单考勤表 (
    ID {ID},
    工资单编号 VARCHAR(20) NOT NULL,
    考勤表编号 VARCHAR(8) NOT NULL
);
CREATE INDEX ix_工资单考勤表_工资单 ON 工资单考勤表 (工资单编号);

-- A pay sheet stored before is taken as computed from the attendance of its month approved by
-- now, so that one in approval can still be decided.
INSERT INTO 工资单考勤表 (工资单编号, 考勤表编号)
SELECT DISTINCT g.工资单编号, t.考勤表编号 FROM 工资单 g JOIN 考勤表 t ON t.考勤年月 = g.年月
WHERE t.审批日期 IS NOT NULL AND t.审批通过 = 1 AND EXISTS (
    SELECT 1 FROM 考勤表详细 d JOIN 工资单明细 r ON TRIM(r.员工编号) = TRIM(d.员工编号)
    WHERE d.考勤表编号 = t.考勤表编号 AND r.工资单编号 = g.工资单编号);
