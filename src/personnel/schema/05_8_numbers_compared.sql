-- Numbers are compared as they are typed and stored now: without the blanks around them and in
-- their compatibility form (the full-width "Ｅ000005" is "E000005"). An older database could
-- keep a number beside its look-alike ("E000002 " beside E000002, "Ｅ000005" beside E000005, a
-- 正式工号 "Ｅ000008" beside the 工号 E000008), held twice by the table of numbers held, which
-- compared them exactly. They are resolved as the rules compare, and each is written to
-- 人事数据调整记录:
-- - a 正式工号 whose compared form is another employee's number (or an earlier employee's
--   compared form) is cleared and given up, as the first upgrade of the numbers cleared an
--   exact duplicate;
-- - a 工号 whose compared form is another employee's number is named: every row of the
--   employee is kept under his 工号, so no upgrade renames it; the clerk decides;
-- - every number stored in another form than its compared one is held under its compared form
--   too (where nobody holds that), so that no number is given that only looks different.
-- The compared form written here is the one SQL can write: on the server the compatibility form
-- itself, on the embedded database the full-width letters, digits, signs and blank written as
-- their ASCII ones; then the blanks around it taken away.

CREATE TABLE 编号比较 (
    行ID BIGINT NOT NULL,
    列 VARCHAR(10) NOT NULL,
    原值 VARCHAR(50) NOT NULL,
    比较值 VARCHAR(50)
);

{SQLITE} INSERT INTO 编号比较 (行ID, 列, 原值, 比较值)
WITH RECURSIVE 源 (行ID, 列, 原值) AS (
    SELECT ID, '工号', 工号 FROM 员工档案 WHERE 工号 IS NOT NULL AND 工号 <> ''
    UNION ALL SELECT ID, '正式工号', 正式工号 FROM 员工档案 WHERE 正式工号 IS NOT NULL AND 正式工号 <> ''),
走 (行ID, 列, 原值, 余, 成) AS (
    SELECT 行ID, 列, 原值, 原值, '' FROM 源
    UNION ALL
    SELECT 行ID, 列, 原值, substr(余, 2), 成 || CASE
        WHEN unicode(余) BETWEEN 65281 AND 65374 THEN char(unicode(余) - 65248)
        WHEN unicode(余) = 12288 THEN ' '
        ELSE substr(余, 1, 1) END
    FROM 走 WHERE 余 <> '')
SELECT 行ID, 列, 原值, TRIM(成) FROM 走 WHERE 余 = '';

{POSTGRESQL} INSERT INTO 编号比较 (行ID, 列, 原值, 比较值)
SELECT ID, '工号', 工号, TRIM(normalize(工号, NFKC)) FROM 员工档案 WHERE 工号 IS NOT NULL AND 工号 <> ''
UNION ALL
SELECT ID, '正式工号', 正式工号, TRIM(normalize(正式工号, NFKC)) FROM 员工档案
WHERE 正式工号 IS NOT NULL AND 正式工号 <> '';

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工档案', c.行ID, c.原值, '正式工号与另一员工的编号写法不同而相同（空格或全角字符），已清除', CURRENT_TIMESTAMP
FROM 编号比较 c
WHERE c.列 = '正式工号' AND c.原值 <> c.比较值
  AND EXISTS (SELECT 1 FROM 编号比较 o WHERE o.行ID <> c.行ID
              AND (o.原值 = c.比较值 OR (o.比较值 = c.比较值 AND (o.原值 = o.比较值 OR o.行ID < c.行ID))));

UPDATE 员工档案 SET 正式工号 = NULL
WHERE ID IN (SELECT 行ID FROM 人事数据调整记录 WHERE 所在表 = '员工档案'
             AND 处理 = '正式工号与另一员工的编号写法不同而相同（空格或全角字符），已清除');

DELETE FROM 员工编号占用
WHERE 持有 = '员工' AND EXISTS (
    SELECT 1 FROM 编号比较 c JOIN 人事数据调整记录 g ON g.行ID = c.行ID AND g.所在表 = '员工档案'
        AND g.处理 = '正式工号与另一员工的编号写法不同而相同（空格或全角字符），已清除'
    WHERE c.列 = '正式工号' AND c.原值 = 员工编号占用.编号 AND c.行ID = 员工编号占用.持有ID);

DELETE FROM 编号比较
WHERE 列 = '正式工号' AND 行ID IN (SELECT 行ID FROM 人事数据调整记录 WHERE 所在表 = '员工档案'
                                  AND 处理 = '正式工号与另一员工的编号写法不同而相同（空格或全角字符），已清除');

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工档案', c.行ID, c.原值, '工号与另一员工的编号写法不同而相同（空格或全角字符），请核对', CURRENT_TIMESTAMP
FROM 编号比较 c
WHERE c.列 = '工号' AND c.原值 <> c.比较值
  AND EXISTS (SELECT 1 FROM 编号比较 o WHERE o.行ID <> c.行ID
              AND (o.原值 = c.比较值 OR (o.比较值 = c.比较值 AND (o.原值 = o.比较值 OR o.行ID < c.行ID))));

INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号)
SELECT c.比较值, '员工', MIN(c.行ID), MIN(e.工号) FROM 编号比较 c JOIN 员工档案 e ON e.ID = c.行ID
WHERE c.原值 <> c.比较值 AND c.比较值 IS NOT NULL AND c.比较值 <> ''
  AND NOT EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = c.比较值)
GROUP BY c.比较值;

DROP TABLE 编号比较;
