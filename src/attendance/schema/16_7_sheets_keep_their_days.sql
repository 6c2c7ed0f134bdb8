-- A sheet keeps what it was made from, whatever the settings say later.
--
-- 开始日期 and 结束日期 are the days of its period. A type's next sheet begins the day after its
-- last one ended, so that a cut-off day changed later takes effect from the next sheet and
-- never makes two periods overlap or leaves a day on none.
--
-- 考勤表行天数 holds the days each line (考勤表详细) held when its sheet was submitted: the roster
-- days a day sheet locked, which its rejection releases, and the days an approved line was paid
-- for. A later membership change, start moved or leaving recorded changes none of them.
--
-- 排班天数 is the number of days a line kept by hours was scheduled, so that its hours attended
-- are counted in days of its own length (133 hours on 7-hour days are 19 days).
ALTER TABLE 考勤表 ADD COLUMN 开始日期 {DATE};
ALTER TABLE 考勤表 ADD COLUMN 结束日期 {DATE};
ALTER TABLE 考勤表详细 ADD COLUMN 排班天数 {DECIMAL};

CREATE TABLE 考勤表行天数 (
    ID {ID},
    详细ID INTEGER NOT NULL,
    考勤表编号 VARCHAR(8) NOT NULL,
    员工编号 VARCHAR(50) NOT NULL,
    开始日期 {DATE} NOT NULL,
    结束日期 {DATE} NOT NULL
);
CREATE INDEX ix_考勤表行天数_编号 ON 考勤表行天数 (考勤表编号);
CREATE INDEX ix_考勤表行天数_员工 ON 考勤表行天数 (员工编号, 开始日期);

-- Sheets made before: the period their stored cut-off day gives, as they were shown until now
-- (the day after day D of the month before up to day D of the month, a D past a month's end
-- standing for its last day; the calendar month with 0).
{SQLITE} UPDATE 考勤表 SET 开始日期 = CASE WHEN COALESCE(截止日, 0) <= 0 THEN date(substr(考勤年月, 1, 4) || '-' || substr(考勤年月, 5, 2) || '-01') ELSE date(min(date(substr(考勤年月, 1, 4) || '-' || substr(考勤年月, 5, 2) || '-01', '-1 month', '+' || (截止日 - 1) || ' days'), date(substr(考勤年月, 1, 4) || '-' || substr(考勤年月, 5, 2) || '-01', '-1 day')), '+1 day') END, 结束日期 = CASE WHEN COALESCE(截止日, 0) <= 0 THEN date(substr(考勤年月, 1, 4) || '-' || substr(考勤年月, 5, 2) || '-01', '+1 month', '-1 day') ELSE min(date(substr(考勤年月, 1, 4) || '-' || substr(考勤年月, 5, 2) || '-01', '+' || (截止日 - 1) || ' days'), date(substr(考勤年月, 1, 4) || '-' || substr(考勤年月, 5, 2) || '-01', '+1 month', '-1 day')) END;
{POSTGRESQL} UPDATE 考勤表 SET 开始日期 = CASE WHEN COALESCE(截止日, 0) <= 0 THEN to_date(考勤年月 || '01', 'YYYYMMDD') ELSE LEAST((to_date(考勤年月 || '01', 'YYYYMMDD') - INTERVAL '1 month')::date + (截止日 - 1), to_date(考勤年月 || '01', 'YYYYMMDD') - 1) + 1 END, 结束日期 = CASE WHEN COALESCE(截止日, 0) <= 0 THEN (to_date(考勤年月 || '01', 'YYYYMMDD') + INTERVAL '1 month' - INTERVAL '1 day')::date ELSE LEAST(to_date(考勤年月 || '01', 'YYYYMMDD') + (截止日 - 1), (to_date(考勤年月 || '01', 'YYYYMMDD') + INTERVAL '1 month' - INTERVAL '1 day')::date) END;

-- The lines of sheets submitted before (in approval or approved): the days their memberships of
-- the sheet's type on the line's post hold in the sheet's period, as the code worked them out
-- until now.
INSERT INTO 考勤表行天数 (详细ID, 考勤表编号, 员工编号, 开始日期, 结束日期)
SELECT h.详细ID, h.考勤表编号, h.员工编号, h.开始日期,
       CASE WHEN h.离职日期 IS NOT NULL AND h.离职日期 >= h.设置日期 AND h.离职日期 < h.结束日期 THEN h.离职日期
            ELSE h.结束日期 END
FROM (SELECT x.详细ID, x.考勤表编号, x.员工编号, m.设置日期,
             (SELECT lv.离职日期 FROM 员工档案 lv WHERE lv.工号 = m.员工编号) AS 离职日期,
             CASE WHEN m.设置日期 > s.开始日期 THEN m.设置日期 ELSE s.开始日期 END AS 开始日期,
             CASE WHEN m.终止日期 IS NOT NULL AND m.终止日期 < s.结束日期 THEN m.终止日期 ELSE s.结束日期 END AS 结束日期
      FROM 考勤表 s JOIN 考勤表详细 x ON x.考勤表编号 = s.考勤表编号
      JOIN 员工考勤部门设置 m ON m.考勤ID = s.考勤ID AND m.员工编号 = x.员工编号 AND m.岗位编号 = x.岗位编号
      WHERE s.提交日期 IS NOT NULL AND (s.审批日期 IS NULL OR s.审批通过 = 1)
        AND m.设置日期 <= s.结束日期 AND (m.终止日期 IS NULL OR m.终止日期 >= s.开始日期)) h
WHERE h.开始日期 <= h.结束日期
  AND NOT (h.离职日期 IS NOT NULL AND h.离职日期 >= h.设置日期 AND h.离职日期 < h.开始日期);

-- Approved day-sheet lines kept by hours: the days their type's sheet booked a result with a
-- plan on within the line's days, the count they were paid by until now.
UPDATE 考勤表详细 SET 排班天数 = (
    SELECT COUNT(DISTINCT r.考勤日期) FROM 考勤机数据匹配信息 r
    JOIN 考勤表 s ON s.考勤表编号 = 考勤表详细.考勤表编号
    JOIN 考勤表行天数 k ON k.详细ID = 考勤表详细.详细ID
    WHERE r.考勤ID = s.考勤ID AND r.工号 = k.员工编号 AND r.考勤日期 BETWEEN k.开始日期 AND k.结束日期
      AND r.考勤项目代号 IS NULL AND TRIM(COALESCE(r.上班时间, '')) <> '')
WHERE 按工时 = 1 AND 考勤表编号 IN (SELECT s.考勤表编号 FROM 考勤表 s WHERE s.按小时 = 0 AND s.审批通过 = 1);
{SQLITE} UPDATE 考勤表详细 SET 排班天数 = 排班天数 * 10000 WHERE 排班天数 IS NOT NULL;

-- What could not be placed is named: a line of a submitted sheet that no membership holds on
-- any day of its period (it locks and is paid for no day), and an approved line kept by hours
-- without a planned day (its hours count at 8 a day, as before).
INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '考勤表详细', x.详细ID, x.员工编号, '已提交考勤表（' || s.考勤表编号 || '）的此行在考勤期间内没有考勤部门设置，未记录其天数', CURRENT_TIMESTAMP
FROM 考勤表 s JOIN 考勤表详细 x ON x.考勤表编号 = s.考勤表编号
WHERE s.提交日期 IS NOT NULL AND (s.审批日期 IS NULL OR s.审批通过 = 1)
  AND NOT EXISTS (SELECT 1 FROM 考勤表行天数 k WHERE k.详细ID = x.详细ID);
INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '考勤表详细', x.详细ID, x.员工编号, '已审批考勤表（' || s.考勤表编号 || '）的此行按工时考勤但没有排班记录，出勤天数按每天8小时计算', CURRENT_TIMESTAMP
FROM 考勤表 s JOIN 考勤表详细 x ON x.考勤表编号 = s.考勤表编号
WHERE s.按小时 = 0 AND s.审批通过 = 1 AND x.按工时 = 1 AND (x.排班天数 IS NULL OR x.排班天数 = 0);
UPDATE 考勤表详细 SET 排班天数 = NULL WHERE 排班天数 = 0;
