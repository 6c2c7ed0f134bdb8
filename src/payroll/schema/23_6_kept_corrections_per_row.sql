-- A kept correction belongs to the sheet row it was typed on: the membership (对应ID) of that
-- row, so that an employee on two posts, or with two memberships of one post, keeps each row's
-- corrections on that row. Corrections kept before this column existed have no membership and
-- go, as before, to the first row of their staff number; a row's own correction outranks them.
-- The tables are built anew because their old keys (one row per staff number) do not allow two
-- rows of one employee; the rows keep their order.
CREATE TABLE 工资修改值_按行 (
    ID {ID},
    工资单类别 VARCHAR(50) NOT NULL,
    日期 VARCHAR(8) NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    对应ID INTEGER,
    工资项目 VARCHAR(50) NOT NULL,
    值 {MONEY},
    CzyDH VARCHAR(50),
    UpdateDate {DATETIME}
);
INSERT INTO 工资修改值_按行 (工资单类别, 日期, 工号, 工资项目, 值, CzyDH, UpdateDate)
    SELECT 工资单类别, 日期, 工号, 工资项目, 值, CzyDH, UpdateDate FROM 工资修改值 ORDER BY ID;
DROP TABLE 工资修改值;
ALTER TABLE 工资修改值_按行 RENAME TO 工资修改值;
CREATE UNIQUE INDEX ux_工资修改值_行 ON 工资修改值 (工资单类别, 日期, 对应ID, 工资项目);
CREATE UNIQUE INDEX ux_工资修改值_旧行 ON 工资修改值 (工资单类别, 日期, 工号, 工资项目)
    WHERE 对应ID IS NULL;

CREATE TABLE 工资入卡划账信息修改_按行 (
    ID {ID},
    工资单类别 VARCHAR(50) NOT NULL,
    日期 VARCHAR(8) NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    对应ID INTEGER,
    入卡金额 {MONEY},
    卡号 VARCHAR(50),
    单位名称 VARCHAR(100),
    对方账号 VARCHAR(50),
    划账金额 {MONEY},
    CzyDH VARCHAR(50),
    UpdateDate {DATETIME}
);
INSERT INTO 工资入卡划账信息修改_按行 (工资单类别, 日期, 工号, 入卡金额, 卡号, 单位名称, 对方账号, 划账金额,
                                    CzyDH, UpdateDate)
    SELECT 工资单类别, 日期, 工号, 入卡金额, 卡号, 单位名称, 对方账号, 划账金额, CzyDH, UpdateDate
    FROM 工资入卡划账信息修改 ORDER BY ID;
DROP TABLE 工资入卡划账信息修改;
ALTER TABLE 工资入卡划账信息修改_按行 RENAME TO 工资入卡划账信息修改;
CREATE UNIQUE INDEX ux_工资入卡划账信息修改_行 ON 工资入卡划账信息修改 (工资单类别, 日期, 对应ID);
CREATE UNIQUE INDEX ux_工资入卡划账信息修改_旧行 ON 工资入卡划账信息修改 (工资单类别, 日期, 工号)
    WHERE 对应ID IS NULL;
