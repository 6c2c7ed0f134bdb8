-- Team roster planning: the time slots of team categories, the month plan of teams on
-- duty, the daily roster of every employee and the cover duty of colleagues.

CREATE TABLE 班组时间段设置 (
    ID {ID},
    班组类别编号 VARCHAR(50) NOT NULL,
    上班时间 VARCHAR(8),
    下班时间 VARCHAR(8),
    间隔天数 INTEGER DEFAULT 0,
    容量 INTEGER,
    起始日期 {DATETIME},
    终止日期 {DATETIME},
    班次代号 VARCHAR(50),
    班次名称 VARCHAR(100)
);
CREATE INDEX ix_班组时间段设置_类别 ON 班组时间段设置 (班组类别编号);

-- Duty moments are "YYYYMMDD HH:MM"; 日期 is "YYYYMMDD".
CREATE TABLE 班组上岗设置 (
    ID {ID},
    班组编号 VARCHAR(50) NOT NULL,
    时间段ID INTEGER NOT NULL,
    日期 VARCHAR(8) NOT NULL,
    上班时间 VARCHAR(14),
    下班时间 VARCHAR(14),
    设置日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_班组上岗设置_班组日期 ON 班组上岗设置 (班组编号, 日期);

CREATE TABLE 员工工作时间表 (
    ID {ID},
    工号 VARCHAR(50) NOT NULL,
    日期 VARCHAR(8) NOT NULL,
    上班时间 VARCHAR(14) DEFAULT '',
    下班时间 VARCHAR(14) DEFAULT '',
    班组编号 VARCHAR(50) DEFAULT '',
    班次代号 VARCHAR(50) DEFAULT '',
    班组类别编号 VARCHAR(50) DEFAULT '',
    班组ID INTEGER,
    休假 INTEGER NOT NULL DEFAULT 0,
    休假类型 VARCHAR(20) DEFAULT '',
    休假日期范围 VARCHAR(30) DEFAULT '',
    顶班 INTEGER NOT NULL DEFAULT 0,
    顶班人工号 VARCHAR(50) DEFAULT '',
    顶班人 VARCHAR(100) DEFAULT '',
    调休 INTEGER NOT NULL DEFAULT 0,
    审批 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_员工工作时间表_工号日期 ON 员工工作时间表 (工号, 日期);
CREATE INDEX ix_员工工作时间表_班组日期 ON 员工工作时间表 (班组编号, 日期);

-- One row per covered day: 工号 is the colleague who covers, 顶班人工号 the member covered.
CREATE TABLE 员工顶班设置 (
    ID {ID},
    工号 VARCHAR(50) NOT NULL,
    班组编号 VARCHAR(50) NOT NULL,
    日期 VARCHAR(8) NOT NULL,
    上班时间 VARCHAR(5),
    下班时间 VARCHAR(5),
    顶班人工号 VARCHAR(50) NOT NULL,
    调休 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_员工顶班设置_班组日期 ON 员工顶班设置 (班组编号, 顶班人工号, 日期);
