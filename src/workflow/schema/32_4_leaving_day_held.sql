-- A holding its holder's leaving closed keeps his leaving day, his last day with the company, on
-- which he still holds his posts; a post move or a post exit dated D hands day D on. The leaving
-- marks the holdings it closes, and the holdings closed so far on their holder's leaving day are
-- marked here.
ALTER TABLE 岗位员工new ADD COLUMN 离岗日在岗 {BOOL};
UPDATE 岗位员工new SET 离岗日在岗 = {TRUE} WHERE 离岗日期 IS NOT NULL AND EXISTS (SELECT 1 FROM 员工档案 e WHERE e.工号 = 岗位员工new.员工代号 AND e.离职日期 = 岗位员工new.离岗日期);
