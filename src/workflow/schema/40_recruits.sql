-- The recruitment register: the people the company means to hire, before they become
-- employees, and the posts each of them is meant to take.

CREATE TABLE 招聘人员信息 (
    工号 VARCHAR(50) NOT NULL PRIMARY KEY,
    姓名 VARCHAR(100),
    身份证号码 VARCHAR(50),
    性别 VARCHAR(10),
    员工类别 VARCHAR(50),
    出生日期 {DATE},
    籍贯 VARCHAR(100),
    民族 VARCHAR(50),
    工种 VARCHAR(50),
    入职日期 {DATE},
    社保卡号 VARCHAR(100),
    合同类型 VARCHAR(50),
    岗位薪金 VARCHAR(50),
    福利待遇 VARCHAR(255),
    户口所在地 VARCHAR(255),
    家庭地址 VARCHAR(255),
    手机号码 VARCHAR(50),
    家庭电话 VARCHAR(50),
    政治面貌 VARCHAR(50),
    银行帐号 VARCHAR(100),
    婚姻状况 VARCHAR(20),
    开户银行 VARCHAR(255),
    身高 VARCHAR(50),
    体重 VARCHAR(50),
    视力 VARCHAR(50),
    职称 VARCHAR(50),
    血型 VARCHAR(50),
    宗教信仰 VARCHAR(50),
    学历 VARCHAR(50),
    专业 VARCHAR(255),
    语言能力 VARCHAR(50),
    备注 VARCHAR(1000),
    审核情况 INTEGER,
    审核日期 {DATETIME},
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);

-- Target posts are only ever added. An open row (离职日期 Null) reserves its post for its
-- recruit, and a recruit has at most one open main post.
CREATE TABLE 招聘岗位员工new (
    ID {ID},
    员工代号 VARCHAR(50) NOT NULL,
    岗位代号 VARCHAR(50) NOT NULL,
    主要岗位 {BOOL},
    入职日期 {DATE},
    入职说明 VARCHAR(255),
    备注 VARCHAR(255),
    离职日期 {DATE},
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20)
);
CREATE INDEX ix_招聘岗位员工new_员工 ON 招聘岗位员工new (员工代号);
CREATE UNIQUE INDEX ux_招聘岗位员工new_岗位 ON 招聘岗位员工new (岗位代号) WHERE 离职日期 IS NULL;
CREATE UNIQUE INDEX ux_招聘岗位员工new_主岗 ON 招聘岗位员工new (员工代号) WHERE 主要岗位 AND 离职日期 IS NULL;

-- The recruit register keeps a study or work period as one free text.
ALTER TABLE 教育经历new ADD COLUMN 学习时间 VARCHAR(255);
ALTER TABLE 工作经历new ADD COLUMN 工作时间 VARCHAR(255);

-- The post occupancy row made from a target post carries its remark in 岗位员工new.备注, which
-- the post moves' schema adds.
