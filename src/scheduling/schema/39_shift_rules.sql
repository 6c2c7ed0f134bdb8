-- Personal shift rules: each employee's repeating cycle of shift codes ("A,A,01"), kept with
-- its history. A save ends the employee's current rule (终止日期 set to the day of the save)
-- and adds the new one; rows are never deleted.
CREATE TABLE 班次规则设置 (
    ID {ID},
    工号 VARCHAR(50) NOT NULL,
    班次规则 VARCHAR(400) NOT NULL,
    设置日期 {DATE},
    终止日期 {DATE},
    CZYDH VARCHAR(50),
    updatedate {DATE}
);
CREATE INDEX ix_班次规则设置_工号 ON 班次规则设置 (工号, 终止日期);
-- An employee has at most one open rule: the generation of a month counts open rules per
-- employee, and the carry-forward takes the one it finds.
CREATE UNIQUE INDEX ux_班次规则设置_当前 ON 班次规则设置 (工号) WHERE 终止日期 IS NULL;
