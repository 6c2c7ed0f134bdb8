-- Bank transfer file layouts, one row per bank. Text columns hold exactly what was typed;
-- nothing makes bank names unique (two banks may bear one name and are told apart by ID).
CREATE TABLE 银行入卡文件格式 (
    ID {ID},
    银行 VARCHAR(100),
    头文件格式 VARCHAR(255),
    分隔符 VARCHAR(20),
    合并生成 INTEGER,
    置顶 INTEGER,
    保留小数 INTEGER,
    头金额格式 VARCHAR(50),
    日期格式 VARCHAR(50),
    头后缀 VARCHAR(50),
    数据格式 VARCHAR(255),
    数据分隔符 VARCHAR(20),
    金额格式 VARCHAR(50),
    数据保留小数 INTEGER,
    数据后缀 VARCHAR(50),
    总数格式 VARCHAR(50)
);
