-- The product tables that the system reads, for PostgreSQL 15.
--
-- The system only reads these tables; all its writes go to temporary tables of its own
-- connection. Columns are the ones its statements name, typed so that every statement runs:
--   * amounts numeric(28,4), rates numeric(28,10); status and flag columns integers (bits are
--     tested with &);
--   * dates timestamp, as the original's datetime: statements compare them with 'YYYY-MM-DD'
--     texts and with each other;
--   * citext for the texts that statements compare with literals whose letter case differs from
--     the stored one ('startyear' and 'StartYear', 'xf01', 'ar', fkey like 'FItemClass%');
--   * NOT NULL (default 0) on the columns read by NOT IN subqueries or by "not in (...)" and
--     "<>" tests, where a NULL would silently drop rows;
--   * integer and amount columns default to 0 unless NULL means something of its own there
--     (an account that is NULL rather than 0, a currency scale that is missing).
-- Unquoted names throughout: PostgreSQL folds them to lower case, so every spelling the
-- statements use finds them.
--
-- Some columns must NOT exist, because statements name them without a table alias and rely on
-- exactly one table in scope having them; they are noted where they would otherwise belong.

CREATE EXTENSION IF NOT EXISTS citext;

-- Settings and calendar ---------------------------------------------------------------------

CREATE TABLE t_rp_systemprofile (
    fcategory citext NOT NULL DEFAULT 'ARP',
    fkey citext NOT NULL,
    fvalue varchar(255)
);

CREATE TABLE t_systemprofile (
    fcategory citext NOT NULL,
    fkey citext NOT NULL,
    fvalue varchar(255)
);

-- No fnumber here: a statement joining receipts to the calendar names FNumber unqualified.
CREATE TABLE t_perioddate (
    fyear integer NOT NULL,
    fperiod integer NOT NULL,
    fstartdate timestamp NOT NULL,
    fenddate timestamp NOT NULL,
    PRIMARY KEY (fyear, fperiod)
);

-- Base data -----------------------------------------------------------------------------------

-- No FEndBalance(For), FRpAmount(For), FMustRpAmount(For): the settlement-entry source sums
-- them unqualified over a join with this table.
CREATE TABLE t_account (
    faccountid integer PRIMARY KEY,
    fnumber varchar(200) NOT NULL DEFAULT '',
    fname varchar(200),
    fdc integer NOT NULL DEFAULT 1,
    fdetailid integer NOT NULL DEFAULT 0,
    fcurrencyid integer NOT NULL DEFAULT 0,
    fcontrolsystem integer
);

-- No FType, FPre, FPeriod: statements name them unqualified beside this table.
CREATE TABLE t_currency (
    fcurrencyid integer PRIMARY KEY,
    fnumber varchar(20) NOT NULL DEFAULT '',
    fname varchar(20),
    fexchangerate numeric(28, 10) NOT NULL DEFAULT 1,
    fscale integer
);

-- No FType, FPre, FPeriod (as for t_currency).
CREATE TABLE t_item (
    fitemid integer PRIMARY KEY,
    fitemclassid integer NOT NULL DEFAULT 0,
    fdetail integer NOT NULL DEFAULT 1,
    fnumber varchar(255) NOT NULL DEFAULT '',
    fname varchar(200)
);

CREATE TABLE t_itemclass (
    fitemclassid integer PRIMARY KEY,
    fnumber varchar(80) NOT NULL DEFAULT '',
    fname varchar(200),
    fname_cht varchar(200),
    fname_en varchar(200),
    fsqltablename citext
);

-- The item tables of the classes (named by t_itemclass.fsqltablename): customers (1),
-- departments (2), employees (3), suppliers (8). An account column that is NULL differs from
-- one that is 0 (no default account, versus the bill type's default), so they have no default.
CREATE TABLE t_organization (
    fitemid integer PRIMARY KEY,
    fnumber varchar(255),
    fname varchar(200),
    faraccountid integer,
    fapaccountid integer,
    fpreacctid integer,
    fpaytaxacctid integer,
    fotheraracctid integer,
    fotherapacctid integer,
    fprearacctid integer,
    fpreapacctid integer
);

CREATE TABLE t_department (
    fitemid integer PRIMARY KEY,
    fnumber varchar(255),
    fname varchar(200),
    fotheraracctid integer,
    fotherapacctid integer,
    fprearacctid integer,
    fpreapacctid integer
);

CREATE TABLE t_emp (
    fitemid integer PRIMARY KEY,
    fnumber varchar(255),
    fname varchar(200),
    fotheraracctid integer,
    fotherapacctid integer,
    fprearacctid integer,
    fpreapacctid integer
);

CREATE TABLE t_supplier (
    fitemid integer PRIMARY KEY,
    fnumber varchar(255),
    fname varchar(200),
    faraccountid integer,
    fapaccountid integer,
    fpreacctid integer,
    fpaytaxacctid integer,
    fotheraracctid integer,
    fotherapacctid integer,
    fprearacctid integer,
    fpreapacctid integer
);

-- The items of each detail-accounting combination.
CREATE TABLE t_itemdetailv (
    fdetailid integer NOT NULL,
    fitemclassid integer NOT NULL,
    fitemid integer NOT NULL
);

-- General ledger ------------------------------------------------------------------------------

CREATE TABLE t_balance (
    fyear integer NOT NULL,
    fperiod integer NOT NULL,
    faccountid integer NOT NULL,
    fdetailid integer NOT NULL DEFAULT 0,
    fcurrencyid integer NOT NULL DEFAULT 0,
    fbeginbalance numeric(28, 4) NOT NULL DEFAULT 0,
    fdebit numeric(28, 4) NOT NULL DEFAULT 0,
    fcredit numeric(28, 4) NOT NULL DEFAULT 0,
    fendbalance numeric(28, 4) NOT NULL DEFAULT 0,
    fbeginbalancefor numeric(28, 4) NOT NULL DEFAULT 0,
    fdebitfor numeric(28, 4) NOT NULL DEFAULT 0,
    fcreditfor numeric(28, 4) NOT NULL DEFAULT 0,
    fendbalancefor numeric(28, 4) NOT NULL DEFAULT 0
);

-- No fentryid (a query takes min(fentryid) unqualified from the entries) and no fprocesscost.
CREATE TABLE t_voucher (
    fvoucherid integer PRIMARY KEY,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    fposted integer NOT NULL DEFAULT 0,
    fnumber integer NOT NULL DEFAULT 0,
    fgroupid integer NOT NULL DEFAULT 0,
    fdate timestamp,
    fexplanation varchar(255),
    fdebittotal numeric(28, 4) NOT NULL DEFAULT 0,
    finternalind citext
);

-- faccountid is read by NOT IN subqueries: never NULL.
CREATE TABLE t_voucherentry (
    fvoucherid integer NOT NULL,
    fentryid integer NOT NULL DEFAULT 0,
    faccountid integer NOT NULL DEFAULT 0,
    fdetailid integer NOT NULL DEFAULT 0,
    fdc integer NOT NULL DEFAULT 1,
    famountfor numeric(28, 4) NOT NULL DEFAULT 0,
    famount numeric(28, 4) NOT NULL DEFAULT 0,
    fcurrencyid integer NOT NULL DEFAULT 1
);
-- The contact-account check looks up the entries of each bill's voucher.
CREATE INDEX ix_voucherentry_voucher ON t_voucherentry (fvoucherid);

-- No fprocesscost.
CREATE TABLE t_vouchergroup (
    fgroupid integer PRIMARY KEY,
    fname varchar(80)
);

-- Receivable/payable module -------------------------------------------------------------------

-- No FTransferID, fcheckdate: a voucher check names them unqualified beside this table.
-- fvoucherid is read by a NOT IN subquery and finvoicetype by "not in (3,4)": never NULL.
CREATE TABLE t_rp_contact (
    fid integer PRIMARY KEY,
    fdate timestamp,
    ffincdate timestamp,
    fnumber varchar(255),
    ftype integer NOT NULL DEFAULT 0,
    fpre integer NOT NULL DEFAULT 0,
    fisinit integer NOT NULL DEFAULT 0,
    frp integer NOT NULL DEFAULT 1,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    fstatus integer NOT NULL DEFAULT 0,
    famount numeric(28, 4) NOT NULL DEFAULT 0,
    famountfor numeric(28, 4) NOT NULL DEFAULT 0,
    fcurrencyid integer NOT NULL DEFAULT 1,
    fcustomer integer NOT NULL DEFAULT 0,
    fvoucherid integer NOT NULL DEFAULT 0,
    finvoiceid integer NOT NULL DEFAULT 0,
    fq5import integer NOT NULL DEFAULT 0,
    frpbillid integer NOT NULL DEFAULT 0,
    finvoicetype integer NOT NULL DEFAULT 0
);

CREATE TABLE t_rp_contactbal (
    fyear integer NOT NULL,
    fperiod integer NOT NULL,
    frp integer NOT NULL DEFAULT 1,
    fitemclassid integer NOT NULL DEFAULT 0,
    fcustomer integer NOT NULL DEFAULT 0,
    faccountid integer NOT NULL DEFAULT 0,
    fcurrencyid integer NOT NULL DEFAULT 1,
    fdepartment integer NOT NULL DEFAULT 0,
    femployee integer NOT NULL DEFAULT 0,
    fbeginbalance numeric(28, 4) NOT NULL DEFAULT 0,
    fdebit numeric(28, 4) NOT NULL DEFAULT 0,
    fcredit numeric(28, 4) NOT NULL DEFAULT 0,
    fendbalance numeric(28, 4) NOT NULL DEFAULT 0,
    fbeginbalancefor numeric(28, 4) NOT NULL DEFAULT 0,
    fdebitfor numeric(28, 4) NOT NULL DEFAULT 0,
    fcreditfor numeric(28, 4) NOT NULL DEFAULT 0,
    fendbalancefor numeric(28, 4) NOT NULL DEFAULT 0
);

CREATE TABLE t_rp_begdata (
    finterid integer PRIMARY KEY,
    fitemclassid integer NOT NULL DEFAULT 0,
    fcomid integer NOT NULL DEFAULT 0,
    faccountid integer,
    frp integer NOT NULL DEFAULT 1,
    fcurrencyid integer NOT NULL DEFAULT 1,
    ftype integer NOT NULL DEFAULT 0,
    fdepid integer NOT NULL DEFAULT 0,
    fempid integer NOT NULL DEFAULT 0,
    fclasstypeid integer NOT NULL DEFAULT 0,
    fbillno varchar(255)
);

CREATE TABLE t_rp_begdataentry (
    finterid integer NOT NULL,
    famountfor numeric(28, 4) NOT NULL DEFAULT 0,
    famount numeric(28, 4) NOT NULL DEFAULT 0
);

CREATE TABLE t_rp_billtype (
    fid integer PRIMARY KEY,
    frp integer NOT NULL DEFAULT 1,
    faccountid integer,
    ftype integer NOT NULL DEFAULT 0,
    fisinit integer NOT NULL DEFAULT 0,
    fname varchar(80),
    fname_cht varchar(80),
    fname_en varchar(80)
);

CREATE TABLE t_rp_arpbill (
    fbillid integer PRIMARY KEY,
    faccountid integer,
    fdate timestamp,
    fnumber varchar(255),
    fcurrencyid integer NOT NULL DEFAULT 1,
    famount numeric(28, 4) NOT NULL DEFAULT 0,
    famountfor numeric(28, 4) NOT NULL DEFAULT 0,
    fclasstypeid integer NOT NULL DEFAULT 0,
    frp integer NOT NULL DEFAULT 1,
    fstatus integer NOT NULL DEFAULT 0,
    fvoucherid integer,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    fcheckstatus integer,
    fsource integer NOT NULL DEFAULT 0,
    fsourceid integer NOT NULL DEFAULT 0
);

CREATE TABLE t_rp_newreceivebill (
    fbillid integer PRIMARY KEY,
    fpre integer,
    fdate timestamp,
    fnumber varchar(255),
    fcurrencyid integer NOT NULL DEFAULT 1,
    frp integer NOT NULL DEFAULT 1,
    fstatus integer NOT NULL DEFAULT 0,
    fvoucherid integer,
    fclasstypeid integer NOT NULL DEFAULT 0,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    ftransdate_cn timestamp,
    fclasstypeid_cn integer NOT NULL DEFAULT 0,
    fconfirm integer NOT NULL DEFAULT 1
);

CREATE TABLE t_rp_arbillofsh (
    fbillid integer NOT NULL,
    findex integer NOT NULL DEFAULT 0,
    faccountid integer,
    fsettleamount numeric(28, 4) NOT NULL DEFAULT 0,
    fsettleamountfor numeric(28, 4) NOT NULL DEFAULT 0
);

CREATE TABLE t_rp_newcheckinfo (
    fid integer NOT NULL,
    fcontactid integer NOT NULL DEFAULT 0,
    finterid integer NOT NULL DEFAULT 0,
    fcheckdate timestamp,
    fexplanation varchar(255),
    fvoucherid integer NOT NULL DEFAULT 0,
    fcustomer integer NOT NULL DEFAULT 0,
    fdepartment integer NOT NULL DEFAULT 0,
    femployee integer NOT NULL DEFAULT 0,
    fcurrencyid integer NOT NULL DEFAULT 1,
    frp integer NOT NULL DEFAULT 1,
    fitemclassid integer NOT NULL DEFAULT 0,
    ftype integer NOT NULL DEFAULT 0,
    fbillid integer NOT NULL DEFAULT 0,
    fchecktype integer NOT NULL DEFAULT 1,
    fartoar integer NOT NULL DEFAULT 0,
    fzxid integer NOT NULL DEFAULT 0,
    funtread integer NOT NULL DEFAULT 0,
    ftransfer integer NOT NULL DEFAULT 0,
    ftransferid integer NOT NULL DEFAULT 0
);

CREATE TABLE t_rp_checkentry (
    fid integer NOT NULL,
    fcontactid integer NOT NULL DEFAULT 0,
    ftype integer NOT NULL DEFAULT 0,
    fisinit integer NOT NULL DEFAULT 0,
    fbillid integer NOT NULL DEFAULT 0,
    fentryid integer NOT NULL DEFAULT 0,
    fcheckamountfor numeric(28, 4) NOT NULL DEFAULT 0,
    fcheckamount numeric(28, 4) NOT NULL DEFAULT 0
);

-- Notes and their operations. No ftype on t_rp_bill: the endorsement query reads Ftype
-- unqualified from its operation table.
CREATE TABLE t_rp_bill (
    fbillid integer PRIMARY KEY,
    fsigndate timestamp,
    fbillno varchar(255),
    fcurrencyid integer NOT NULL DEFAULT 1,
    frp integer NOT NULL DEFAULT 1,
    -- The note's own customer or supplier (not an endorsee): the closing check's item filter
    -- reaches the contact through it.
    fcustomer integer NOT NULL DEFAULT 0
);

CREATE TABLE t_rp_bill_endorse (
    fbillid integer NOT NULL,
    fcurrencyid integer NOT NULL DEFAULT 1,
    faccountid integer,
    famount numeric(28, 4) NOT NULL DEFAULT 0,
    fvoucherid integer NOT NULL DEFAULT 0,
    fdate timestamp,
    ftype integer NOT NULL DEFAULT 1
);

CREATE TABLE t_rp_bill_discount (
    fbillid integer NOT NULL,
    fcurrencyid integer NOT NULL DEFAULT 1,
    faccountid integer,
    fdiscountamount numeric(28, 4) NOT NULL DEFAULT 0,
    fvoucherid integer NOT NULL DEFAULT 0,
    fdate timestamp
);

CREATE TABLE t_rp_bill_transfer (
    fbillid integer NOT NULL,
    fcurrencyid integer NOT NULL DEFAULT 1,
    fexportamount numeric(28, 4) NOT NULL DEFAULT 0,
    fvoucherid integer NOT NULL DEFAULT 0,
    fdate timestamp
);

CREATE TABLE t_rp_bill_settle (
    fbillid integer NOT NULL,
    fcurrencyid integer NOT NULL DEFAULT 1,
    faccountid integer,
    famount numeric(28, 4) NOT NULL DEFAULT 0,
    famountfor numeric(28, 4) NOT NULL DEFAULT 0,
    fvoucherid integer NOT NULL DEFAULT 0,
    fdate timestamp
);

CREATE TABLE t_rp_adjustrate (
    frp integer NOT NULL DEFAULT 1,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0
);

-- Inventory system ----------------------------------------------------------------------------

CREATE TABLE icsale (
    finterid integer PRIMARY KEY,
    fcussentacctid integer,
    facctid integer,
    fdate timestamp,
    ffincdate timestamp,
    fbillno varchar(255),
    fcurrencyid integer NOT NULL DEFAULT 1,
    fclasstypeid integer NOT NULL DEFAULT 0,
    fvchinterid integer,
    farapstatus integer NOT NULL DEFAULT 0,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    fcustid integer NOT NULL DEFAULT 0,
    fsalestyle integer NOT NULL DEFAULT 0
);

CREATE TABLE icsaleentry (
    finterid integer NOT NULL,
    fstdamount numeric(28, 4) NOT NULL DEFAULT 0,
    famount numeric(28, 4) NOT NULL DEFAULT 0
);

CREATE TABLE icpurchase (
    finterid integer PRIMARY KEY,
    fcussentacctid integer,
    facctid integer,
    fdate timestamp,
    ffincdate timestamp,
    fbillno varchar(255),
    fcurrencyid integer NOT NULL DEFAULT 1,
    fclasstypeid integer NOT NULL DEFAULT 0,
    fvchinterid integer,
    farapstatus integer NOT NULL DEFAULT 0,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    fsupplyid integer NOT NULL DEFAULT 0,
    fpostyle integer NOT NULL DEFAULT 0
);

CREATE TABLE icpurchaseentry (
    finterid integer NOT NULL,
    fstdamount numeric(28, 4) NOT NULL DEFAULT 0,
    famount numeric(28, 4) NOT NULL DEFAULT 0
);

-- Inventory: stock receipts and their entries, outsourcing-shop receipts, the hooks between
-- receipts and invoices, and the provisional-estimate voucher rows per receipt.
-- No column of these tables may share a name that a statement leaves unqualified elsewhere
-- (fprocesscost lives only on the entries; fvchinterid and fscbillinterid never on the hooks).
CREATE TABLE icstockbill (
    finterid integer PRIMARY KEY,
    ftrantype integer NOT NULL,
    fcancellation integer NOT NULL DEFAULT 0,
    fcussentacctid integer,
    fdate date NOT NULL,
    fbillno varchar(255) NOT NULL DEFAULT '',
    fvchinterid integer,
    fsupplyid integer,
    fdeptid integer,
    fempid integer,
    frob integer NOT NULL DEFAULT 1
);
CREATE TABLE icstockbillentry (
    finterid integer NOT NULL,
    fentryid integer NOT NULL,
    fqty numeric(28, 10) NOT NULL DEFAULT 0,
    famount numeric(28, 4) NOT NULL DEFAULT 0,
    fprocesscost numeric(28, 4) NOT NULL DEFAULT 0,
    PRIMARY KEY (finterid, fentryid)
);
CREATE TABLE icshop_subcin (
    finterid integer PRIMARY KEY,
    fbilltype integer NOT NULL DEFAULT 0,
    facctid integer,
    fdate timestamp NOT NULL,
    fbillno varchar(255) NOT NULL DEFAULT '',
    fvchinterid integer,
    fsupplierid integer
);
CREATE TABLE icshop_subcinentry (
    finterid integer NOT NULL,
    findex integer NOT NULL,
    fbasepassqty numeric(28, 10) NOT NULL DEFAULT 0,
    famount numeric(28, 4) NOT NULL DEFAULT 0,
    PRIMARY KEY (finterid, findex)
);
CREATE TABLE ichookrelations (
    fibinterid integer NOT NULL,
    fentryid integer NOT NULL DEFAULT 0,
    fibtag integer NOT NULL DEFAULT 1,
    fequityhook integer NOT NULL DEFAULT 0,
    fhookqty numeric(28, 10) NOT NULL DEFAULT 0,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    fgroupno integer NOT NULL DEFAULT 0,
    ftrantype integer NOT NULL DEFAULT 0
);
CREATE INDEX ix_ichookrelations_bill ON ichookrelations (fibinterid, fentryid);
CREATE TABLE t_makevouchtemp (
    fscbillinterid integer NOT NULL,
    ftrantype integer NOT NULL,
    fyear integer NOT NULL DEFAULT 0,
    fperiod integer NOT NULL DEFAULT 0,
    fvchinterid integer NOT NULL DEFAULT 0
);

CREATE TABLE icexpenses (
    finterid integer PRIMARY KEY,
    ftrantype integer NOT NULL DEFAULT 0,
    fpostyle integer NOT NULL DEFAULT 0,
    fsalestyle integer NOT NULL DEFAULT 0,
    finvtype integer
);

CREATE TABLE ictransactiontype (
    fid integer PRIMARY KEY,
    fname varchar(80)
);

CREATE TABLE t_submessage (
    finterid integer PRIMARY KEY,
    ftypeid integer NOT NULL DEFAULT 0,
    fid citext NOT NULL DEFAULT ''
);

-- Capability tables -----------------------------------------------------------------------------

CREATE TABLE t_supportedproc (
    fprocname varchar(128) NOT NULL
);

CREATE TABLE t_datatypeinfo (
    fdatatype integer PRIMARY KEY,
    ftypename varchar(128),
    fmaxprecision integer,
    fminscale integer,
    fmaxscale integer,
    factualtype integer,
    fbindtype integer,
    factualsize integer
);

-- Capability rows: PostgreSQL's data types -------------------------------------------------------
-- fdatatype: the ADO type a caller asks for; ftypename: the PostgreSQL name, "()" marking where
-- the precision goes when a qualifier follows; fmaxprecision, fminscale, fmaxscale: the limits
-- PostgreSQL 15 sets (NULL: the type takes no precision or scale); factualtype: the ADO type our
-- connections report for such a column; fbindtype: the ADO type a value of it is bound as;
-- factualsize: bytes of a fixed-size type (NULL: as many as its precision).
INSERT INTO t_datatypeinfo
    (fdatatype, ftypename, fmaxprecision, fminscale, fmaxscale, factualtype, fbindtype, factualsize)
VALUES
    (2, 'smallint', NULL, NULL, NULL, 2, 2, 2),
    (3, 'integer', NULL, NULL, NULL, 3, 3, 4),
    (5, 'double precision', NULL, NULL, NULL, 5, 5, 8),
    (7, 'timestamp() without time zone', 6, NULL, NULL, 7, 7, 8),
    (11, 'boolean', NULL, NULL, NULL, 11, 11, 1),
    (20, 'bigint', NULL, NULL, NULL, 20, 20, 8),
    (129, 'char', 10485760, NULL, NULL, 130, 130, NULL),
    (130, 'char', 10485760, NULL, NULL, 130, 130, NULL),
    (131, 'numeric', 1000, -1000, 1000, 131, 131, NULL),
    (133, 'date', NULL, NULL, NULL, 7, 7, 4),
    (134, 'time() without time zone', 6, NULL, NULL, 134, 134, 8),
    (135, 'timestamp() without time zone', 6, NULL, NULL, 7, 7, 8),
    (200, 'varchar', 10485760, NULL, NULL, 202, 202, NULL),
    (201, 'text', NULL, NULL, NULL, 202, 202, NULL),
    (202, 'varchar', 10485760, NULL, NULL, 202, 202, NULL),
    (203, 'text', NULL, NULL, NULL, 202, 202, NULL);
