-- Compensatory-leave vouchers earned by overtime (the columns read so far).

CREATE TABLE 员工调休单 (
    ID {ID},
    调休单编号 VARCHAR(50),
    流水号 INTEGER,
    工号 VARCHAR(50) NOT NULL,
    日期 VARCHAR(10),
    上班时间 VARCHAR(8),
    下班时间 VARCHAR(8),
    加班原因 VARCHAR(255),
    签发日期 {DATETIME},
    签发人 VARCHAR(100),
    双倍 INTEGER DEFAULT 0,
    调休日期 VARCHAR(10),
    核销时间 {DATETIME},
    核销金额 {MONEY},
    作废 INTEGER NOT NULL DEFAULT 0,
    作废日期 {DATETIME}
);
CREATE INDEX ix_员工调休单_工号 ON 员工调休单 (工号);
