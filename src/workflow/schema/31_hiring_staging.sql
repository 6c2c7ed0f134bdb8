-- A staged hire's photo and side lists, kept until the hire is approved (then copied under the
-- definitive staff number into 员工照片 and the employee's side tables) or withdrawn (then deleted).
-- The photo is keyed by the staged hire's temporary staff number ("LS-" and six digits); the side
-- rows by TempID = 员工档案Temp.ID.
CREATE TABLE 员工录用照片 (
    工号 VARCHAR(50) NOT NULL PRIMARY KEY,
    照片 {BLOB}
);

CREATE TABLE 操作证New_temp (
    ID {ID},
    TempID INTEGER,
    操作证 VARCHAR(255),
    审证日期 {DATE},
    有效期限 {DATE},
    审证单位 VARCHAR(255)
);
CREATE INDEX ix_操作证New_temp_TempID ON 操作证New_temp (TempID);

CREATE TABLE 社会关系new_temp (
    ID {ID},
    TempID INTEGER,
    姓名 VARCHAR(255),
    关系 VARCHAR(255),
    职业 VARCHAR(255),
    工作单位 VARCHAR(255),
    家庭地址 VARCHAR(255),
    联系电话 VARCHAR(255)
);
CREATE INDEX ix_社会关系new_temp_TempID ON 社会关系new_temp (TempID);

CREATE TABLE 教育经历new_temp (
    ID {ID},
    TempID INTEGER,
    开始时间 VARCHAR(255),
    结束时间 VARCHAR(255),
    毕业学校 VARCHAR(255),
    专业 VARCHAR(255),
    学历 VARCHAR(255),
    学位 VARCHAR(255),
    证书名 VARCHAR(255),
    发证单位 VARCHAR(255),
    脱产 {BOOL},
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_教育经历new_temp_TempID ON 教育经历new_temp (TempID);

CREATE TABLE 工作经历new_temp (
    ID {ID},
    TempID INTEGER,
    起始日期 VARCHAR(50),
    终止日期 VARCHAR(50),
    公司名称 VARCHAR(50),
    职位描述 VARCHAR(50),
    离职原因 VARCHAR(50),
    证明人 VARCHAR(50),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_工作经历new_temp_TempID ON 工作经历new_temp (TempID);
