-- The employee record completed: every column of the record form, the pending copies
-- of record changes and hires, the photos, and the bank cards that come with the database.

ALTER TABLE 员工档案 ADD COLUMN 临时工号 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 序 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 英文名 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 性别 VARCHAR(10);
ALTER TABLE 员工档案 ADD COLUMN 出生日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 证件名 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 身份证号码 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 外籍 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 籍贯 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 民族 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 婚姻状况 VARCHAR(20);
ALTER TABLE 员工档案 ADD COLUMN 户口所在地 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 户口所在地街道 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 户口所在地邮编 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 户口类型 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 家庭地址 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 居住所在地街道 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 邮政编码 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 家庭电话 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 手机号码 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 学历 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 毕业院校 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 专业 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 政治面貌 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 入党日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 语言能力 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 职称 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 技能等级 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 工种 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 宗教信仰 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 参加工作日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 累计工龄 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 身高 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 体重 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 视力 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 血型 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 社保卡号 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 社保缴费基数 {MONEY};
ALTER TABLE 员工档案 ADD COLUMN 公积金账户 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 公积金基数 {MONEY};
ALTER TABLE 员工档案 ADD COLUMN 兵役 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 军种 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 复转 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 残疾人 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 残疾等级 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 残疾证 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 临时居住证 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 传染病 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 健康证 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 健康状况 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 合同类型 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 入职日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 岗位薪金 {MONEY};
ALTER TABLE 员工档案 ADD COLUMN 福利待遇 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 试用期 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 试用期截止日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 转正日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 录用日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 入档日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 档案保管起始日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 档案保管结束日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 社保缴纳日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 公积金缴纳日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 补充公积金缴纳日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 退工日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 社保转出日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 公积金转出日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 补充公积金转出日期 {DATE};
ALTER TABLE 员工档案 ADD COLUMN 面试评价表 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 员工登记表 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 存档流水号 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 工作小时制 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 年休假天数 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 原单位 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 职务职位 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 入司培训 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 政审 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 劳动手册 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 培训协议 {BOOL};
ALTER TABLE 员工档案 ADD COLUMN 备注 VARCHAR(1000);
ALTER TABLE 员工档案 ADD COLUMN 劳务代理公司 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 开户银行L VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 银行账号L VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 划账金额 {MONEY};
ALTER TABLE 员工档案 ADD COLUMN 紧急联系人 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 紧急联系电话 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 户籍地址 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 员工卡号 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 开户银行 VARCHAR(255);
ALTER TABLE 员工档案 ADD COLUMN 银行帐号 VARCHAR(100);
ALTER TABLE 员工档案 ADD COLUMN 提交部门 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 提交时间 {DATETIME};
ALTER TABLE 员工档案 ADD COLUMN 试用情况 VARCHAR(1000);
ALTER TABLE 员工档案 ADD COLUMN 审批日期 {DATETIME};
ALTER TABLE 员工档案 ADD COLUMN 审批结果 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 退回管理处 INTEGER;
ALTER TABLE 员工档案 ADD COLUMN 最低标准缴纳 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 最高标准缴纳 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 社保账户类型 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN 公积金账户类型 VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN CzyDH VARCHAR(50);
ALTER TABLE 员工档案 ADD COLUMN Updatedate VARCHAR(20);
ALTER TABLE 员工档案 ADD COLUMN 类型 VARCHAR(50);
CREATE INDEX ix_员工档案_岗位编号 ON 员工档案 (岗位编号);

-- A pending copy of an employee record: a record change waiting for approval (类型
-- '档案信息修改') or a staged hire ('员工录用'). 工号 names the employee the copy was made
-- for; 部门 the department it was saved under.
CREATE TABLE 员工档案Temp (
    ID {ID},
    工号 VARCHAR(50),
    姓名 VARCHAR(100),
    帐号密码 VARCHAR(255),
    岗位编号 VARCHAR(50),
    员工类别 VARCHAR(50),
    正式工号 VARCHAR(50),
    离职日期 {DATE},
    离职原因 VARCHAR(255),
    离职类别 VARCHAR(100),
    临时工号 VARCHAR(50),
    序 INTEGER,
    英文名 VARCHAR(100),
    性别 VARCHAR(10),
    出生日期 {DATE},
    证件名 VARCHAR(100),
    身份证号码 VARCHAR(50),
    外籍 INTEGER,
    籍贯 VARCHAR(100),
    民族 VARCHAR(50),
    婚姻状况 VARCHAR(20),
    户口所在地 VARCHAR(255),
    户口所在地街道 VARCHAR(255),
    户口所在地邮编 VARCHAR(50),
    户口类型 VARCHAR(50),
    家庭地址 VARCHAR(255),
    居住所在地街道 VARCHAR(255),
    邮政编码 VARCHAR(50),
    家庭电话 VARCHAR(50),
    手机号码 VARCHAR(50),
    学历 VARCHAR(50),
    毕业院校 VARCHAR(255),
    专业 VARCHAR(255),
    政治面貌 VARCHAR(50),
    入党日期 {DATE},
    语言能力 VARCHAR(50),
    职称 VARCHAR(50),
    技能等级 VARCHAR(50),
    工种 VARCHAR(50),
    宗教信仰 VARCHAR(50),
    参加工作日期 {DATE},
    累计工龄 VARCHAR(50),
    身高 VARCHAR(50),
    体重 VARCHAR(50),
    视力 VARCHAR(50),
    血型 VARCHAR(50),
    社保卡号 VARCHAR(100),
    社保缴费基数 {MONEY},
    公积金账户 VARCHAR(100),
    公积金基数 {MONEY},
    兵役 INTEGER,
    军种 VARCHAR(100),
    复转 VARCHAR(50),
    残疾人 INTEGER,
    残疾等级 VARCHAR(100),
    残疾证 VARCHAR(100),
    临时居住证 VARCHAR(255),
    传染病 VARCHAR(255),
    健康证 VARCHAR(255),
    健康状况 VARCHAR(255),
    合同类型 VARCHAR(50),
    入职日期 {DATE},
    岗位薪金 {MONEY},
    福利待遇 VARCHAR(255),
    试用期 INTEGER,
    试用期截止日期 {DATE},
    转正日期 {DATE},
    录用日期 {DATE},
    入档日期 {DATE},
    档案保管起始日期 {DATE},
    档案保管结束日期 {DATE},
    社保缴纳日期 {DATE},
    公积金缴纳日期 {DATE},
    补充公积金缴纳日期 {DATE},
    退工日期 {DATE},
    社保转出日期 {DATE},
    公积金转出日期 {DATE},
    补充公积金转出日期 {DATE},
    面试评价表 VARCHAR(255),
    员工登记表 VARCHAR(255),
    存档流水号 VARCHAR(100),
    工作小时制 VARCHAR(50),
    年休假天数 VARCHAR(50),
    原单位 VARCHAR(255),
    职务职位 VARCHAR(255),
    入司培训 INTEGER,
    政审 INTEGER,
    劳动手册 INTEGER,
    培训协议 {BOOL},
    备注 VARCHAR(1000),
    劳务代理公司 VARCHAR(255),
    开户银行L VARCHAR(255),
    银行账号L VARCHAR(100),
    划账金额 {MONEY},
    紧急联系人 VARCHAR(100),
    紧急联系电话 VARCHAR(100),
    户籍地址 VARCHAR(255),
    员工卡号 VARCHAR(50),
    开户银行 VARCHAR(255),
    银行帐号 VARCHAR(100),
    提交部门 VARCHAR(50),
    提交时间 {DATETIME},
    试用情况 VARCHAR(1000),
    审批日期 {DATETIME},
    审批结果 INTEGER,
    退回管理处 INTEGER,
    最低标准缴纳 VARCHAR(50),
    最高标准缴纳 VARCHAR(50),
    社保账户类型 VARCHAR(50),
    公积金账户类型 VARCHAR(50),
    CzyDH VARCHAR(50),
    Updatedate VARCHAR(20),
    类型 VARCHAR(50),
    部门 VARCHAR(255)
);
CREATE INDEX ix_员工档案Temp_工号 ON 员工档案Temp (工号);
CREATE INDEX ix_员工档案Temp_提交部门 ON 员工档案Temp (提交部门);

-- One photo per staff number: the picture file's bytes unchanged.
CREATE TABLE 员工照片 (
    ID {ID},
    工号 VARCHAR(50),
    照片 {BLOB},
    扩展名 VARCHAR(20)
);
CREATE INDEX ix_员工照片_工号 ON 员工照片 (工号);

-- Employees' bank cards; filled outside the program and only read here.
CREATE TABLE 银行卡设置 (
    ID {ID},
    员工编号 VARCHAR(50),
    银行 VARCHAR(255),
    卡名 VARCHAR(255),
    卡号 VARCHAR(100)
);
CREATE INDEX ix_银行卡设置_员工 ON 银行卡设置 (员工编号);
