-- A cut-off day changed takes effect from one month on: the months before keep the cut-off day
-- their periods had when it changed, whether a sheet of them was made or not, so that no day
-- moves from the period that held it to another (a post move chose its day on that period; a
-- member's days were given to it). Each row keeps the cut-off day (截止日) of a type's day sheets
-- (按小时 = 0) or hour sheets (按小时 = 1) for the months up to and including 至年月 ("YYYYMM");
-- a month no row reaches takes the cut-off day set now. Where rows reach a month, the one with
-- the lowest 至年月 holds, and of those the first made.
CREATE TABLE 考勤截止日期变更 (
    ID {ID},
    考勤ID INTEGER NOT NULL,
    按小时 SMALLINT NOT NULL,
    截止日 INTEGER NOT NULL,
    至年月 VARCHAR(6) NOT NULL
);
CREATE INDEX ix_考勤截止日期变更 ON 考勤截止日期变更 (考勤ID, 按小时, 至年月);
