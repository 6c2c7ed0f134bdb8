-- The payroll vocabulary: pay item categories and items, the mapping of attendance
-- quantities into pay items, and the income-tax brackets and allowances.

-- Codes are free text, stored trimmed, unique and never changed once added. The income-tax
-- category "GDS" is fixed by the program and never a row here.
-- 奖金类 = 1: a bonus or subsidy category.
CREATE TABLE 工资分类 (
    ID {ID},
    分类编号 VARCHAR(50) NOT NULL UNIQUE,
    分类名称 VARCHAR(100),
    备注 VARCHAR(255),
    奖金类 INTEGER NOT NULL DEFAULT 0
);

-- 分类编号 is a 工资分类 code, or "GDS" for an income-tax item. 顺序 places the item in the
-- display order (1 first), Null when it is not in the order. 对应属性 is kept for its readers
-- and written by nothing here.
CREATE TABLE 工资项目 (
    ID {ID},
    项目编号 VARCHAR(50) NOT NULL UNIQUE,
    分类编号 VARCHAR(50),
    项目名称 VARCHAR(100),
    备注 VARCHAR(255),
    公司代缴 {BOOL},
    允许修改 INTEGER NOT NULL DEFAULT 0,
    人事费用 INTEGER NOT NULL DEFAULT 0,
    合同约定项 INTEGER NOT NULL DEFAULT 0,
    顺序 INTEGER,
    对应属性 VARCHAR(50)
);
CREATE INDEX ix_工资项目_分类 ON 工资项目 (分类编号);

-- One attendance quantity of a pay structure's pay item: the item is the sum over its rows of
-- the quantity times the row's formula 设定公式 (stored as typed), rounded to 精度 (元, 角 or
-- 分). 考勤项目编号 '0000' is the attendance days, '1111' the attendance hours. Only 设定公式
-- and 精度 change once a row is added.
CREATE TABLE 工资项目对应考勤项目 (
    ID {ID},
    结构编号 VARCHAR(50) NOT NULL,
    工资项目编号 VARCHAR(50) NOT NULL,
    考勤项目编号 VARCHAR(50) NOT NULL,
    设定公式 TEXT,
    精度 VARCHAR(10)
);
CREATE INDEX ix_工资项目对应考勤项目_结构项目 ON 工资项目对应考勤项目 (结构编号, 工资项目编号);
CREATE INDEX ix_工资项目对应考勤项目_考勤项目 ON 工资项目对应考勤项目 (考勤项目编号);

-- Income-tax brackets: 备注 Null for residents, '外籍' for foreigners. The bracket applies
-- from 基数开始值 (inclusive) to 基数结束值 (exclusive); 适用税率 is in per cent.
CREATE TABLE 所得税设置 (
    ID {ID},
    基数开始值 {MONEY} NOT NULL,
    基数结束值 {MONEY} NOT NULL,
    适用税率 {DECIMAL} NOT NULL,
    速算扣除数 {MONEY} NOT NULL,
    备注 VARCHAR(20)
);

-- The monthly allowances of residents and foreigners (the number as typed) and the pay item
-- that carries the computed income tax.
INSERT INTO 系统设置表 (名称, 值) VALUES ('起征基数', NULL);
INSERT INTO 系统设置表 (名称, 值) VALUES ('外籍起征基数', NULL);
INSERT INTO 系统设置表 (名称, 值) VALUES ('个调税对应工资项目编号', NULL);
