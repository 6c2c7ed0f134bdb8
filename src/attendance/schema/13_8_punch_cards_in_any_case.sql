-- A clock writes a card's code in whatever case of its letters it carries it ("Cafe0001" for the
-- card issued as "CAFE0001"): the readers that find a person's punches by his codes compare a
-- card's rows in small letters (personnel/record/CardHoldings.h cardCodeSqlKey), through this
-- index. The case folded is the one SQL can fold: on the server every letter, on the embedded
-- database the letters of ASCII, which is what cards are written in. Nothing is rewritten.
CREATE INDEX ix_考勤机数据_卡号小写_时间 ON 考勤机数据 (LOWER(CodeNo), 时间);
