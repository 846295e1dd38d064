// Small books for the reconciliation tests: two years of calendar, customers C01-C03 and
// vendors V01-V02, receivable account 1122 (with its advance account 2203, whose sign the
// closing reconciliation may reverse), payable account 2202, and 1124 kept in USD only.
//
// Year 2009, period 1, currency 0 in the ledger, in local currency unless stated:
//   C01  module  begin 1000     debit 500     credit 300   end 1200     ledger the same
//   C02  module  begin 0        debit 800.50  credit 0     end 800.50   ledger debit 750.50
//        an unposted voucher of 2009/1 debits C02 with 50 more
//        (another unposted voucher of 2009/1 credits V02 with 30; posted and later ones count not)
//   C03  module in USD: begin 700 (100 USD), debit 350 (50 USD), end 1050 (150 USD); ledger
//        in currency 0 the same; the ledger's own USD row of 1122 has a debit of 420 (60 USD)
//   2203 ledger for C01: begin -200, credit 100, end -300
//   V01  module  begin 600  debit 400  credit 100  end 900   ledger -600 / 100 / 400 / -900
//   V02  module  begin 50   credit 50  end 0               ledger -50 / 50 / 0 / 0
// Opening documents of 2009/1: C01 bill 1000, C02 bill 300 and receipt 250, C03 bill 100 USD
// (700); a document without account and one of the payable side that must not count.
// Settlement: in 2009/1 a C01 bill of 200 against a receipt of 200; in 2008/12 a C02 bill of 100.
#pragma once

namespace arp::reconcile_test {

inline constexpr const char* kBooks = R"sql(
insert into t_currency (fcurrencyid, fnumber, fname, fscale) values (1,'RMB','人民币',2),(2,'USD','美元',2),(3,'EUR','欧元',4);
insert into t_itemclass (fitemclassid, fnumber, fname) values (1,'001','客户'),(8,'008','供应商');
insert into t_item (fitemid, fitemclassid, fnumber, fname, fdetail) values
 (101,1,'C01','华东贸易',1),(102,1,'C02','北方机电',1),(103,1,'C03','南方电子',1),(104,1,'C','客户汇总',0),
 (201,8,'V01','宏达材料',1),(202,8,'V02','精工配件',1);
insert into t_account (faccountid, fnumber, fname, fdc, fdetailid, fcurrencyid) values
 (1122,'1122','应收账款',1,1,0),(2203,'2203','预收账款',-1,1,0),(2202,'2202','应付账款',-1,2,0),(1124,'1124','应收外币',1,1,2);
insert into t_itemdetailv (fdetailid, fitemclassid, fitemid) values (1,1,-1),(2,8,-1),(11,1,101),(12,1,102),(13,1,103),(21,8,201),(22,8,202);
insert into t_perioddate (fyear, fperiod, fstartdate, fenddate)
 select y, p, make_date(y,p,1), (make_date(y,p,1) + interval '1 month - 1 day')::date from generate_series(2008,2009) y, generate_series(1,12) p;
insert into t_rp_contactbal (fyear,fperiod,frp,fitemclassid,fcustomer,faccountid,fcurrencyid,fbeginbalance,fdebit,fcredit,fendbalance,fbeginbalancefor,fdebitfor,fcreditfor,fendbalancefor) values
 (2009,1,1,1,101,1122,1,1000,500,300,1200,1000,500,300,1200),
 (2009,1,1,1,102,1122,1,0,800.50,0,800.50,0,800.50,0,800.50),
 (2009,2,1,1,101,1122,1,1200,10,0,1210,1200,10,0,1210),
 (2009,1,1,1,103,1122,2,700,350,0,1050,100,50,0,150),
 (2009,1,0,8,201,2202,1,600,400,100,900,600,400,100,900),
 (2009,1,0,8,202,2202,1,50,0,50,0,50,0,50,0);
insert into t_balance (fyear,fperiod,faccountid,fdetailid,fcurrencyid,fbeginbalance,fdebit,fcredit,fendbalance,fbeginbalancefor,fdebitfor,fcreditfor,fendbalancefor) values
 (2009,1,1122,11,0,1000,500,300,1200,1000,500,300,1200),
 (2009,1,1122,12,0,0,750.50,0,750.50,0,750.50,0,750.50),
 (2009,1,1122,13,0,700,350,0,1050,100,50,0,150),
 (2009,1,1122,0,0,1700,1600.50,300,3000.50,1100,1300.50,300,2100.50),
 (2009,1,1122,11,1,2000,1000,600,2400,2000,1000,600,2400),
 (2009,1,1122,0,2,700,420,0,1120,100,60,0,160),
 (2009,1,2203,11,0,-200,0,100,-300,-200,0,100,-300),
 (2009,1,2202,21,0,-600,100,400,-900,-600,100,400,-900),
 (2009,1,2202,22,0,-50,50,0,0,-50,50,0,0);
insert into t_vouchergroup values (1,'记');
insert into t_voucher (fvoucherid,fyear,fperiod,fposted,fnumber,fgroupid) values (1,2009,1,0,7,1),(2,2009,1,1,8,1),(3,2009,2,0,9,1),(4,2009,1,0,10,1);
insert into t_voucherentry (fvoucherid,fentryid,faccountid,fdetailid,fdc,famountfor,famount,fcurrencyid) values
 (1,1,1122,12,1,50,50,1),(1,2,6001,0,0,50,50,1),(2,1,1122,11,1,99,99,1),(3,1,1122,12,1,77,77,1),
 (4,1,1403,0,1,30,30,1),(4,2,2202,22,0,30,30,1);
insert into t_rp_begdata (finterid,fitemclassid,fcomid,faccountid,frp,fcurrencyid,ftype) values
 (1,1,101,1122,1,1,1),(2,1,102,1122,1,1,1),(3,1,102,1122,1,1,5),(4,1,103,0,1,1,1),(5,1,101,1122,0,1,1),(6,1,103,1122,1,2,1);
insert into t_rp_begdataentry (finterid,famountfor,famount) values (1,1000,1000),(2,300,300),(3,250,250),(4,99,99),(5,5,5),(6,100,700);
insert into t_systemprofile values ('GL','StartYear','2009'),('GL','StartPeriod','1');
-- settlement: C01 bill 200 against receipt 200 in 2009/1; C02 bill 100 settled in 2008/12
insert into t_rp_arpbill values (501,1122),(502,1122);
insert into t_rp_arbillofsh values (601,1,1122);
insert into t_rp_newreceivebill values (601,0);
insert into t_rp_newcheckinfo (fid,fcontactid,fcheckdate,fexplanation,fcustomer,fcurrencyid,frp,fitemclassid,ftype,fbillid,fchecktype) values
 (1,11,'2009-01-15','核销',101,1,1,1,1,501,1),(1,12,'2009-01-15','核销',101,1,1,1,5,601,1),(2,21,'2008-12-20','核销',102,1,1,1,1,502,1);
insert into t_rp_checkentry values (1,11,1,0,501,0,200,200),(1,12,5,0,601,1,200,200),(2,21,1,0,502,0,100,100);
)sql";

}  // namespace arp::reconcile_test
