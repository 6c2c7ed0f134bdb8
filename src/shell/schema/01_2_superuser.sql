-- The super user: one row, shared by every client of the database. It is made with the
-- database, holding the documented first-run name and password (qa / quillonadmin2011) as an
-- Argon2id hash, and changed only by "quillon --set-superuser".

CREATE TABLE 超级用户 (
    ID INTEGER PRIMARY KEY CHECK (ID = 1),
    名称 VARCHAR(50) NOT NULL,
    密码散列 VARCHAR(255) NOT NULL
);

INSERT INTO 超级用户 (ID, 名称, 密码散列) VALUES
    (1, 'qa', '$argon2id$v=19$m=65536,t=2,p=1$QdYxUVFk/Vt6IKvPYhR/wg$hldUzqO4zQBSTF2U1lY0wPQDGQDrwsJ/ET3feH+DOw8');
