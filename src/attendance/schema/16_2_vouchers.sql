-- The hours a voucher is worth and its audit flag; public-leave bookings; the settings of
-- the voucher register (the number prefix under Code '调休单字').

ALTER TABLE 员工调休单 ADD COLUMN 加班数量 {REAL};
ALTER TABLE 员工调休单 ADD COLUMN 审核通过 INTEGER NOT NULL DEFAULT 0;
CREATE INDEX ix_员工调休单_编号 ON 员工调休单 (调休单编号);

CREATE TABLE 员工公休记录 (
    ID {ID},
    年度 INTEGER NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    日期 {DATE} NOT NULL,
    天数 {REAL} NOT NULL
);
CREATE INDEX ix_员工公休记录_工号 ON 员工公休记录 (工号, 年度);

CREATE TABLE SystemSetup (
    ID {ID},
    Code VARCHAR(50) NOT NULL UNIQUE,
    Value VARCHAR(255)
);
