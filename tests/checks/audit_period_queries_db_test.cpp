// The audit, settlement, period, contact-account and confirmation queries on small books: each
// finds exactly the rows the book marks "reported" and none of the near misses beside them. The
// period under check is 2008/6 unless a case says otherwise.
#include <gtest/gtest.h>

#include <algorithm>

#include "checks/check_queries.h"

namespace arp::checks_test {
namespace {

// --- bills not audited ---------------------------------------------------------------------------

// Contact bills of 2008/6 (status bit 1 audited, bit 16 excluded from the check):
//   1 YS01 kind 1, receivable, customer C01            reported: 应收单
//   2 YS02 kind 1, audited                             audited
//   3 YS03 kind 1, status 16                           excluded
//   4 YS04 kind 1, status 17                           audited and excluded
//   5 SK01 kind 5 / 0, customer C02                    reported: 收款单
//   6 YSK01 kind 5 / 1, status 2                       reported: 预收单
//   7 TK01 kind 5 / -1                                 reported: 应收退款单
//   8 HZ01 kind 8                                      reported without a kind
//   9 XS01 kind 3                                      reported: 销售发票
//  10 YF01 kind 2, payable                             reported (payable): 应付单
//  11 FK01 kind 6 / 0, payable                         reported (payable): 付款单
//  12 YFK01 kind 6 / 1, payable                        reported (payable): 预付单
//  13 YS05 kind 1, 2008/5                              May, even up to the period
//  14 CG01 kind 4, payable, currency 2                 reported (payable): 采购发票
//  15 ZZ01 kind 9, payable                             reported (payable) without a kind
//  16 TF01 kind 6 / -1, payable                        reported (payable): 应付退款单
constexpr const char* kContactBook = R"sql(
insert into t_rp_contact (fid, fnumber, ftype, fpre, frp, fyear, fperiod, fstatus, fcurrencyid,
                          fcustomer, fdate) values
  (1, 'YS01', 1, 0, 1, 2008, 6, 0, 1, 101, '2008-06-01'),
  (2, 'YS02', 1, 0, 1, 2008, 6, 1, 1, 101, '2008-06-01'),
  (3, 'YS03', 1, 0, 1, 2008, 6, 16, 1, 101, '2008-06-01'),
  (4, 'YS04', 1, 0, 1, 2008, 6, 17, 1, 101, '2008-06-01'),
  (5, 'SK01', 5, 0, 1, 2008, 6, 0, 1, 102, '2008-06-01'),
  (6, 'YSK01', 5, 1, 1, 2008, 6, 2, 1, 101, '2008-06-01'),
  (7, 'TK01', 5, -1, 1, 2008, 6, 0, 1, 101, '2008-06-01'),
  (8, 'HZ01', 8, 0, 1, 2008, 6, 0, 1, 101, '2008-06-01'),
  (9, 'XS01', 3, 0, 1, 2008, 6, 0, 1, 101, '2008-06-01'),
  (10, 'YF01', 2, 0, 0, 2008, 6, 0, 1, 201, '2008-06-01'),
  (11, 'FK01', 6, 0, 0, 2008, 6, 0, 1, 201, '2008-06-01'),
  (12, 'YFK01', 6, 1, 0, 2008, 6, 0, 1, 201, '2008-06-01'),
  (13, 'YS05', 1, 0, 1, 2008, 5, 0, 1, 101, '2008-05-01'),
  (14, 'CG01', 4, 0, 0, 2008, 6, 0, 2, 201, '2008-06-01'),
  (15, 'ZZ01', 9, 0, 0, 2008, 6, 0, 1, 201, '2008-06-01'),
  (16, 'TF01', 6, -1, 0, 2008, 6, 0, 1, 201, '2008-06-01');
)sql";

const std::vector<std::string> kUnauditedReceivable = {
    "HZ01|<NULL>|单据没有审核",   "SK01|收款单|单据没有审核", "TK01|应收退款单|单据没有审核",
    "XS01|销售发票|单据没有审核", "YS01|应收单|单据没有审核", "YSK01|预收单|单据没有审核",
};
const std::vector<std::string> kUnauditedPayable = {
    "CG01|采购发票|单据没有审核", "FK01|付款单|单据没有审核",  "TF01|应付退款单|单据没有审核",
    "YF01|应付单|单据没有审核",   "YFK01|预付单|单据没有审核", "ZZ01|<NULL>|单据没有审核",
};

std::vector<std::string> Both() {
    std::vector<std::string> all = kUnauditedPayable;
    all.insert(all.end(), kUnauditedReceivable.begin(), kUnauditedReceivable.end());
    std::sort(all.begin(), all.end());
    return all;
}

class UnAuditArpBill : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnAuditArpBill, FindsItsRows) {
    ExpectRows(kContactBook, Builder::kUnAuditArpBill, GetParam(),
               {"FBillNO", "FType", "FErrInfo"});
}

INSTANTIATE_TEST_SUITE_P(
    Unaudited, UnAuditArpBill,
    ::testing::Values(
        Case{"receivable", true, {}, kUnauditedReceivable},
        Case{"payable", false, {}, kUnauditedPayable},
        Case{
            "the_period_alone_even_up_to_it", true, {{"bCheckPassed", true}}, kUnauditedReceivable},
        Case{"payable_showing_all", false, {{"bShowAll", true}}, Both()},
        Case{"the_contact_item",
             true,
             {{"ItemFilter", "t1.FNumber = 'C02'"}},
             {"SK01|收款单|单据没有审核"}},
        Case{"currency_2", false, {{"CurrencyID", int32_t{2}}}, {"CG01|采购发票|单据没有审核"}}),
    CaseName);

// --- cash-purchase expense invoices not settled --------------------------------------------------

// Expense invoices of the inventory system (style 501 is the cash purchase PO01, 502 another
// purchase style; invoice types 601 xf01, 602 xf02, 603 xf01 of another message type):
//   1 kind 77, cash purchase                        qualifies
//   2 kind 78, cash purchase, invoice type xf01     qualifies
//   3 kind 78, invoice type xf02                    wrong invoice type
//   4 kind 78, no invoice type                      no invoice type
//   5 kind 77, style 502                            not a cash purchase
//   6 kind 78, invoice type 603                     wrong message type
// Module bills made from them:
//   FY01 source 4 from 1, settlement status NULL    reported
//   FY02 source 8 from 2, status 0                  reported
//   FY03 source 4 from 1, status 1                  fully settled
//   FY04 source 4 from 1, status 2                  reported
//   FY05 source 5 from 1                            another source
//   FY06, FY07, FY08 from 3, 5, 6                   their invoices do not qualify
//   FY09 source 4 from 1, 2008/5                    May: reported only up to the period
//   FY10 source 4 from 4                            no invoice type
constexpr const char* kExpenseBook = R"sql(
insert into t_submessage (finterid, ftypeid, fid) values
  (501, 162, 'PO01'), (502, 162, 'PO02'), (601, 104, 'xf01'), (602, 104, 'xf02'),
  (603, 105, 'xf01');
insert into ictransactiontype (fid, fname) values (77, '费用发票'), (78, '现购费用发票');
insert into icexpenses (finterid, ftrantype, fpostyle, finvtype) values
  (1, 77, 501, null), (2, 78, 501, 601), (3, 78, 501, 602), (4, 78, 501, null),
  (5, 77, 502, null), (6, 78, 501, 603);
insert into t_rp_arpbill (fbillid, fnumber, frp, fsource, fsourceid, fcheckstatus, fyear,
                          fperiod) values
  (1, 'FY01', 0, 4, 1, null, 2008, 6), (2, 'FY02', 1, 8, 2, 0, 2008, 6),
  (3, 'FY03', 0, 4, 1, 1, 2008, 6), (4, 'FY04', 0, 4, 1, 2, 2008, 6),
  (5, 'FY05', 0, 5, 1, 0, 2008, 6), (6, 'FY06', 0, 4, 3, 0, 2008, 6),
  (7, 'FY07', 0, 4, 5, 0, 2008, 6), (8, 'FY08', 0, 4, 6, 0, 2008, 6),
  (9, 'FY09', 0, 4, 1, 0, 2008, 5), (10, 'FY10', 0, 4, 4, 0, 2008, 6);
)sql";

const std::vector<std::string> kUnsettledJune = {
    "FY01|费用发票|现购类费用发票需要在当期核销完毕",
    "FY02|现购费用发票|现购类费用发票需要在当期核销完毕",
    "FY04|费用发票|现购类费用发票需要在当期核销完毕",
};

class UnCheckExpenseInvoice : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnCheckExpenseInvoice, FindsItsRows) {
    ExpectRows(kExpenseBook, Builder::kUnCheckExpenseInvoice, GetParam(),
               {"FBillNO", "FType", "FErrInfo"});
}

INSTANTIATE_TEST_SUITE_P(
    ExpenseInvoices, UnCheckExpenseInvoice,
    ::testing::Values(Case{"receivable", true, {}, kUnsettledJune},
                      Case{"payable_alike", false, {}, kUnsettledJune},
                      Case{"up_to_the_period",
                           false,
                           {{"bCheckPassed", true}},
                           {"FY01|费用发票|现购类费用发票需要在当期核销完毕",
                            "FY02|现购费用发票|现购类费用发票需要在当期核销完毕",
                            "FY04|费用发票|现购类费用发票需要在当期核销完毕",
                            "FY09|费用发票|现购类费用发票需要在当期核销完毕"}}),
    CaseName);

// --- inventory invoices in another period ------------------------------------------------------

// Sales invoices of 2008/6 unless stated, each with the module bill imported for it:
//   1 XS01 finance date 2008-06-10, module bill in 2008/5         reported (module differs)
//   2 XS02 finance date 2008-07-02, module bill in 2008/6         reported (finance date in July)
//   3 XS03 finance date 2008-06-15, module bill in 2008/6         all agree
//   4 XS04 in 2008/5, finance date in June, module in June        an invoice of May
//   5 XS05 module bill in 2008/5 but not imported                 no imported bill
//   6 XS06 module bill in 2008/5 of the purchase kind             the other kind
//   7 XS07 finance date 2009-01-05, beyond the calendar           no calendar period
//   8 XS08 customer C02, currency 2, module bill in 2007/6        reported (another year)
// Purchase invoice 11 CG01 with its module bill in 2008/5         reported (payable)
constexpr const char* kPeriodBook = R"sql(
insert into icsale (finterid, fbillno, fdate, ffincdate, fyear, fperiod, fcurrencyid, fclasstypeid,
                    facctid, fcustid) values
  (1, 'XS01', '2008-06-10', '2008-06-10', 2008, 6, 1, 1000000, 1131, 101),
  (2, 'XS02', '2008-06-11', '2008-07-02', 2008, 6, 1, 1000000, 1131, 101),
  (3, 'XS03', '2008-06-12', '2008-06-15', 2008, 6, 1, 1000000, 1131, 101),
  (4, 'XS04', '2008-05-12', '2008-06-01', 2008, 5, 1, 1000000, 1131, 101),
  (5, 'XS05', '2008-06-12', '2008-06-05', 2008, 6, 1, 1000000, 1131, 101),
  (6, 'XS06', '2008-06-12', '2008-06-05', 2008, 6, 1, 1000000, 1131, 101),
  (7, 'XS07', '2008-06-12', '2009-01-05', 2008, 6, 1, 1000000, 1131, 101),
  (8, 'XS08', '2008-06-12', '2008-06-20', 2008, 6, 2, 1000000, 1131, 102);
insert into icpurchase (finterid, fbillno, fdate, ffincdate, fyear, fperiod, fcurrencyid,
                        fclasstypeid, facctid, fsupplyid) values
  (11, 'CG01', '2008-06-10', '2008-06-10', 2008, 6, 1, 1000001, 2121, 201);
insert into t_rp_contact (fid, fnumber, finvoiceid, fq5import, ftype, frp, fyear, fperiod, famount,
                          famountfor) values
  (1, 'C1', 1, 1, 3, 1, 2008, 5, 10, 10), (2, 'C2', 2, 1, 3, 1, 2008, 6, 20, 20),
  (3, 'C3', 3, 1, 3, 1, 2008, 6, 30, 30), (4, 'C4', 4, 1, 3, 1, 2008, 6, 40, 40),
  (5, 'C5', 5, 0, 3, 1, 2008, 5, 50, 50), (6, 'C6', 6, 1, 4, 1, 2008, 5, 60, 60),
  (7, 'C7', 7, 1, 3, 1, 2008, 5, 70, 70), (8, 'C8', 8, 1, 3, 1, 2007, 6, 80, 80),
  (11, 'C11', 11, 1, 4, 0, 2008, 5, 110, 110);
)sql";

class PeriodDiffInvoice : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(PeriodDiffInvoice, FindsItsRows) {
    ExpectRows(kPeriodBook, Builder::kPeriodDiffInvoice, GetParam(),
               {"FBillNo", "FType", "FAmount"});
}

INSTANTIATE_TEST_SUITE_P(
    InventoryPeriods, PeriodDiffInvoice,
    ::testing::Values(
        Case{"receivable", true, {}, {"XS01|销售发票|10", "XS02|销售发票|20", "XS08|销售发票|80"}},
        Case{"payable", false, {}, {"CG01|采购发票|110"}},
        Case{"the_period_alone_even_up_to_it",
             true,
             {{"bCheckPassed", true}},
             {"XS01|销售发票|10", "XS02|销售发票|20", "XS08|销售发票|80"}},
        Case{"currency_2", true, {{"CurrencyID", int32_t{2}}}, {"XS08|销售发票|80"}},
        Case{"the_customer",
             true,
             {{"ItemFilter", "t1.FNumber = 'C01'"}},
             {"XS01|销售发票|10", "XS02|销售发票|20"}},
        Case{"the_supplier", false, {{"ItemFilter", "t1.FNumber = 'S01'"}}, {"CG01|采购发票|110"}}),
    CaseName);

// --- bills whose voucher lies in another period -------------------------------------------------

// Vouchers: 1 in 2008/6, 2 in 2008/5, 3 in 2007/6. Contact bills of 2008/6 unless stated:
//   1 YS01 kind 1, voucher 2                 reported: 其他应收单
//   2 YS02 kind 1, voucher 1                 same period
//   3 YS03 kind 1, voucher 3                 reported: the same period of another year
//   4 QC01 kind 1, initial, voucher 2        an initial bill
//   5 YS04 kind 1, 2008/5, voucher 1         a bill of May: reported in May
//   6 SK01 kind 5/0 ... 11 XX01 kind 7, voucher 2      reported with their kind labels
//  12 FK01 kind 6/0, payable, voucher 2      reported (payable)
//  13 YS05 kind 1, voucher 99 that does not exist      no voucher
//  14 XS01 kind 3, voucher 2                 reported: 销售发票
constexpr const char* kVoucherPeriodBook = R"sql(
insert into t_voucher (fvoucherid, fyear, fperiod) values (1, 2008, 6), (2, 2008, 5), (3, 2007, 6);
insert into t_rp_contact (fid, fnumber, fdate, ftype, fpre, fisinit, frp, fyear, fperiod,
                          fvoucherid) values
  (1, 'YS01', '2008-06-01', 1, 0, 0, 1, 2008, 6, 2),
  (2, 'YS02', '2008-06-01', 1, 0, 0, 1, 2008, 6, 1),
  (3, 'YS03', '2008-06-01', 1, 0, 0, 1, 2008, 6, 3),
  (4, 'QC01', '2008-06-01', 1, 0, 1, 1, 2008, 6, 2),
  (5, 'YS04', '2008-05-01', 1, 0, 0, 1, 2008, 5, 1),
  (6, 'SK01', '2008-06-01', 5, 0, 0, 1, 2008, 6, 2),
  (7, 'YSK01', '2008-06-01', 5, 1, 0, 1, 2008, 6, 2),
  (8, 'TK01', '2008-06-01', 5, -1, 0, 1, 2008, 6, 2),
  (9, 'HZ01', '2008-06-01', 8, 0, 0, 1, 2008, 6, 2),
  (10, 'ZZ01', '2008-06-01', 9, 0, 0, 1, 2008, 6, 2),
  (11, 'XX01', '2008-06-01', 7, 0, 0, 1, 2008, 6, 2),
  (12, 'FK01', '2008-06-01', 6, 0, 0, 0, 2008, 6, 2),
  (13, 'YS05', '2008-06-01', 1, 0, 0, 1, 2008, 6, 99),
  (14, 'XS01', '2008-06-01', 3, 0, 0, 1, 2008, 6, 2);
)sql";

class VchPeriodDiffBill : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(VchPeriodDiffBill, FindsItsRows) {
    ExpectRows(kVoucherPeriodBook, Builder::kVchPeriodDiffBill, GetParam(),
               {"FBillNO", "FType", "fid", "Fvoucherid", "FErrInfo"});
}

const std::vector<std::string> kReceivableVoucherPeriods = {
    "HZ01|坏账|9|2|单据期间与对应凭证不一致",       "SK01|收款单|6|2|单据期间与对应凭证不一致",
    "TK01|应收退款单|8|2|单据期间与对应凭证不一致", "XS01|销售发票|14|2|单据期间与对应凭证不一致",
    "XX01|单据|11|2|单据期间与对应凭证不一致",      "YS01|其他应收单|1|2|单据期间与对应凭证不一致",
    "YS03|其他应收单|3|3|单据期间与对应凭证不一致", "YSK01|预收单|7|2|单据期间与对应凭证不一致",
    "ZZ01|转账单据|10|2|单据期间与对应凭证不一致",
};

INSTANTIATE_TEST_SUITE_P(
    VoucherPeriods, VchPeriodDiffBill,
    ::testing::Values(Case{"receivable", true, {}, kReceivableVoucherPeriods},
                      Case{"the_period_alone_even_up_to_it",
                           true,
                           {{"bCheckPassed", true}},
                           kReceivableVoucherPeriods},
                      Case{"payable", false, {}, {"FK01|付款单|12|2|单据期间与对应凭证不一致"}},
                      Case{"may",
                           true,
                           {{"BPeriod", int32_t{5}}},
                           {"YS04|其他应收单|5|1|单据期间与对应凭证不一致"}}),
    CaseName);

// --- contact accounts missing or not on the voucher --------------------------------------------

// Voucher 1 posts to 1131 and 6001 (and 2202 on the payable side); voucher 2 has no entries.
// Sales styles: 101 code 01, 102 FXF01, 103 06, 100 code 01 but excluded by its id. Purchase
// styles: 201 PO01, 202 PO02.
// Sales invoices (audited, style 101, 2008/6 unless stated):
//   1 XS01 no account                               reported: missing
//   2 XS02 account 0, style 102                     its style code is excluded
//   3 XS03 no account, style 103                    its style code is excluded
//   4 XS04 no account, style 100                    its style is excluded
//   5 XS05 no account, not audited                  not audited
//   6 XS06 account 1131 on voucher 1                on its voucher
//   7 XS07 account 1122 on voucher 1                reported: differs
//   8 XS08 account 1122 without voucher             no voucher to differ from
//   9 XS09 no account, voucher 1                    reported: missing (only)
//  10 XS10 account 1122, voucher 2 without entries  reported: differs
//  11 XS11 account 1122, voucher 1, 2008/5          May: reported only up to the period
// Purchase invoices: 21 CG01 no account, style 202  reported (payable): missing
//                    22 CG02 no account, style 201  its style code is excluded
//                    23 CG03 account 2121, voucher 1 reported (payable): differs
// Module bills (audited unless stated):
//   1 QT01 no account, a receivable bill           reported: missing
//   2 QT02 no account, its contact row is an invoice
//   3 QT03 no account, no contact row
//   4 QT04 no account, not audited
//   5 QT05 account 1122, voucher 1                 reported: differs
//   6 QT06 account 1131, voucher 1                 on its voucher
//   7 QT07 account 1122, no voucher                no voucher
//   8 QF01 payable, no account                     reported (payable): missing
// Receipts and payments:
//   1 SK01 lines without account (NULL 10 and 0 5)  reported once: missing, 15
//   2 SK02 voucher 1, lines on 1131 20 and 1122 30  reported for 1122: differs, 30
//   3 SK03 no voucher, line on 1122                 no voucher
//   4 SK04 not audited, line without account
//   5 FK01 payable, line without account 7          reported (payable): missing
constexpr const char* kAccountBook = R"sql(
insert into t_voucherentry (fvoucherid, fentryid, faccountid) values
  (1, 1, 1131), (1, 2, 6001), (1, 3, 2202);
insert into t_submessage (finterid, ftypeid, fid) values
  (101, 0, '01'), (102, 0, 'FXF01'), (103, 0, '06'), (100, 0, '01'), (201, 0, 'PO01'),
  (202, 0, 'PO02');
insert into icsale (finterid, fbillno, fdate, fcussentacctid, fvchinterid, farapstatus,
                    fsalestyle, fyear, fperiod, fcurrencyid, fclasstypeid) values
  (1, 'XS01', '2008-06-01', null, null, 1, 101, 2008, 6, 1, 1000000),
  (2, 'XS02', '2008-06-01', 0, null, 1, 102, 2008, 6, 1, 1000000),
  (3, 'XS03', '2008-06-01', null, null, 1, 103, 2008, 6, 1, 1000000),
  (4, 'XS04', '2008-06-01', null, null, 1, 100, 2008, 6, 1, 1000000),
  (5, 'XS05', '2008-06-01', null, null, 0, 101, 2008, 6, 1, 1000000),
  (6, 'XS06', '2008-06-01', 1131, 1, 1, 101, 2008, 6, 1, 1000000),
  (7, 'XS07', '2008-06-01', 1122, 1, 1, 101, 2008, 6, 1, 1000000),
  (8, 'XS08', '2008-06-01', 1122, null, 1, 101, 2008, 6, 1, 1000000),
  (9, 'XS09', '2008-06-01', null, 1, 1, 101, 2008, 6, 1, 1000000),
  (10, 'XS10', '2008-06-01', 1122, 2, 1, 101, 2008, 6, 1, 1000000),
  (11, 'XS11', '2008-05-01', 1122, 1, 1, 101, 2008, 5, 1, 1000000);
insert into icsaleentry (finterid, fstdamount, famount)
  select finterid, finterid, finterid from icsale;
insert into icpurchase (finterid, fbillno, fdate, fcussentacctid, fvchinterid, farapstatus,
                        fpostyle, fyear, fperiod, fcurrencyid, fclasstypeid) values
  (21, 'CG01', '2008-06-01', null, null, 1, 202, 2008, 6, 1, 1000001),
  (22, 'CG02', '2008-06-01', null, null, 1, 201, 2008, 6, 1, 1000001),
  (23, 'CG03', '2008-06-01', 2121, 1, 1, 202, 2008, 6, 1, 1000001);
insert into icpurchaseentry (finterid, fstdamount, famount)
  select finterid, finterid, finterid from icpurchase;
insert into t_rp_arpbill (fbillid, fnumber, fdate, frp, fstatus, fvoucherid, fyear, fperiod,
                          faccountid, famount, famountfor, fclasstypeid, fcurrencyid) values
  (1, 'QT01', '2008-06-02', 1, 1, null, 2008, 6, null, 101, 101, 1000005, 1),
  (2, 'QT02', '2008-06-02', 1, 1, null, 2008, 6, null, 102, 102, 1000005, 1),
  (3, 'QT03', '2008-06-02', 1, 1, null, 2008, 6, null, 103, 103, 1000005, 1),
  (4, 'QT04', '2008-06-02', 1, 0, null, 2008, 6, null, 104, 104, 1000005, 1),
  (5, 'QT05', '2008-06-02', 1, 1, 1, 2008, 6, 1122, 105, 105, 1000005, 1),
  (6, 'QT06', '2008-06-02', 1, 1, 1, 2008, 6, 1131, 106, 106, 1000005, 1),
  (7, 'QT07', '2008-06-02', 1, 1, 0, 2008, 6, 1122, 107, 107, 1000005, 1),
  (8, 'QF01', '2008-06-02', 0, 1, null, 2008, 6, null, 108, 108, 1000006, 1);
insert into t_rp_contact (fid, fnumber, frpbillid, ftype, finvoicetype, frp) values
  (1, 'QT01', 1, 1, 0, 1), (2, 'QT02', 2, 1, 3, 1), (4, 'QT04', 4, 1, 0, 1), (8, 'QF01', 8, 2, 0, 0);
insert into t_rp_newreceivebill (fbillid, fnumber, fdate, frp, fstatus, fvoucherid, fyear,
                                 fperiod, fclasstypeid, fcurrencyid) values
  (1, 'SK01', '2008-06-09', 1, 1, null, 2008, 6, 1000010, 1),
  (2, 'SK02', '2008-06-09', 1, 1, 1, 2008, 6, 1000010, 1),
  (3, 'SK03', '2008-06-09', 1, 1, 0, 2008, 6, 1000010, 1),
  (4, 'SK04', '2008-06-09', 1, 0, null, 2008, 6, 1000010, 1),
  (5, 'FK01', '2008-06-09', 0, 1, null, 2008, 6, 1000011, 1);
insert into t_rp_arbillofsh (fbillid, faccountid, fsettleamount, fsettleamountfor) values
  (1, null, 10, 10), (1, 0, 5, 5), (2, 1131, 20, 20), (2, 1122, 30, 30), (3, 1122, 40, 40),
  (4, null, 41, 41), (5, null, 7, 7);
)sql";

class UnAccountArpBill : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnAccountArpBill, FindsItsRows) {
    ExpectRows(kAccountBook, Builder::kUnAccountArpBill, GetParam(),
               {"FBillNo", "FType", "FAccountID", "FAmount", "FErrInfo"});
}

constexpr const char* kMissing = "单据上没有设置往来科目";
constexpr const char* kDiffers = "单据上的往来科目与对应凭证不一致";

std::string Row(const char* bill, const char* kind, const char* account, const char* amount,
                const char* message) {
    return std::string(bill) + "|" + kind + "|" + account + "|" + amount + "|" + message;
}

INSTANTIATE_TEST_SUITE_P(
    ContactAccounts, UnAccountArpBill,
    ::testing::Values(Case{"receivable",
                           true,
                           {},
                           {Row("QT01", "其他应收单", "0", "101", kMissing),
                            Row("QT05", "其他应收单", "1122", "105", kDiffers),
                            Row("SK01", "收款单", "0", "15", kMissing),
                            Row("SK02", "收款单", "1122", "30", kDiffers),
                            Row("XS01", "销售发票", "0", "1", kMissing),
                            Row("XS07", "销售发票", "1122", "7", kDiffers),
                            Row("XS09", "销售发票", "0", "9", kMissing),
                            Row("XS10", "销售发票", "1122", "10", kDiffers)}},
                      Case{"payable",
                           false,
                           {},
                           {Row("CG01", "采购发票", "0", "21", kMissing),
                            Row("CG03", "采购发票", "2121", "23", kDiffers),
                            Row("FK01", "付款单", "0", "7", kMissing),
                            Row("QF01", "其他应付单", "0", "108", kMissing)}},
                      Case{"receivable_up_to_the_period_with_a_filter",
                           true,
                           {{"bCheckPassed", true}, {"ItemFilter", "v1.FDate < '2008-06-02'"}},
                           {Row("XS01", "销售发票", "0", "1", kMissing),
                            Row("XS07", "销售发票", "1122", "7", kDiffers),
                            Row("XS09", "销售发票", "0", "9", kMissing),
                            Row("XS10", "销售发票", "1122", "10", kDiffers),
                            Row("XS11", "销售发票", "1122", "11", kDiffers)}},
                      Case{"payable_in_currency_2", false, {{"CurrencyID", int32_t{2}}}, {}}),
    CaseName);

// --- receipts and payments of the cash system not confirmed -------------------------------------

//   1 SK0001 receipt, not confirmed, 2008-06-10            reported (receivable)
//   2 SK0002 receipt, confirmed
//   3 SK0003 receipt, not confirmed, 2008-05-31            May
//   4 SK0004 receipt, not confirmed, 2009-03-01            no calendar period
//   5 FK0001 payment, not confirmed, 2008-06-30            reported (payable)
//   6 a receipt without number, not confirmed, in June     reported without a message, as
//                                                          text joined with a NULL is NULL
constexpr const char* kCashBook = R"sql(
insert into t_rp_newreceivebill (fbillid, fnumber, ftransdate_cn, fclasstypeid_cn, fconfirm) values
  (1, 'SK0001', '2008-06-10', 1006004, 0), (2, 'SK0002', '2008-06-10', 1006004, 1),
  (3, 'SK0003', '2008-05-31', 1006004, 0), (4, 'SK0004', '2009-03-01', 1006004, 0),
  (5, 'FK0001', '2008-06-30', 1006002, 0), (6, null, '2008-06-11', 1006004, 0);
)sql";

class UnConfirmCashBill : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnConfirmCashBill, FindsItsRows) {
    ExpectRows(kCashBook, Builder::kUnConfirmCashBill, GetParam(), {"FErrInfo"});
}

INSTANTIATE_TEST_SUITE_P(
    CashBills, UnConfirmCashBill,
    ::testing::Values(Case{"receivable", true, {}, {"<NULL>", "收款单[SK0001]:单据没有确认"}},
                      Case{"payable", false, {}, {"付款单[FK0001]:单据没有确认"}},
                      Case{
                          "may", true, {{"BPeriod", int32_t{5}}}, {"收款单[SK0003]:单据没有确认"}}),
    CaseName);

// --- exchange-rate adjustments -------------------------------------------------------------------

// Receivable adjustments in 2008/4 and 2008/5, a payable one in 2008/6.
class AdjustRate : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(AdjustRate, FindsAtMostOneRow) {
    ExpectRows(
        "insert into t_rp_adjustrate (frp, fyear, fperiod) values (1, 2008, 4), (1, 2008, 5), "
        "(0, 2008, 6)",
        Builder::kAdjustRate, GetParam(), {"FRp"});
}

INSTANTIATE_TEST_SUITE_P(
    Adjustments, AdjustRate,
    ::testing::Values(Case{"receivable_june", true, {}, {}},
                      Case{"receivable_up_to_june", true, {{"bCheckPassed", true}}, {"1"}},
                      Case{"payable_june", false, {}, {"0"}}),
    CaseName);

}  // namespace
}  // namespace arp::checks_test
