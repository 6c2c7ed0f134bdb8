-- The contract register: the main terms, who saved a contract last and when, and the files and
-- pictures attached to a contract (类别 "文件" or "图片"; 名称 is the file's name without its
-- folder, several attachments may share it).
ALTER TABLE 员工合同信息 ADD COLUMN 主要条款 TEXT;
ALTER TABLE 员工合同信息 ADD COLUMN UpdateDate {DATETIME};
ALTER TABLE 员工合同信息 ADD COLUMN CzyDH VARCHAR(50);

CREATE TABLE 员工合同信息附件 (
    ID {ID},
    合同ID INTEGER NOT NULL,
    名称 VARCHAR(255) NOT NULL,
    附件 {BLOB},
    类别 VARCHAR(10) NOT NULL
);
CREATE INDEX ix_员工合同信息附件_合同 ON 员工合同信息附件 (合同ID);
