-- The side records of an employee, each row owned by the staff number. Periods, amounts
-- and the texts of the first three tables are kept as typed.

CREATE TABLE 社会关系new (
    ID {ID},
    工号 VARCHAR(50),
    姓名 VARCHAR(255),
    关系 VARCHAR(255),
    职业 VARCHAR(255),
    工作单位 VARCHAR(255),
    家庭地址 VARCHAR(255),
    联系电话 VARCHAR(255),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_社会关系new_工号 ON 社会关系new (工号);

CREATE TABLE 教育经历new (
    ID {ID},
    工号 VARCHAR(50),
    开始时间 VARCHAR(255),
    结束时间 VARCHAR(255),
    毕业学校 VARCHAR(255),
    专业 VARCHAR(255),
    学历 VARCHAR(255),
    学位 VARCHAR(255),
    金额 VARCHAR(255),
    证书名 VARCHAR(255),
    发证单位 VARCHAR(255),
    脱产 {BOOL},
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_教育经历new_工号 ON 教育经历new (工号);

CREATE TABLE 工作经历new (
    ID {ID},
    工号 VARCHAR(50),
    起始日期 VARCHAR(50),
    终止日期 VARCHAR(50),
    公司名称 VARCHAR(50),
    职位描述 VARCHAR(50),
    离职原因 VARCHAR(50),
    证明人 VARCHAR(50),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_工作经历new_工号 ON 工作经历new (工号);

CREATE TABLE 操作证New (
    ID {ID},
    工号 VARCHAR(50),
    操作证 VARCHAR(255),
    审证日期 {DATE},
    有效期限 {DATE},
    审证单位 VARCHAR(255)
);
CREATE INDEX ix_操作证New_工号 ON 操作证New (工号);

CREATE TABLE 奖惩记录 (
    ID {ID},
    员工编号 VARCHAR(50),
    档案编号 VARCHAR(255),
    奖惩 INTEGER,
    奖惩名称 VARCHAR(255),
    奖惩原因 VARCHAR(1000),
    奖惩办法 VARCHAR(4000),
    奖惩日期 {DATE},
    批准部门 VARCHAR(255),
    批准人 VARCHAR(255),
    Updatedate {DATE},
    CzyDH VARCHAR(50)
);
CREATE INDEX ix_奖惩记录_员工编号 ON 奖惩记录 (员工编号);
