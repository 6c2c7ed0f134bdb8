-- A post move carries every membership it moves to the new post assignment, so an employee may
-- hold two open memberships on one post: the former main post's and the moved part-time post's,
-- or his part-time membership of the post that becomes his main one and the main pay carried to
-- it. Rows are told apart by 对应ID everywhere; the writers that must not add a second
-- membership to an employee-post (the pay assignment, the new-employee panel) check for one
-- inside their transaction with the table locked. Income tax stays with one open membership.
DROP INDEX ux_工资单类型对应员工_当前岗位;
