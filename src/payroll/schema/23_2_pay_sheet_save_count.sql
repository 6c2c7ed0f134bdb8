-- Every save of a stored sheet counts up 修改次数, so that the header row changes with each save
-- whatever the save wrote: a handler who saves a sheet he loaded before another handler's save is
-- refused (the header's row stamp differs) instead of overwriting that handler's corrections.
ALTER TABLE 工资单 ADD COLUMN 修改次数 INTEGER NOT NULL DEFAULT 0;
