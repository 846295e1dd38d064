CREATE EXTENSION IF NOT EXISTS citext;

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
