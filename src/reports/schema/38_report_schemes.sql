-- The report builder's own schemes: a header per scheme and its column list.
-- 创建岗位 is the post that created the scheme: only that post may change or delete a
-- public scheme, which every post sees.
CREATE TABLE 自定义报表信息 (
    ID {ID},
    报表名称 VARCHAR(100) NOT NULL UNIQUE,
    用户类型 VARCHAR(10) NOT NULL,
    岗位代号 VARCHAR(50),
    默认启动 {BOOL},
    Updatedate {DATE},
    PositionNo VARCHAR(50),
    创建岗位 VARCHAR(50)
);

-- At most one column list per scheme; saving replaces it.
CREATE TABLE 自定义报表详细信息 (
    ID {ID},
    自定义报表ID INTEGER NOT NULL UNIQUE,
    内容 VARCHAR(2000),
    条件 VARCHAR(4000),
    updatedate {DATE},
    positionNo VARCHAR(50)
);
