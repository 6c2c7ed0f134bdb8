-- Per-person roster calendar: the shifts offered to each department. A shift is offered
-- while its row exists; withdrawing the offer deletes the row.

CREATE TABLE 部门班次 (
    ID {ID},
    部门编号 VARCHAR(50) NOT NULL,
    班次代号 VARCHAR(50) NOT NULL
);
CREATE INDEX ix_部门班次_部门 ON 部门班次 (部门编号);
