// Small books for the provisional-estimate tests, in plain PostgreSQL.
//
// The check period is 2024/3 (index 2024 * 12 + 3 with twelve periods); the inventory started in
// 2024/1. Suppliers 101 and 102 (item class 8); payable accounts 50 and 51. Every receipt is in
// the local currency. The figures each receipt should contribute are worked out beside it.
#pragma once

namespace arp::zangu_test {

// Suppliers, accounts, a calendar of 2023 and 2024 in months, the inventory start period.
inline constexpr const char* kBaseBooks = R"sql(
insert into t_item (fitemid, fitemclassid, fnumber, fname, fdetail) values
  (101, 8, 'S01', 'Supplier one', 1), (102, 8, 'S02', 'Supplier two', 1);
insert into t_systemprofile (fcategory, fkey, fvalue) values
  ('IC', 'startyear', '2024'), ('IC', 'StartPeriod', '1');
insert into t_vouchergroup (fgroupid, fname) values (1, 'Rec');
)sql";

inline constexpr const char* kMonthlyCalendar = R"sql(
insert into t_perioddate (fyear, fperiod, fstartdate, fenddate)
select extract(year from d)::int, extract(month from d)::int, d::date,
       (d + interval '1 month' - interval '1 day')::date
  from generate_series(date '2023-01-01', date '2024-12-01', interval '1 month') d;
)sql";

// Purchase receipts for the hook form (no provisional vouchers kept):
//   1  not hooked, 2024/2, 10 x 100                       before the period +1000
//   2  2024/1, qty 10 amount 500; hooked 4 in 2024/2, 3 in 2024/3
//                                                         before +300, period -150 (in 2024/3)
//   3  2024/1, amount 200, equity hook in 2024/2          nothing
//   4  2024/2, amount 700, named by a tag-4 hook          left out
//   5  2024/2, amount 900, cancelled                      left out
//   6  2024/3, qty 2 amount 80                            period +80
//   7  2024/2, qty 1 amount 60, equity hook in 2024/3     before +60, period -60
//   8  supplier 102, account 51, 2024/2, 3 x 10.10        before +30.30
//   9  2024/2, qty 0 amount 45, hooked 1 in 2024/2        before 0 (quantity 0)
// Supplier 101 on account 50: before the period 1360, in the period 80 - 150 - 60 = -130.
inline constexpr const char* kPurchaseReceipts = R"sql(
insert into icstockbill (finterid, ftrantype, fcancellation, fcussentacctid, fdate, fbillno,
                         fvchinterid, fsupplyid, fdeptid, fempid) values
  (1, 1, 0, 50, '2024-02-10', 'WIN001', -1, 101, null, null),
  (2, 1, 0, 50, '2024-01-15', 'WIN002', -1, 101, 7, 8),
  (3, 1, 0, 50, '2024-01-20', 'WIN003', -1, 101, null, null),
  (4, 1, 0, 50, '2024-02-01', 'WIN004', -1, 101, null, null),
  (5, 1, 1, 50, '2024-02-02', 'WIN005', -1, 101, null, null),
  (6, 1, 0, 50, '2024-03-05', 'WIN006', -1, 101, null, null),
  (7, 1, 0, 50, '2024-02-20', 'WIN007', -1, 101, null, null),
  (8, 1, 0, 51, '2024-02-11', 'WIN008', -1, 102, null, null),
  (9, 1, 0, 50, '2024-02-12', 'WIN009', -1, 101, null, null);
insert into icstockbillentry (finterid, fentryid, fqty, famount, fprocesscost) values
  (1, 1, 6, 600, 0), (1, 2, 4, 400, 0),
  (2, 1, 10, 500, 0),
  (3, 1, 5, 200, 0),
  (4, 1, 7, 700, 0),
  (5, 1, 9, 900, 0),
  (6, 1, 2, 80, 0),
  (7, 1, 1, 60, 0),
  (8, 1, 3, 30.30, 0),
  (9, 1, 0, 45, 0);
insert into ichookrelations (fibinterid, fentryid, fibtag, fequityhook, fhookqty, fyear, fperiod,
                             fgroupno, ftrantype) values
  (2, 1, 1, 0, 4, 2024, 2, 1, 1),
  (2, 1, 1, 0, 3, 2024, 3, 2, 1),
  (3, 1, 1, 1, 5, 2024, 2, 3, 1),
  (4, 1, 4, 0, 7, 2024, 2, 4, 1),
  (7, 1, 1, 1, 1, 2024, 3, 5, 1),
  (9, 1, 1, 0, 1, 2024, 2, 6, 1),
  (1, 1, 2, 0, 6, 2024, 2, 7, 1);
)sql";

// Purchase receipts for the voucher form (the inventory keeps provisional vouchers):
//  21  no voucher yet, 2024/2, amount 400; provisional voucher 2024/2, reversed in 2024/3, and a
//      row of another type                               before +400, period -400
//  22  dated before the inventory start, amount 250; voucher row 2024/3 counts in 2024/2
//                                                        before +250
//  23  bill voucher 500, amount 300; voucher row 2024/2; equity hook in 2024/3
//                                                        before +300, period -300
//  24  bill voucher -1, amount 120; voucher row 2024/4 counts in 2024/3   period +120
// Supplier 101 on account 50: before the period 950, in the period -580.
inline constexpr const char* kVoucherReceipts = R"sql(
insert into t_voucher (fvoucherid, fyear, fperiod, fdate, fgroupid, fnumber) values
  (500, 2024, 2, '2024-02-05', 1, 5);
insert into icstockbill (finterid, ftrantype, fcancellation, fcussentacctid, fdate, fbillno,
                         fvchinterid, fsupplyid, fdeptid, fempid) values
  (21, 1, 0, 50, '2024-02-10', 'WIN021', null, 101, null, null),
  (22, 1, 0, 50, '2023-12-20', 'WIN022', null, 101, null, null),
  (23, 1, 0, 50, '2024-02-05', 'WIN023', 500, 101, null, null),
  (24, 1, 0, 50, '2024-02-15', 'WIN024', -1, 101, null, null);
insert into icstockbillentry (finterid, fentryid, fqty, famount, fprocesscost) values
  (21, 1, 4, 400, 0), (22, 1, 5, 250, 0), (23, 1, 3, 300, 0), (24, 1, 1, 120, 0);
insert into t_makevouchtemp (fscbillinterid, ftrantype, fyear, fperiod, fvchinterid) values
  (21, 4000, 2024, 2, 11), (21, -4000, 2024, 3, 12), (21, 7, 2024, 2, 17),
  (22, 4000, 2024, 3, 13),
  (23, 4000, 2024, 2, 15),
  (24, 4000, 2024, 4, 16);
insert into ichookrelations (fibinterid, fentryid, fibtag, fequityhook, fhookqty, fyear, fperiod,
                             fgroupno, ftrantype) values
  (23, 1, 1, 1, 3, 2024, 3, 8, 1);
)sql";

// Outsourced-processing receipts of both sources, none hooked:
//  31  stock bill of type 5: its processing cost 120 (not its amount 999)   before +120
//  32  a purchase receipt                                                    not outsourced
//  41  outsourcing-shop receipt on the last day of 2024/2, with a time       before +90
//  42  outsourcing-shop receipt of bill type 1                               left out
//  43  outsourcing-shop receipt named by a tag-4 hook                        left out
//  44  outsourcing-shop receipt of 2024/3                                    period +40
// Each of the two blocks of the SELECT gives supplier 101 on account 50 before the period 210
// and in the period 40.
inline constexpr const char* kOutsourcedReceipts = R"sql(
insert into icstockbill (finterid, ftrantype, fcancellation, fcussentacctid, fdate, fbillno,
                         fvchinterid, fsupplyid, fdeptid, fempid) values
  (31, 5, 0, 50, '2024-02-12', 'JIN031', -1, 101, null, null),
  (32, 1, 0, 50, '2024-02-12', 'WIN032', -1, 101, null, null);
insert into icstockbillentry (finterid, fentryid, fqty, famount, fprocesscost) values
  (31, 1, 4, 999, 120), (32, 1, 1, 55, 0);
insert into icshop_subcin (finterid, fbilltype, facctid, fdate, fbillno, fvchinterid,
                           fsupplierid) values
  (41, 0, 50, '2024-02-29 10:30:00', 'SUB041', -1, 101),
  (42, 1, 50, '2024-02-15', 'SUB042', -1, 101),
  (43, 0, 50, '2024-02-16', 'SUB043', -1, 101),
  (44, 0, 50, '2024-03-10', 'SUB044', -1, 101);
insert into icshop_subcinentry (finterid, findex, fbasepassqty, famount) values
  (41, 1, 3, 90), (42, 1, 5, 500), (43, 1, 7, 70), (44, 1, 2, 40);
insert into ichookrelations (fibinterid, fentryid, fibtag, fequityhook, fhookqty, fyear, fperiod,
                             fgroupno, ftrantype) values
  (43, 1, 4, 0, 7, 2024, 2, 9, 1002523);
)sql";

// Makes the two blocks differ: half of stock bill 31 hooked in 2024/2 by a hook of its own type,
// which only the first block counts (first block before the period 60 + 90 = 150, second 210).
inline constexpr const char* kOutsourcedHalfHooked = R"sql(
insert into ichookrelations (fibinterid, fentryid, fibtag, fequityhook, fhookqty, fyear, fperiod,
                             fgroupno, ftrantype) values
  (31, 1, 1, 0, 2, 2024, 2, 10, 5);
)sql";

// Provisional vouchers of the outsourced receipts (voucher form of the first block).
inline constexpr const char* kOutsourcedVouchers = R"sql(
insert into t_makevouchtemp (fscbillinterid, ftrantype, fyear, fperiod, fvchinterid) values
  (31, 5, 2024, 2, 21), (41, 5, 2024, 2, 22), (44, 5, 2024, 3, 23), (44, 301, 2024, 3, 24);
)sql";

// An outsourcing-shop receipt of 2024/3 whose provisional voucher comes only in 2024/4. The
// outsourced receipts count in their own period, so the voucher counts in 2024/3 (first block:
// 44 nets 0, 45 gives 70 in the period; second block 40 + 70) and before 2024/4.
inline constexpr const char* kOutsourcedLateVoucher = R"sql(
insert into icshop_subcin (finterid, fbilltype, facctid, fdate, fbillno, fvchinterid,
                           fsupplierid) values
  (45, 0, 50, '2024-03-12', 'SUB045', -1, 101);
insert into icshop_subcinentry (finterid, findex, fbasepassqty, famount) values (45, 1, 1, 70);
insert into t_makevouchtemp (fscbillinterid, ftrantype, fyear, fperiod, fvchinterid) values
  (45, 5, 2024, 4, 25);
)sql";

// Thirteen periods of four weeks a year. Receipt 61 lies in 2023/12 and is hooked 4 of 10 in
// 2023/13: checking 2024/1 the hook lies before the period (index 2023 * 13 + 13 < 2024 * 13 + 1),
// so the balance before the period is 100 x 6 / 10 = 60 and the period has nothing. Counted
// with twelve periods the hook would fall into the check period.
inline constexpr const char* kThirteenPeriods = R"sql(
insert into t_perioddate (fyear, fperiod, fstartdate, fenddate)
select y, p, date '2023-01-01' + ((y - 2023) * 13 + p - 1) * 28,
       date '2023-01-01' + ((y - 2023) * 13 + p) * 28 - 1
  from generate_series(2023, 2024) y, generate_series(1, 13) p;
update t_systemprofile set fvalue = '2023' where fkey = 'startyear';
insert into icstockbill (finterid, ftrantype, fcancellation, fcussentacctid, fdate, fbillno,
                         fvchinterid, fsupplyid, fdeptid, fempid) values
  (61, 1, 0, 50, date '2023-01-01' + 11 * 28 + 3, 'WIN061', -1, 101, null, null);
insert into icstockbillentry (finterid, fentryid, fqty, famount, fprocesscost) values
  (61, 1, 10, 100, 0);
insert into ichookrelations (fibinterid, fentryid, fibtag, fequityhook, fhookqty, fyear, fperiod,
                             fgroupno, ftrantype) values
  (61, 1, 1, 0, 4, 2023, 13, 11, 1);
)sql";

}  // namespace arp::zangu_test
