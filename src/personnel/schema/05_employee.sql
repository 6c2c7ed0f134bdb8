-- The employee record.

CREATE TABLE 员工档案 (
    ID {ID},
    工号 VARCHAR(50) NOT NULL UNIQUE,
    姓名 VARCHAR(100),
    帐号密码 VARCHAR(255),
    岗位编号 VARCHAR(50),
    员工类别 VARCHAR(50),
    正式工号 VARCHAR(50),
    离职日期 {DATE},
    离职原因 VARCHAR(255),
    离职类别 VARCHAR(100)
);
