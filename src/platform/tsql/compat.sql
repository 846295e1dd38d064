-- Compatibility objects for the T-SQL that the translator hands to PostgreSQL.
--
-- The translator keeps T-SQL's meaning where PostgreSQL lacks an equivalent by calling the
-- functions below, and relies on the operators below where T-SQL converts between text and
-- numbers or dates by type precedence: PostgreSQL picks the operator by the operand types at
-- run time, so a text column compared with an integer meets the integer rules exactly as on
-- the original server. Functions are plain SQL, immutable where they can be, so the planner
-- inlines them. Everything lives in schema dbo, which connections put on search_path after
-- public.
CREATE SCHEMA IF NOT EXISTS dbo;
CREATE EXTENSION IF NOT EXISTS citext;

-- convert(int, x) and cast(x as int): '' and blanks give 0, surrounding blanks are ignored,
-- anything else that is not an integer raises; fractions are cut towards zero.
CREATE OR REPLACE FUNCTION dbo.tsql_int(v text) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    AS $$ SELECT CASE WHEN btrim(v) = '' THEN 0 ELSE btrim(v)::integer END $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v integer) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v bigint) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT v::integer $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trunc(v)::integer $$;
CREATE OR REPLACE FUNCTION dbo.tsql_int(v double precision) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trunc(v)::integer $$;

-- Text that meets a number is read as that number (text ranks below numbers in T-SQL).
CREATE OR REPLACE FUNCTION dbo.tsql_num(v text) RETURNS numeric
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    AS $$ SELECT CASE WHEN btrim(v) = '' THEN 0 ELSE btrim(v)::numeric END $$;

-- len() does not count trailing blanks.
CREATE OR REPLACE FUNCTION dbo.len(v text) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT length(rtrim(v)) $$;

-- Year(), Month(), Day() answer integers.
CREATE OR REPLACE FUNCTION dbo.year(v timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(year FROM v)::integer $$;
CREATE OR REPLACE FUNCTION dbo.month(v timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(month FROM v)::integer $$;
CREATE OR REPLACE FUNCTION dbo.day(v timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(day FROM v)::integer $$;

-- round() of a float, which PostgreSQL only rounds to whole numbers.
CREATE OR REPLACE FUNCTION dbo.round(v double precision, places integer) RETURNS double precision
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT round(v::numeric, places)::double precision $$;

-- + on texts concatenates; NULL on either side gives NULL as in T-SQL.
CREATE OR REPLACE FUNCTION dbo.tsql_concat(a text, b text) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a || b $$;
CREATE OPERATOR dbo.+ (LEFTARG = text, RIGHTARG = text, FUNCTION = dbo.tsql_concat);

-- A number added to a text reads the text as a number.
CREATE OR REPLACE FUNCTION dbo.tsql_add(a text, b integer) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT dbo.tsql_int(a) + b $$;
CREATE OR REPLACE FUNCTION dbo.tsql_add(a integer, b text) RETURNS integer
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a + dbo.tsql_int(b) $$;
CREATE OR REPLACE FUNCTION dbo.tsql_add(a text, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT dbo.tsql_num(a) + b $$;
CREATE OR REPLACE FUNCTION dbo.tsql_add(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a + dbo.tsql_num(b) $$;
CREATE OPERATOR dbo.+ (LEFTARG = text, RIGHTARG = integer, FUNCTION = dbo.tsql_add);
CREATE OPERATOR dbo.+ (LEFTARG = integer, RIGHTARG = text, FUNCTION = dbo.tsql_add);
CREATE OPERATOR dbo.+ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = dbo.tsql_add);
CREATE OPERATOR dbo.+ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = dbo.tsql_add);

-- Comparisons of text with numbers and dates: the text is converted to the other side's type.
CREATE OR REPLACE FUNCTION dbo.tsql_ts(v text) RETURNS timestamp
    LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT v::timestamp $$;
CREATE OR REPLACE FUNCTION dbo.tsql_date(v text) RETURNS date
    LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT v::date $$;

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
                           'LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$ SELECT %s(a) %s b $f$',
                           fn, ty.name, ty.conv, op.sym);
            EXECUTE format('CREATE OPERATOR dbo.%s (LEFTARG = text, RIGHTARG = %s, FUNCTION = %s)',
                           op.sym, ty.name, fn);
            fn := format('dbo.tsql_%s_%s_text', op.tag, ty.tag);
            EXECUTE format('CREATE OR REPLACE FUNCTION %s(a %s, b text) RETURNS boolean '
                           'LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$ SELECT a %s %s(b) $f$',
                           fn, ty.name, op.sym, ty.conv);
            EXECUTE format('CREATE OPERATOR dbo.%s (LEFTARG = %s, RIGHTARG = text, FUNCTION = %s)',
                           op.sym, ty.name, fn);
        END LOOP;
    END LOOP;
END
$compat$;
