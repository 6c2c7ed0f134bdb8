-- Organisation: departments, their dated parent links, categories and posts.

CREATE TABLE 职能部门类别 (
    部门类别代号 VARCHAR(50) PRIMARY KEY,
    部门类别名称 VARCHAR(100),
    起始日期 {DATE},
    备注 VARCHAR(255),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);

CREATE TABLE 职能部门new (
    职能部门ID {ID},
    职能部门编号 VARCHAR(50) NOT NULL UNIQUE,
    职能部门名称 VARCHAR(255),
    职能部门类别代号 VARCHAR(50),
    级别 INTEGER,
    编制人数 INTEGER,
    电话 VARCHAR(100),
    办公地点 VARCHAR(255),
    主要职责 TEXT,
    备注 VARCHAR(255),
    起始日期 {DATE},
    终止日期 {DATE},
    终止原因 VARCHAR(255),
    显示协调位置 INTEGER,
    发票领用 {BOOL},
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);

CREATE TABLE 上级部门new (
    ID {ID},
    职能部门编号 VARCHAR(50) NOT NULL,
    上级部门编号 VARCHAR(50),
    起始日期 {DATETIME},
    终止日期 {DATETIME},
    设置原因 VARCHAR(255),
    备注 VARCHAR(255),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_上级部门new_部门 ON 上级部门new (职能部门编号);

-- The management offices; they come with the database and no window writes them.
CREATE TABLE 设置管理处 (
    ID {ID},
    GYD_DH VARCHAR(50) NOT NULL,
    GYD_Name VARCHAR(255),
    终止日期 {DATE}
);

-- Which management offices a department answers for, as dated links.
CREATE TABLE 职能部门对应管理项目设置 (
    ID {ID},
    职能部门编号 VARCHAR(50) NOT NULL,
    管理处代号 VARCHAR(50) NOT NULL,
    设置日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_职能部门对应管理项目设置_部门 ON 职能部门对应管理项目设置 (职能部门编号);

CREATE TABLE 岗位属性 (
    岗位属性 VARCHAR(50) PRIMARY KEY,
    岗位属性名称 VARCHAR(255),
    流水号 INTEGER
);

CREATE TABLE 岗位类别 (
    ID {ID},
    岗位类别编号 VARCHAR(50) NOT NULL UNIQUE,
    岗位类别名称 VARCHAR(100),
    备注 VARCHAR(255),
    岗位属性 VARCHAR(50),
    部门主管审批L INTEGER,
    部门主管审批X INTEGER,
    Code VARCHAR(50),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_岗位类别_属性 ON 岗位类别 (岗位属性);

CREATE TABLE 岗位信息new (
    岗位ID {ID},
    岗位代号 VARCHAR(50) NOT NULL UNIQUE,
    流水号 INTEGER,
    岗位名称 VARCHAR(255),
    职能部门代号 VARCHAR(50),
    岗位类别代号 VARCHAR(50),
    主要职责 VARCHAR(255),
    起始日期 {DATE},
    层次 VARCHAR(20),
    部门主管 INTEGER,
    备注 VARCHAR(255),
    终止日期 {DATE},
    终止原因 VARCHAR(255),
    工号 VARCHAR(50),
    拟入岗员工编号 VARCHAR(50),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_岗位信息new_类别 ON 岗位信息new (岗位类别代号);
CREATE INDEX ix_岗位信息new_部门 ON 岗位信息new (职能部门代号);
