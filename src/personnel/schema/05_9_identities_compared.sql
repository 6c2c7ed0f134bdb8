-- Identity numbers are compared in one form by every rule (identityKey of
-- personnel/settings/StaffNumber.h: the compatibility form, without any blank or character that
-- shows as nothing, a last x written X). The first upgrade of identities held them as far as SQL
-- could write that form, so one person employed twice under numbers that differ by full-width
-- digits, a full-width X, a zero-width space or a tab stayed employed twice, each holding his
-- own spelling, and nobody was told. Neither database can write the form in SQL (the embedded one
-- has no compatibility form at all), so the program's own step compares them: every person who
-- stands for a number today or later (employed, his leaving day not passed, or staged and not yet
-- decided) is held under its compared form, the first employed of each number (else the first
-- staged) keeping it; another whose days meet the holder's is named in 人事数据调整记录, once, as
-- the first upgrade names them; a holding whose number is not its holder's compared form goes.
-- Nothing the clerk typed is rewritten.

{STEP} identities_compared SELECT 1 FROM 员工档案 WHERE 身份证号码 IS NOT NULL UNION ALL SELECT 1 FROM 员工档案Temp WHERE 身份证号码 IS NOT NULL
