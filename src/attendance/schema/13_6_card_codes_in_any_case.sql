-- A card code is one card in whatever case its letters are written: the card issue, the record
-- form, the space of codes shared with the numbers and the punch readers compare "cafe0001" and
-- "CAFE0001" as one card. Codes are stored as they were typed, so nothing is rewritten; what an
-- older database kept apart and is now one is named in 人事数据调整记录 for the clerk:
-- - a card kept (in the card history or on a record) under a spelling that differs only in case
--   from another spelling kept: the spellings are read as one card from now on, each day going
--   to the latest issue; named once per spelling, at its first row;
-- - a card whose code differs only in case from a number another person holds: the punches under
--   it are read as the card holder's; named once per card.
-- The case compared here is the one SQL can fold: on the server every letter, on the embedded
-- database the letters of ASCII, which is what cards are written in.

CREATE TABLE 卡号比较 (
    所在表 VARCHAR(50) NOT NULL,
    行ID BIGINT NOT NULL,
    卡号 VARCHAR(50) NOT NULL,
    比较值 VARCHAR(50) NOT NULL,
    工号 VARCHAR(50)
);

INSERT INTO 卡号比较 (所在表, 行ID, 卡号, 比较值, 工号)
SELECT '员工考勤卡信息', ID, CodeNo, LOWER(CodeNo), 工号 FROM 员工考勤卡信息
WHERE CodeNo IS NOT NULL AND CodeNo <> '';

INSERT INTO 卡号比较 (所在表, 行ID, 卡号, 比较值, 工号)
SELECT '员工档案', ID, 员工卡号, LOWER(员工卡号), 工号 FROM 员工档案
WHERE 员工卡号 IS NOT NULL AND 员工卡号 <> '';

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT c.所在表, c.行ID, c.卡号, '卡号与另一卡号只是大小写不同，现按同一张卡读取，重叠的日子按最后发卡者计，请核对', CURRENT_TIMESTAMP
FROM 卡号比较 c
WHERE EXISTS (SELECT 1 FROM 卡号比较 o WHERE o.比较值 = c.比较值 AND o.卡号 <> c.卡号)
  AND NOT EXISTS (SELECT 1 FROM 卡号比较 f WHERE f.卡号 = c.卡号
                  AND (f.所在表 < c.所在表 OR (f.所在表 = c.所在表 AND f.行ID < c.行ID)));

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT c.所在表, c.行ID, c.卡号, '卡号与其他人员的员工编号只是大小写不同，该编号下的打卡按卡的持有人读取，请核对', CURRENT_TIMESTAMP
FROM 卡号比较 c
WHERE EXISTS (SELECT 1 FROM 员工编号占用 h
              WHERE h.持有 <> '卡' AND LOWER(h.编号) = c.比较值 AND h.编号 <> c.卡号
                AND (c.工号 IS NULL OR (h.工号 <> c.工号 AND h.编号 <> c.工号)))
  AND NOT EXISTS (SELECT 1 FROM 卡号比较 f WHERE f.比较值 = c.比较值
                  AND (f.所在表 < c.所在表 OR (f.所在表 = c.所在表 AND f.行ID < c.行ID)));

DROP TABLE 卡号比较;
