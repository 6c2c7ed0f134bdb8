-- The membership in which a person's income tax of a month is computed (对应ID; Null: none of
-- his memberships), as the month's first pay sheet holding him found 计税: every later sheet of
-- the month builds his rows by it, so that 计税 moved while part of a month is built takes effect
-- from the next month and the month is taxed once. Months held before this table existed keep
-- the membership a stored row of theirs was taxed in.
CREATE TABLE 工资单月计税 (
    ID {ID},
    员工编号 VARCHAR(50) NOT NULL,
    年月 VARCHAR(6) NOT NULL,
    对应ID INTEGER
);
CREATE UNIQUE INDEX ux_工资单月计税 ON 工资单月计税 (员工编号, 年月);
INSERT INTO 工资单月计税 (员工编号, 年月, 对应ID)
    SELECT R.员工编号, S.年月, MIN(R.对应ID) FROM 工资单明细 R JOIN 工资单 S ON S.工资单编号 = R.工资单编号
    WHERE R.计税 <> 0 GROUP BY R.员工编号, S.年月;
