-- A number names one person: every 工号, 正式工号 and staged hire's number given is held here
-- under its holder, and the key refuses a number given twice (two clerks at once, a 工号 that is
-- another's 正式工号). 持有 is 员工 (持有ID: 员工档案.ID), 招聘 (a recruit, by his number) or
-- 录用 (持有ID: 员工档案Temp.ID).
--
-- What an older database held twice is resolved as the writers would have refused it, and each
-- change is written to 人事数据调整记录: a 正式工号 that is another employee's 工号, or an earlier
-- employee's 正式工号, is cleared (the 工号 keeps every row that names him); a staged hire whose
-- number someone held first is left unregistered and named there; of two pending record changes
-- of one employee the earlier stays pending and the later ends as not approved.
-- A record change copy also keeps which columns it changed (修改项目).

CREATE TABLE 员工编号占用 (
    编号 VARCHAR(50) NOT NULL PRIMARY KEY,
    持有 VARCHAR(10) NOT NULL,
    持有ID BIGINT,
    工号 VARCHAR(50)
);

CREATE TABLE 人事数据调整记录 (
    ID {ID},
    所在表 VARCHAR(50) NOT NULL,
    行ID BIGINT,
    编号 VARCHAR(50),
    处理 VARCHAR(255) NOT NULL,
    调整时间 {DATETIME}
);

INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号) SELECT 工号, '员工', ID, 工号 FROM 员工档案;

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工档案', e.ID, e.正式工号, '正式工号已是另一员工的工号或正式工号，已清除', CURRENT_TIMESTAMP
FROM 员工档案 e
WHERE e.正式工号 IS NOT NULL AND e.正式工号 <> '' AND e.正式工号 <> e.工号
  AND (EXISTS (SELECT 1 FROM 员工档案 o WHERE o.工号 = e.正式工号 AND o.ID <> e.ID)
       OR EXISTS (SELECT 1 FROM 员工档案 o WHERE o.正式工号 = e.正式工号 AND o.ID < e.ID));

UPDATE 员工档案 SET 正式工号 = NULL
WHERE ID IN (SELECT 行ID FROM 人事数据调整记录 WHERE 所在表 = '员工档案');

INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号)
SELECT 正式工号, '员工', ID, 工号 FROM 员工档案
WHERE 正式工号 IS NOT NULL AND 正式工号 <> '' AND 正式工号 <> 工号;

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工档案Temp', t.ID, t.工号, '录用申请的编号已由他人持有，未登记，请核对', CURRENT_TIMESTAMP
FROM 员工档案Temp t
WHERE t.类型 = '员工录用' AND t.工号 IS NOT NULL AND t.工号 <> ''
  AND (EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = t.工号)
       OR EXISTS (SELECT 1 FROM 员工档案Temp o WHERE o.类型 = '员工录用' AND o.工号 = t.工号 AND o.ID < t.ID));

INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号)
SELECT t.工号, '录用', t.ID, t.工号 FROM 员工档案Temp t
WHERE t.类型 = '员工录用' AND t.工号 IS NOT NULL AND t.工号 <> ''
  AND NOT EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = t.工号)
  AND NOT EXISTS (SELECT 1 FROM 员工档案Temp o WHERE o.类型 = '员工录用' AND o.工号 = t.工号 AND o.ID < t.ID);

-- The columns a record change copy changed from the record as it stood when the copy was made,
-- separated by blanks: an approval writes those alone. Older copies have none and write all.
ALTER TABLE 员工档案Temp ADD COLUMN 修改项目 VARCHAR(4000);

-- One pending record change per employee.
INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工档案Temp', t.ID, t.工号, '同一员工已有待审批的档案修改，此修改按未通过结束', CURRENT_TIMESTAMP
FROM 员工档案Temp t
WHERE t.类型 = '档案信息修改' AND t.审批日期 IS NULL
  AND EXISTS (SELECT 1 FROM 员工档案Temp o WHERE o.类型 = '档案信息修改' AND o.审批日期 IS NULL
              AND o.工号 = t.工号 AND o.ID < t.ID);

UPDATE 员工档案Temp SET 审批日期 = CURRENT_TIMESTAMP, 审批结果 = 0
WHERE ID IN (SELECT 行ID FROM 人事数据调整记录 WHERE 所在表 = '员工档案Temp'
             AND 处理 = '同一员工已有待审批的档案修改，此修改按未通过结束');

CREATE UNIQUE INDEX ux_员工档案Temp_待审修改 ON 员工档案Temp (工号)
    WHERE 类型 = '档案信息修改' AND 审批日期 IS NULL;

-- Employee category names are stored without the blanks around them, as the records store the
-- category they name; a name that would then be another category's is left and named.
INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工类别', k.ID, k.类别编号, '类别名称去掉了前后的空格', CURRENT_TIMESTAMP
FROM 员工类别 k
WHERE k.类别名称 <> TRIM(k.类别名称)
  AND NOT EXISTS (SELECT 1 FROM 员工类别 o WHERE o.ID <> k.ID AND TRIM(o.类别名称) = TRIM(k.类别名称));

UPDATE 员工类别 SET 类别名称 = TRIM(类别名称)
WHERE ID IN (SELECT 行ID FROM 人事数据调整记录 WHERE 所在表 = '员工类别');
