-- An identity number names one person among those employed (a record without a leaving day) and
-- the hires staged and not yet decided: each is held here under its compared form (its
-- compatibility form without blanks, a last x written X), and the key refuses it held twice, so
-- that two clerks typing …001x and …001X at once are one person. 持有 is 员工 (持有ID:
-- 员工档案.ID) or 录用 (持有ID: 员工档案Temp.ID); a holder that has left, was decided or now
-- carries another number holds it no more, and the next writer takes the row over.
--
-- An older database's numbers are held as far as SQL can write their compared form (blanks
-- around and inside taken away, the last character in upper case); a second person employed or
-- staged under one such number keeps his number unheld and is named in 人事数据调整记录.

CREATE TABLE 身份证号码占用 (
    号码 VARCHAR(255) NOT NULL PRIMARY KEY,
    持有 VARCHAR(10) NOT NULL,
    持有ID BIGINT NOT NULL
);

INSERT INTO 身份证号码占用 (号码, 持有, 持有ID)
SELECT k.号码, '员工', MIN(k.ID) FROM (
    SELECT ID, SUBSTR(REPLACE(TRIM(身份证号码), ' ', ''), 1, LENGTH(REPLACE(TRIM(身份证号码), ' ', '')) - 1)
               || UPPER(SUBSTR(REPLACE(TRIM(身份证号码), ' ', ''), LENGTH(REPLACE(TRIM(身份证号码), ' ', '')))) AS 号码
    FROM 员工档案 WHERE 离职日期 IS NULL AND 身份证号码 IS NOT NULL AND TRIM(身份证号码) <> '') k
GROUP BY k.号码;

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工档案', e.ID, e.工号, '身份证号码与另一在职员工相同，未登记，请核对', CURRENT_TIMESTAMP
FROM 员工档案 e
WHERE e.离职日期 IS NULL AND e.身份证号码 IS NOT NULL AND TRIM(e.身份证号码) <> ''
  AND NOT EXISTS (SELECT 1 FROM 身份证号码占用 h WHERE h.持有 = '员工' AND h.持有ID = e.ID);

INSERT INTO 身份证号码占用 (号码, 持有, 持有ID)
SELECT k.号码, '录用', MIN(k.ID) FROM (
    SELECT ID, SUBSTR(REPLACE(TRIM(身份证号码), ' ', ''), 1, LENGTH(REPLACE(TRIM(身份证号码), ' ', '')) - 1)
               || UPPER(SUBSTR(REPLACE(TRIM(身份证号码), ' ', ''), LENGTH(REPLACE(TRIM(身份证号码), ' ', '')))) AS 号码
    FROM 员工档案Temp WHERE 类型 = '员工录用' AND 审批日期 IS NULL AND 身份证号码 IS NOT NULL
      AND TRIM(身份证号码) <> '') k
WHERE NOT EXISTS (SELECT 1 FROM 身份证号码占用 h WHERE h.号码 = k.号码)
GROUP BY k.号码;

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工档案Temp', t.ID, t.工号, '身份证号码与在职员工或另一录用申请相同，未登记，请核对', CURRENT_TIMESTAMP
FROM 员工档案Temp t
WHERE t.类型 = '员工录用' AND t.审批日期 IS NULL AND t.身份证号码 IS NOT NULL AND TRIM(t.身份证号码) <> ''
  AND NOT EXISTS (SELECT 1 FROM 身份证号码占用 h WHERE h.持有 = '录用' AND h.持有ID = t.ID);
