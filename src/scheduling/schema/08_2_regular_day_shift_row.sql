-- The regular day shift is one row, which 常日班上下班时间设置 shows and changes. A database holds
-- from the start the times that window shows before anything was saved there (08:00 to 17:00,
-- stored as the window stores them), so that the sheets never miss the regular day shift and
-- never count a regular working day as overtime on a rest day. A database whose table is still
-- empty gets the same row; one that holds its times keeps them.
INSERT INTO 常日班上下班时间设置 (上班时间, 下班时间)
SELECT '08:00:00', '17:00:00' WHERE NOT EXISTS (SELECT 1 FROM 常日班上下班时间设置);
