-- Post holdings carry who entered them, when, and the note written at entry.
ALTER TABLE 岗位员工new ADD COLUMN CZYDH VARCHAR(50);
ALTER TABLE 岗位员工new ADD COLUMN Updatedate VARCHAR(20);
ALTER TABLE 岗位员工new ADD COLUMN 入岗说明 VARCHAR(255);
