-- Personnel reference settings: pick lists.

CREATE TABLE 编辑列表信息 (
    ID {ID},
    NewAdd_Text VARCHAR(255),
    Index_Text VARCHAR(100),
    Code VARCHAR(50)
);
CREATE INDEX ix_编辑列表信息_Index ON 编辑列表信息 (Index_Text);
