-- Row-level data-access rights, read by our stand-in of the data-access component
-- ("NUVBase.DataAccess"). A user listed in t_AccessUser is under row-level rights; for such a
-- user each base-data table named in t_AccessTable is restricted to the keys of t_AccessRow.
-- Table names compare without regard to case; the unique indexes on the lower-cased name make
-- sure that a key can never be granted twice, since the rights join would then repeat the rows
-- of the caller's query.
create table t_AccessUser (
    FUserID int not null primary key
);

create table t_AccessTable (
    FUserID int not null,
    FTableName varchar(128) not null
);
create unique index ix_t_AccessTable_user_table on t_AccessTable (FUserID, lower(FTableName));

create table t_AccessRow (
    FUserID int not null,
    FTableName varchar(128) not null,
    FKeyValue int not null
);
create unique index ix_t_AccessRow_user_table_key on t_AccessRow (FUserID, lower(FTableName), FKeyValue);
