-- One matched day result per employee and day. The rows that carry an item of their own
-- (typed day items, the hour sheet's days: 考勤项目代号 set) are kept beside it and are not
-- covered by the key.
--
-- Two clerks matching the same days before this key existed could store a day twice. The
-- newest row is the one the sheet shows, and it is kept; the items and attachments of the
-- older rows move onto it, so that the sheet's totals stay what they were.

CREATE VIEW 考勤机数据匹配信息_较旧 AS
SELECT o.ID, (SELECT MAX(n.ID) FROM 考勤机数据匹配信息 n
              WHERE n.工号 = o.工号 AND n.考勤日期 = o.考勤日期 AND n.考勤项目代号 IS NULL) AS 保留ID
FROM 考勤机数据匹配信息 o
WHERE o.考勤项目代号 IS NULL
  AND EXISTS (SELECT 1 FROM 考勤机数据匹配信息 n
              WHERE n.工号 = o.工号 AND n.考勤日期 = o.考勤日期 AND n.考勤项目代号 IS NULL AND n.ID > o.ID);

UPDATE 考勤机数据匹配信息详细
SET 匹配ID = (SELECT v.保留ID FROM 考勤机数据匹配信息_较旧 v WHERE v.ID = 考勤机数据匹配信息详细.匹配ID)
WHERE 匹配ID IN (SELECT ID FROM 考勤机数据匹配信息_较旧);
UPDATE 考勤机数据匹配信息附件
SET 匹配ID = (SELECT v.保留ID FROM 考勤机数据匹配信息_较旧 v WHERE v.ID = 考勤机数据匹配信息附件.匹配ID)
WHERE 匹配ID IN (SELECT ID FROM 考勤机数据匹配信息_较旧);
DELETE FROM 考勤机数据匹配信息 WHERE ID IN (SELECT ID FROM 考勤机数据匹配信息_较旧);
DROP VIEW 考勤机数据匹配信息_较旧;

CREATE UNIQUE INDEX ux_考勤机数据匹配信息_员工日 ON 考勤机数据匹配信息 (工号, 考勤日期)
    WHERE 考勤项目代号 IS NULL;
