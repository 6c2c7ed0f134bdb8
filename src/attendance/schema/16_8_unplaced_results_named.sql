-- A day result goes to the type whose sheet booked it (考勤ID). A result stored before types were
-- kept, of a person who never had a membership, could be given no type: no sheet counts it. Each
-- such result is named in 人事数据调整记录, so that the clerk can place the person and match
-- the day again, or delete it.
INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '考勤机数据匹配信息', r.ID, r.工号, '该员工没有考勤类型，此考勤结果未归入任何考勤表，请核对', CURRENT_TIMESTAMP
FROM 考勤机数据匹配信息 r
WHERE r.考勤ID IS NULL;
