-- Pay items flagged for the pay and benefit change comparison: 1 = a reminder item. No window
-- writes the flag; its values come with the database.
ALTER TABLE 工资项目 ADD COLUMN 工资福利变动提醒 INTEGER NOT NULL DEFAULT 0;
