-- Demo books: a small company's receivables and payables for periods 1 and 2 of 2026, in local
-- currency. Loaded over the product schema by scripts/demo.
--
-- Customers C001-C003 on 1122 (receivables, 2203 advance receipts beside it), vendors V001-V002
-- on 2202 (payables, 1123 advance payments beside it). The module keeps bills, receipts,
-- payments, their settlements and its balances per contact and period; the ledger keeps the
-- balances per detail combination (one per contact) and the vouchers.
--
-- Two things stand out at the end of period 2:
--   - C002's bill of 8,000.00 was entered in the ledger as 7,800.00: a difference of 200.00;
--   - C003's bill of 1,500.00 has a voucher that is not posted yet: it agrees only when
--     unposted vouchers are counted.

insert into t_currency (fcurrencyid, fnumber, fname, fscale) values (1, 'RMB', '人民币', 2);

insert into t_itemclass (fitemclassid, fnumber, fname) values (1, '001', '客户'), (8, '008', '供应商');
insert into t_item (fitemid, fitemclassid, fnumber, fname, fdetail) values
  (1001, 1, 'C001', '华东贸易有限公司', 1),
  (1002, 1, 'C002', '北方机电股份公司', 1),
  (1003, 1, 'C003', '南方电子科技公司', 1),
  (2001, 8, 'V001', '宏达原材料公司', 1),
  (2002, 8, 'V002', '精工配件厂', 1);

insert into t_account (faccountid, fnumber, fname, fdc, fdetailid, fcurrencyid) values
  (1122, '1122', '应收账款', 1, 1, 0),
  (2203, '2203', '预收账款', -1, 1, 0),
  (2202, '2202', '应付账款', -1, 2, 0),
  (1123, '1123', '预付账款', 1, 2, 0),
  (6001, '6001', '主营业务收入', -1, 0, 0),
  (1002, '1002', '银行存款', 1, 0, 0),
  (1403, '1403', '原材料', 1, 0, 0);

-- Detail definitions 1 (customers) and 2 (vendors), and one combination per contact.
insert into t_itemdetailv (fdetailid, fitemclassid, fitemid) values
  (1, 1, -1), (2, 8, -1),
  (101, 1, 1001), (102, 1, 1002), (103, 1, 1003), (201, 8, 2001), (202, 8, 2002);

insert into t_perioddate (fyear, fperiod, fstartdate, fenddate)
  select 2026, p, make_date(2026, p, 1), (make_date(2026, p, 1) + interval '1 month - 1 day')::date
  from generate_series(1, 12) p;

insert into t_systemprofile (fcategory, fkey, fvalue) values
  ('GL', 'StartYear', '2026'), ('GL', 'StartPeriod', '1'),
  ('GL', 'CurrentYear', '2026'), ('GL', 'CurrentPeriod', '2');
insert into t_rp_systemprofile (fcategory, fkey, fvalue) values
  ('ARP', 'FARCurYear', '2026'), ('ARP', 'FARCurPeriod', '2'),
  ('ARP', 'FAPCurYear', '2026'), ('ARP', 'FAPCurPeriod', '2');

-- Opening documents of the module (2026/1): bills count positive, receipts and payments negative.
insert into t_rp_begdata (finterid, fitemclassid, fcomid, faccountid, frp, fcurrencyid, ftype) values
  (1, 1, 1001, 1122, 1, 1, 1), (2, 1, 1002, 1122, 1, 1, 1), (3, 1, 1003, 1122, 1, 1, 1),
  (4, 8, 2001, 2202, 0, 1, 2), (5, 8, 2002, 2202, 0, 1, 2);
insert into t_rp_begdataentry (finterid, famountfor, famount) values
  (1, 12000, 12000), (2, 8500, 8500), (3, 3200, 3200), (4, 6000, 6000), (5, 2400, 2400);

-- Bills, receipts and payments of the two periods.
insert into t_rp_arpbill (fbillid, faccountid) values
  (11, 1122), (12, 1122), (13, 1122), (14, 1122), (15, 1122),
  (21, 2202), (22, 2202), (23, 2202);
insert into t_rp_newreceivebill (fbillid, fpre) values (31, 0), (32, 0), (33, 0), (41, 0), (42, 0), (43, 0);
insert into t_rp_arbillofsh (fbillid, findex, faccountid) values
  (31, 1, 1122), (32, 1, 1122), (33, 1, 1122), (41, 1, 2202), (42, 1, 2202), (43, 1, 2202);

-- Settlements: receipts against bills (receivable side), payments against bills (payable side).
insert into t_rp_newcheckinfo
  (fid, fcontactid, fcheckdate, fexplanation, fvoucherid, fcustomer, fcurrencyid, frp, fitemclassid, ftype, fbillid, fchecktype)
values
  (1, 1, '2026-01-20', '收款核销', 0, 1001, 1, 1, 1, 1, 1, 1),
  (1, 2, '2026-01-20', '收款核销', 0, 1001, 1, 1, 1, 5, 31, 1),
  (2, 3, '2026-01-25', '收款核销', 0, 1003, 1, 1, 1, 1, 3, 1),
  (2, 4, '2026-01-25', '收款核销', 0, 1003, 1, 1, 1, 5, 32, 1),
  (3, 5, '2026-02-18', '收款核销', 0, 1001, 1, 1, 1, 1, 11, 1),
  (3, 6, '2026-02-18', '收款核销', 0, 1001, 1, 1, 1, 5, 33, 1),
  (4, 7, '2026-01-28', '付款核销', 0, 2001, 1, 0, 8, 2, 4, 1),
  (4, 8, '2026-01-28', '付款核销', 0, 2001, 1, 0, 8, 6, 41, 1),
  (5, 9, '2026-02-26', '付款核销', 0, 2001, 1, 0, 8, 2, 21, 1),
  (5, 10, '2026-02-26', '付款核销', 0, 2001, 1, 0, 8, 6, 42, 1);
insert into t_rp_checkentry (fid, fcontactid, ftype, fisinit, fbillid, fentryid, fcheckamountfor, fcheckamount) values
  (1, 1, 1, 1, 1, 0, 7000, 7000), (1, 2, 5, 0, 31, 1, 7000, 7000),
  (2, 3, 1, 1, 3, 0, 3200, 3200), (2, 4, 5, 0, 32, 1, 3200, 3200),
  (3, 5, 1, 0, 11, 0, 5000, 5000), (3, 6, 5, 0, 33, 1, 5000, 5000),
  (4, 7, 2, 1, 4, 0, 3000, 3000), (4, 8, 6, 0, 41, 1, 3000, 3000),
  (5, 9, 2, 0, 21, 0, 2000, 2000), (5, 10, 6, 0, 42, 1, 2000, 2000);

-- The module's balances per contact and period (debit = bills, credit = receipts or payments).
insert into t_rp_contactbal
  (fyear, fperiod, frp, fitemclassid, fcustomer, faccountid, fcurrencyid,
   fbeginbalance, fdebit, fcredit, fendbalance, fbeginbalancefor, fdebitfor, fcreditfor, fendbalancefor)
values
  (2026, 1, 1, 1, 1001, 1122, 1, 12000, 5000, 7000, 10000, 12000, 5000, 7000, 10000),
  (2026, 1, 1, 1, 1002, 1122, 1, 8500, 2300, 0, 10800, 8500, 2300, 0, 10800),
  (2026, 1, 1, 1, 1003, 1122, 1, 3200, 0, 3200, 0, 3200, 0, 3200, 0),
  (2026, 2, 1, 1, 1001, 1122, 1, 10000, 4000, 6000, 8000, 10000, 4000, 6000, 8000),
  (2026, 2, 1, 1, 1002, 1122, 1, 10800, 8000, 0, 18800, 10800, 8000, 0, 18800),
  (2026, 2, 1, 1, 1003, 1122, 1, 0, 1500, 0, 1500, 0, 1500, 0, 1500),
  (2026, 1, 0, 8, 2001, 2202, 1, 6000, 2000, 3000, 5000, 6000, 2000, 3000, 5000),
  (2026, 1, 0, 8, 2002, 2202, 1, 2400, 1100, 0, 3500, 2400, 1100, 0, 3500),
  (2026, 2, 0, 8, 2001, 2202, 1, 5000, 0, 5000, 0, 5000, 0, 5000, 0),
  (2026, 2, 0, 8, 2002, 2202, 1, 3500, 900, 3500, 900, 3500, 900, 3500, 900);

-- The ledger's balances: per contact's combination and per account (combination 0), for all
-- currencies together (0) and for the local currency (1). Payables are credit balances.
insert into t_balance
  (fyear, fperiod, faccountid, fdetailid, fcurrencyid,
   fbeginbalance, fdebit, fcredit, fendbalance, fbeginbalancefor, fdebitfor, fcreditfor, fendbalancefor)
select y, p, a, d, c, b, dr, cr, e, b, dr, cr, e
from (values
  (2026, 1, 1122, 101, 12000, 5000, 7000, 10000),
  (2026, 1, 1122, 102, 8500, 2300, 0, 10800),
  (2026, 1, 1122, 103, 3200, 0, 3200, 0),
  (2026, 1, 1122, 0, 23700, 7300, 10200, 20800),
  (2026, 2, 1122, 101, 10000, 4000, 6000, 8000),
  (2026, 2, 1122, 102, 10800, 7800, 0, 18600),
  (2026, 2, 1122, 103, 0, 0, 0, 0),
  (2026, 2, 1122, 0, 20800, 11800, 6000, 26600),
  (2026, 1, 2202, 201, -6000, 3000, 2000, -5000),
  (2026, 1, 2202, 202, -2400, 0, 1100, -3500),
  (2026, 1, 2202, 0, -8400, 3000, 3100, -8500),
  (2026, 2, 2202, 201, -5000, 5000, 0, 0),
  (2026, 2, 2202, 202, -3500, 3500, 900, -900),
  (2026, 2, 2202, 0, -8500, 8500, 900, -900)
) as v(y, p, a, d, b, dr, cr, e), (values (0), (1)) as cur(c);

-- Vouchers of the two periods; number 12 of period 2 (C003's bill) is not posted yet.
insert into t_vouchergroup (fgroupid, fname) values (1, '记');
insert into t_voucher (fvoucherid, fyear, fperiod, fposted, fnumber, fgroupid) values
  (1, 2026, 1, 1, 1, 1), (2, 2026, 1, 1, 2, 1), (3, 2026, 1, 1, 3, 1), (4, 2026, 1, 1, 4, 1),
  (5, 2026, 1, 1, 5, 1), (6, 2026, 1, 1, 6, 1),
  (7, 2026, 2, 1, 7, 1), (8, 2026, 2, 1, 8, 1), (9, 2026, 2, 1, 9, 1), (10, 2026, 2, 1, 10, 1),
  (11, 2026, 2, 1, 11, 1), (12, 2026, 2, 0, 12, 1);
insert into t_voucherentry (fvoucherid, fentryid, faccountid, fdetailid, fdc, famountfor, famount, fcurrencyid) values
  (1, 1, 1122, 101, 1, 5000, 5000, 1), (1, 2, 6001, 0, 0, 5000, 5000, 1),
  (2, 1, 1002, 0, 1, 7000, 7000, 1), (2, 2, 1122, 101, 0, 7000, 7000, 1),
  (3, 1, 1122, 102, 1, 2300, 2300, 1), (3, 2, 6001, 0, 0, 2300, 2300, 1),
  (4, 1, 1002, 0, 1, 3200, 3200, 1), (4, 2, 1122, 103, 0, 3200, 3200, 1),
  (5, 1, 1403, 0, 1, 3100, 3100, 1), (5, 2, 2202, 201, 0, 2000, 2000, 1), (5, 3, 2202, 202, 0, 1100, 1100, 1),
  (6, 1, 2202, 201, 1, 3000, 3000, 1), (6, 2, 1002, 0, 0, 3000, 3000, 1),
  (7, 1, 1122, 101, 1, 4000, 4000, 1), (7, 2, 6001, 0, 0, 4000, 4000, 1),
  (8, 1, 1002, 0, 1, 6000, 6000, 1), (8, 2, 1122, 101, 0, 6000, 6000, 1),
  (9, 1, 1122, 102, 1, 7800, 7800, 1), (9, 2, 6001, 0, 0, 7800, 7800, 1),
  (10, 1, 1403, 0, 1, 900, 900, 1), (10, 2, 2202, 202, 0, 900, 900, 1),
  (11, 1, 2202, 201, 1, 5000, 5000, 1), (11, 2, 2202, 202, 1, 3500, 3500, 1), (11, 3, 1002, 0, 0, 8500, 8500, 1),
  (12, 1, 1122, 103, 1, 1500, 1500, 1), (12, 2, 6001, 0, 0, 1500, 1500, 1);

-- Inventory (from 2026/1). V001 delivered raw materials on 2026-02-10 whose invoice has not come:
-- the receipt stands at a provisional 1,200.00, and the inventory's provisional-estimate voucher
-- (number 13, posted) credits V001 on 2202. The ledger therefore carries 1,200.00 more for V001
-- than the module; the payable reconciliation agrees only when provisional estimates are added.
insert into t_systemprofile (fcategory, fkey, fvalue) values
  ('IC', 'startyear', '2026'), ('IC', 'StartPeriod', '1'), ('IC', 'MakeZanGuVoucher', '0');
insert into icstockbill (finterid, ftrantype, fcancellation, fcussentacctid, fdate, fbillno,
                         fvchinterid, fsupplyid) values
  (501, 1, 0, 2202, '2026-02-10', 'WIN000501', 13, 2001);
insert into icstockbillentry (finterid, fentryid, fqty, famount) values (501, 1, 100, 1200);
insert into t_voucher (fvoucherid, fyear, fperiod, fposted, fnumber, fgroupid, fdate, finternalind) values
  (13, 2026, 2, 1, 13, 1, '2026-02-10', 'Industry');
insert into t_voucherentry (fvoucherid, fentryid, faccountid, fdetailid, fdc, famountfor, famount, fcurrencyid) values
  (13, 1, 1403, 0, 1, 1200, 1200, 1), (13, 2, 2202, 201, 0, 1200, 1200, 1);
update t_balance
   set fcredit = fcredit + 1200, fcreditfor = fcreditfor + 1200,
       fendbalance = fendbalance - 1200, fendbalancefor = fendbalancefor - 1200
 where fyear = 2026 and fperiod = 2 and faccountid = 2202 and fdetailid in (201, 0);

-- The set-up and the closing checks. Both sides start in 2026/1, as the ledger does, and the
-- company's name is set. The bill types carry their default contact accounts, except the
-- payments of the payable side: the initialisation check warns of it, and finds the receivable
-- side fully set up. Closing the receivables does not need every bill audited, so a bill not
-- audited is a warning; a receipt that the cash system sent and nobody confirmed is severe.
-- At the close of 2026/2:
--   - C002's bill YS2026020009 of 600.00 (2026-02-27) is not audited yet: a warning;
--   - receipt SK2026020004 sent by the cash system on 2026-02-27 is not confirmed: severe, so
--     the period may not be closed; every other check finds nothing.
insert into t_rp_systemprofile (fcategory, fkey, fvalue) values
  ('ARP', 'FCompanyName', '示范贸易有限公司'),
  ('ARP', 'FARUseYear', '2026'), ('ARP', 'FARUsePeriod', '1'),
  ('ARP', 'FAPUseYear', '2026'), ('ARP', 'FAPUsePeriod', '1'),
  ('ARP', 'FARCloseNeedAudit', '0');
insert into t_rp_billtype (fid, frp, faccountid, ftype, fisinit, fname) values
  (1000005, 1, 1122, 1, 0, '其他应收单'), (1000000, 1, 1122, 3, 0, '销售发票'),
  (1000010, 1, 1122, 5, 0, '收款单'),
  (1000006, 0, 2202, 2, 0, '其他应付单'), (1000001, 0, 2202, 4, 0, '采购发票'),
  (1000011, 0, null, 6, 0, '付款单');
insert into t_rp_contact (fid, fnumber, ftype, fpre, frp, fyear, fperiod, fstatus, fcurrencyid,
                          fcustomer, fdate, famount, famountfor) values
  (101, 'YS2026020009', 1, 0, 1, 2026, 2, 0, 1, 1002, '2026-02-27', 600, 600);
insert into t_rp_newreceivebill (fbillid, fnumber, frp, fclasstypeid_cn, fconfirm, ftransdate_cn) values
  (34, 'SK2026020004', 1, 1006004, 0, '2026-02-27');
