-- A new database starts with the usual entries of the lists a record and a contract cannot do
-- without: the identity-document types (the record form holds a number to its type's rule, and
-- a foreigner's passport to none), the household-registration types and the kinds of labour
-- contract of the labour-contract law. A list that a database already holds entries of is left
-- as its owner made it; every entry can be changed or removed in 证件类别设置 and 编辑列表信息.
-- The entries are listed in the order given (lists are read by ID).

INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍)
SELECT v.column2, v.column3, v.column4, v.column5
FROM (VALUES
    (1, '身份证', 18, '7|8', {FALSE}),
    (2, '护照', 0, '0|0', {TRUE}),
    (3, '港澳居民来往内地通行证', 0, '0|0', {TRUE}),
    (4, '台湾居民来往大陆通行证', 0, '0|0', {TRUE})
) AS v
WHERE NOT EXISTS (SELECT 1 FROM 证件类型)
ORDER BY v.column1;

INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text)
SELECT v.column3, v.column2
FROM (VALUES
    (1, '户口类型', '城镇'),
    (2, '户口类型', '农村'),
    (3, '合同类型', '固定期限'),
    (4, '合同类型', '无固定期限'),
    (5, '合同类型', '以完成一定工作任务为期限')
) AS v
WHERE NOT EXISTS (SELECT 1 FROM 编辑列表信息 e WHERE e.Index_Text = v.column2)
ORDER BY v.column1;
