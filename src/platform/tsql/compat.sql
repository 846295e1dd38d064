-- Compatibility objects for the T-SQL that the translator hands to PostgreSQL.
--
-- The translator keeps T-SQL's meaning where PostgreSQL lacks an equivalent by calling the
-- functions below, and relies on the operators below where T-SQL converts between text and
-- numbers or dates by type precedence: PostgreSQL picks the operator by the operand types at
-- run time, so a text column compared with an integer meets the integer rules exactly as on
-- the original server. Functions are plain SQL, immutable where they can be, so the planner
-- inlines them (none is STRICT: a strict CASE body would not be inlined, and every body gives
-- NULL for NULL anyway). Everything lives in schema dbo, which connections put on search_path
-- after public. The file can be run again on a database that holds it.
CREATE SCHEMA IF NOT EXISTS dbo;
CREATE EXTENSION IF NOT EXISTS citext;

-- convert(int, x) and cast(x as int): '' and blanks give 0, surrounding blanks are ignored,
-- anything else that is not an integer raises; fractions are cut towards zero.
CREATE OR REPLACE FUNCTION dbo.tsql_int(v text) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT CASE WHEN btrim(v) = '' THEN 0 ELSE btrim(v)::integer END $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v integer) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v bigint) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::integer $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v)::integer $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v double precision) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v)::integer $$;

-- Text that meets a number is read as that number (text ranks below numbers in T-SQL).
-- Unlike an integer, a decimal has no reading of '': the original server refuses it.
CREATE OR REPLACE FUNCTION dbo.tsql_num(v text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT btrim(v)::numeric $$;

-- len() does not count trailing blanks.
CREATE OR REPLACE FUNCTION dbo.len(v text) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(rtrim(v)) $$;

-- right() with a negative length is an error, as substring() gives for it.
CREATE OR REPLACE FUNCTION dbo.tsql_right(v text, n integer) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT CASE WHEN n < 0 THEN substring(v, 1, n) ELSE right(v, n) END $$;

-- Year(), Month(), Day() answer integers.
CREATE OR REPLACE FUNCTION dbo.year(v timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(year FROM v)::integer $$;
CREATE OR REPLACE FUNCTION dbo.month(v timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(month FROM v)::integer $$;
CREATE OR REPLACE FUNCTION dbo.day(v timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(day FROM v)::integer $$;

-- round() of a float, which PostgreSQL only rounds to whole numbers.
CREATE OR REPLACE FUNCTION dbo.round(v double precision, places integer) RETURNS double precision
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v::numeric, places)::double precision $$;

-- + on texts concatenates; NULL on either side gives NULL as in T-SQL.
CREATE OR REPLACE FUNCTION dbo.tsql_concat(a text, b text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a || b $$;
DROP OPERATOR IF EXISTS dbo.+ (text, text);
CREATE OPERATOR dbo.+ (LEFTARG = text, RIGHTARG = text, FUNCTION = dbo.tsql_concat);

-- A number added to a text reads the text as a number.
CREATE OR REPLACE FUNCTION dbo.tsql_add(a text, b integer) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT dbo.tsql_int(a) + b $$;
CREATE OR REPLACE FUNCTION dbo.tsql_add(a integer, b text) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a + dbo.tsql_int(b) $$;
CREATE OR REPLACE FUNCTION dbo.tsql_add(a text, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT dbo.tsql_num(a) + b $$;
CREATE OR REPLACE FUNCTION dbo.tsql_add(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a + dbo.tsql_num(b) $$;
DROP OPERATOR IF EXISTS dbo.+ (text, integer);
CREATE OPERATOR dbo.+ (LEFTARG = text, RIGHTARG = integer, FUNCTION = dbo.tsql_add);
DROP OPERATOR IF EXISTS dbo.+ (integer, text);
CREATE OPERATOR dbo.+ (LEFTARG = integer, RIGHTARG = text, FUNCTION = dbo.tsql_add);
DROP OPERATOR IF EXISTS dbo.+ (text, numeric);
CREATE OPERATOR dbo.+ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = dbo.tsql_add);
DROP OPERATOR IF EXISTS dbo.+ (numeric, text);
CREATE OPERATOR dbo.+ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = dbo.tsql_add);

-- Comparisons of text with numbers and dates: the text is converted to the other side's type.
CREATE OR REPLACE FUNCTION dbo.tsql_ts(v text) RETURNS timestamp
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT v::timestamp $$;
CREATE OR REPLACE FUNCTION dbo.tsql_date(v text) RETURNS date
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT v::date $$;

DO $compat$
DECLARE
    op record;
    ty record;
    fn text;
BEGIN
    FOR ty IN SELECT * FROM (VALUES
            ('integer', 'dbo.tsql_int', 'int'), ('bigint', 'dbo.tsql_int', 'big'),
            ('numeric', 'dbo.tsql_num', 'num'), ('timestamp', 'dbo.tsql_ts', 'ts'),
            ('date', 'dbo.tsql_date', 'date')) AS t(name, conv, tag) LOOP
        FOR op IN SELECT * FROM (VALUES ('=', 'eq', '=', '<>'), ('<>', 'ne', '<>', '='),
                ('<', 'lt', '>', '>='), ('>', 'gt', '<', '<='), ('<=', 'le', '>=', '>'),
                ('>=', 'ge', '<=', '<')) AS o(sym, tag, commutator, negator) LOOP
            fn := format('dbo.tsql_%s_text_%s', op.tag, ty.tag);
            EXECUTE format('CREATE OR REPLACE FUNCTION %s(a text, b %s) RETURNS boolean '
                           'LANGUAGE sql STABLE PARALLEL SAFE AS $f$ SELECT %s(a) %s b $f$',
                           fn, ty.name, ty.conv, op.sym);
            EXECUTE format('DROP OPERATOR IF EXISTS dbo.%s (text, %s)', op.sym, ty.name);
            EXECUTE format('CREATE OPERATOR dbo.%s (LEFTARG = text, RIGHTARG = %s, FUNCTION = %s)',
                           op.sym, ty.name, fn);
            fn := format('dbo.tsql_%s_%s_text', op.tag, ty.tag);
            EXECUTE format('CREATE OR REPLACE FUNCTION %s(a %s, b text) RETURNS boolean '
                           'LANGUAGE sql STABLE PARALLEL SAFE AS $f$ SELECT a %s %s(b) $f$',
                           fn, ty.name, op.sym, ty.conv);
            EXECUTE format('DROP OPERATOR IF EXISTS dbo.%s (%s, text)', op.sym, ty.name);
            EXECUTE format('CREATE OPERATOR dbo.%s (LEFTARG = %s, RIGHTARG = text, FUNCTION = %s)',
                           op.sym, ty.name, fn);
        END LOOP;
    END LOOP;
END
$compat$;

-- The catalogue as the original server shows it: user tables (xtype 'U') and views ('V') in
-- sysobjects, their columns in syscolumns. Names and kinds compare without regard to case
-- there, hence citext; PostgreSQL keeps unquoted names in lower case, so any spelling meets.
CREATE OR REPLACE VIEW dbo.sysobjects AS
SELECT c.oid::integer AS id,
       c.relname::citext AS name,
       (CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END)::citext AS xtype,
       (CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END)::citext AS type,
       c.relnamespace::integer AS uid,
       0 AS parent_obj
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'p', 'v')
  AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast', 'dbo')
  AND n.nspname NOT LIKE 'pg\_temp\_%' AND n.nspname NOT LIKE 'pg\_toast\_temp\_%';

CREATE OR REPLACE VIEW dbo.syscolumns AS
SELECT a.attrelid::integer AS id,
       a.attname::citext AS name,
       a.attnum::smallint AS colid,
       a.atttypid::integer AS xtype,
       a.attlen::smallint AS length,
       (NOT a.attnotnull)::integer AS isnullable
FROM pg_catalog.pg_attribute a
JOIN dbo.sysobjects o ON o.id = a.attrelid::integer
WHERE a.attnum > 0 AND NOT a.attisdropped;

-- object_id(N'[dbo].[name]'): the id of a table or view of that name, NULL when there is
-- none; '#name' looks among the session's temporary tables.
CREATE OR REPLACE FUNCTION dbo.object_id(object_name text) RETURNS integer
    LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    WITH parts AS (
        SELECT lower(replace(replace(object_name, '[', ''), ']', '')) AS full_name
    ), names AS (
        SELECT CASE WHEN strpos(full_name, '.') > 0
                    THEN split_part(full_name, '.', 2) ELSE '' END AS schema_part,
               CASE WHEN strpos(full_name, '.') > 0
                    THEN split_part(full_name, '.', 3) ELSE '' END AS third,
               CASE WHEN strpos(full_name, '.') > 0
                    THEN split_part(full_name, '.', 1) ELSE full_name END AS first_part,
               full_name
        FROM parts
    ), target AS (
        -- [schema.]object or db.schema.object; the schema dbo stands for the default one.
        SELECT CASE WHEN third <> '' THEN third
                    WHEN schema_part <> '' THEN schema_part
                    ELSE first_part END AS object,
               CASE WHEN third <> '' THEN schema_part
                    WHEN schema_part <> '' THEN first_part
                    ELSE '' END AS schema
        FROM names
    )
    SELECT c.oid::integer
    FROM target t
    JOIN pg_catalog.pg_class c ON c.relname = t.object
    JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind IN ('r', 'p', 'v')
      AND CASE WHEN left(t.object, 1) = '#' THEN n.oid = pg_catalog.pg_my_temp_schema()
               WHEN t.schema IN ('', 'dbo') THEN n.nspname = 'public'
               ELSE n.nspname = t.schema END
    LIMIT 1
$$;

-- isnull(a, b) has the type of a: b is converted to it the way T-SQL converts (a fraction is
-- cut for an integer, '' is 0 for an integer or a float, a number becomes its digits for a
-- text). coalesce() would take the common type of both and so turn isnull(int, 1.5) into 1.5
-- and refuse isnull(int, ''). One overload per pair of types the translated tables hold; a
-- literal second argument without a type meets the text overload, as PostgreSQL prefers the
-- text kind for it. Pairs T-SQL has no sensible conversion for are left out, so they fail as
-- coalesce() would.
CREATE OR REPLACE FUNCTION dbo.tsql_bigint(v text) RETURNS bigint
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT CASE WHEN btrim(v) = '' THEN 0 ELSE btrim(v)::bigint END $$;
CREATE OR REPLACE FUNCTION dbo.tsql_float(v text) RETURNS double precision
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT CASE WHEN btrim(v) = '' THEN 0 ELSE btrim(v)::double precision END $$;

DO $compat$
DECLARE
    a record;
    b record;
    conv text;
BEGIN
    FOR a IN SELECT * FROM (VALUES ('integer', 'num'), ('smallint', 'num'), ('bigint', 'num'),
            ('numeric', 'num'), ('double precision', 'num'), ('real', 'num'),
            ('text', 'text'), ('character varying', 'text'), ('character', 'text'),
            ('citext', 'text'), ('date', 'date'), ('timestamp', 'date')) AS t(name, kind) LOOP
        FOR b IN SELECT * FROM (VALUES ('integer', 'num'), ('smallint', 'num'), ('bigint', 'num'),
                ('numeric', 'num'), ('double precision', 'num'), ('real', 'num'),
                ('text', 'text'), ('character varying', 'text'), ('character', 'text'),
                ('citext', 'text'), ('date', 'date'), ('timestamp', 'date')) AS t(name, kind) LOOP
            conv := CASE
                WHEN a.name = b.name THEN 'b'
                WHEN a.kind = 'num' AND b.kind = 'date' THEN NULL
                WHEN a.kind = 'date' AND b.kind = 'num' THEN NULL
                WHEN a.kind = 'text' AND b.kind = 'date' THEN NULL
                WHEN a.name = 'integer' THEN
                    CASE WHEN b.kind = 'text' THEN 'dbo.tsql_int(b::text)'
                         WHEN b.name IN ('smallint', 'bigint') THEN 'b::integer'
                         ELSE 'trunc(b)::integer' END
                WHEN a.name = 'smallint' THEN
                    CASE WHEN b.kind = 'text' THEN 'dbo.tsql_int(b::text)::smallint'
                         WHEN b.name IN ('integer', 'bigint') THEN 'b::smallint'
                         ELSE 'trunc(b)::smallint' END
                WHEN a.name = 'bigint' THEN
                    CASE WHEN b.kind = 'text' THEN 'dbo.tsql_bigint(b::text)'
                         WHEN b.name IN ('integer', 'smallint') THEN 'b::bigint'
                         ELSE 'trunc(b)::bigint' END
                WHEN a.name = 'numeric' THEN
                    CASE WHEN b.kind = 'text' THEN 'dbo.tsql_num(b::text)' ELSE 'b::numeric' END
                WHEN a.kind = 'num' THEN
                    CASE WHEN b.kind = 'text' THEN format('dbo.tsql_float(b::text)::%s', a.name)
                         ELSE format('b::%s', a.name) END
                WHEN a.kind = 'text' THEN
                    format('b::%s', CASE a.name WHEN 'character' THEN 'bpchar' ELSE a.name END)
                WHEN b.kind = 'text' THEN
                    CASE a.name WHEN 'date' THEN 'dbo.tsql_date(b::text)'
                         ELSE 'dbo.tsql_ts(b::text)' END
                ELSE format('b::%s', a.name) END;
            CONTINUE WHEN conv IS NULL;
            EXECUTE format('CREATE OR REPLACE FUNCTION dbo.tsql_isnull(a %s, b %s) RETURNS %s '
                           'LANGUAGE sql %s PARALLEL SAFE AS $f$ SELECT coalesce(a, %s) $f$',
                           a.name, b.name, a.name,
                           CASE WHEN a.kind = 'date' AND b.kind = 'text' THEN 'STABLE'
                                ELSE 'IMMUTABLE' END, conv);
        END LOOP;
    END LOOP;
END
$compat$;
