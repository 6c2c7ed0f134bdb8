-- Application shell: menu rights, special rights, the post-change log and settings.

CREATE TABLE 岗位权限设置 (
    id {ID},
    组代号 VARCHAR(50) NOT NULL,
    岗位代号 VARCHAR(50) NOT NULL,
    授权 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_岗位权限设置_岗位 ON 岗位权限设置 (岗位代号);

CREATE TABLE GroupPrivilege (
    ID {ID},
    GroupID VARCHAR(50) NOT NULL,
    FormName VARCHAR(100) NOT NULL,
    Popedom {BOOL}
);
CREATE INDEX ix_GroupPrivilege_GroupID ON GroupPrivilege (GroupID);

CREATE TABLE 专项审核权限表 (
    ID {ID},
    类型 VARCHAR(50) NOT NULL,
    部门代号 VARCHAR(50),
    岗位代号 VARCHAR(50)
);
CREATE INDEX ix_专项审核权限表 ON 专项审核权限表 (类型, 部门代号, 岗位代号);

CREATE TABLE 员工岗位调动信息 (
    ID {ID},
    工号 VARCHAR(50) NOT NULL,
    类别 VARCHAR(20) NOT NULL,
    原岗位 VARCHAR(50),
    新岗位 VARCHAR(50),
    日期 {DATE},
    UpdateDate {DATETIME},
    CzyDH VARCHAR(50)
);
CREATE INDEX ix_员工岗位调动信息_工号 ON 员工岗位调动信息 (工号);

CREATE TABLE 系统设置表 (
    ID {ID},
    名称 VARCHAR(100) NOT NULL UNIQUE,
    值 VARCHAR(255)
);
