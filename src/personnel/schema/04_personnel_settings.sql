-- Personnel reference settings: pick lists, employee categories, staff-number
-- rules with their counters, and identity-document types.

-- The user-maintained pick lists: one row per entry, the list named by Index_Text.
-- Entries are read in ID order, so an entry keeps the place at which it was added.
CREATE TABLE 编辑列表信息 (
    ID {ID},
    NewAdd_Text VARCHAR(255),
    Index_Text VARCHAR(100),
    Code VARCHAR(50)
);
CREATE INDEX ix_编辑列表信息_Index ON 编辑列表信息 (Index_Text);

-- Employee categories. Employee records store the NAME (员工档案.员工类别 = 类别名称);
-- category scopes store the code. 类别码 links the category to a staff-number rule
-- category (员工工号编码规则名称.类别码); Null = no numbering rule.
CREATE TABLE 员工类别 (
    ID {ID},
    类别编号 VARCHAR(50) NOT NULL UNIQUE,
    类别名称 VARCHAR(50) NOT NULL,
    备注 VARCHAR(50),
    人事部门修改 {BOOL},
    类别码 VARCHAR(50),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_员工类别_名称 ON 员工类别 (类别名称);
CREATE INDEX ix_员工类别_类别码 ON 员工类别 (类别码);

-- Staff-number rule categories: code, name, composition option 0-6 and the
-- zeros mask whose length is the width of the serial part.
CREATE TABLE 员工工号编码规则名称 (
    ID {ID},
    类别码 VARCHAR(50) NOT NULL UNIQUE,
    编码类别名称 VARCHAR(100) NOT NULL,
    编码规则 SMALLINT,
    流水号位数 VARCHAR(50)
);

-- Staff-number counters: the last serial drawn per rule category and, by the
-- option, per department and/or post category, with the code texts the number
-- carries for them. 流水号 / 正式流水号 Null count as 0.
CREATE TABLE 员工工号编码规则 (
    ID {ID},
    员工类别 VARCHAR(50),
    类别代码 VARCHAR(50),
    部门编号 VARCHAR(50),
    部门代码 VARCHAR(50),
    岗位类别 VARCHAR(50),
    岗位代码 VARCHAR(50),
    流水号位数 VARCHAR(50),
    流水号 INTEGER,
    正式流水号 INTEGER
);
CREATE INDEX ix_员工工号编码规则_类别 ON 员工工号编码规则 (类别代码);

-- Identity-document types: required number length (0 = any) and where the birth
-- date sits in the number ("start|count").
CREATE TABLE 证件类型 (
    ID {ID},
    名称 VARCHAR(100),
    长度 INTEGER,
    生日验证 VARCHAR(50),
    外籍 {BOOL}
);
