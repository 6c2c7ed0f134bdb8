-- The hiring form's note on a staged hire, shown to its approvers.
ALTER TABLE 员工档案Temp ADD COLUMN 录用说明 VARCHAR(1000);
