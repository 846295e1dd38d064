// The missing-voucher queries on small books: each finds exactly the rows beside which the book
// says "reported", and none of the near misses (the other side, another period, a bill with a
// voucher, an unaudited bill, an initial bill, an operation of the other kind, a voucher that a
// bill names). The period under check is 2008/6 unless a case says otherwise.
#include <gtest/gtest.h>

#include "checks/check_queries.h"

namespace arp::checks_test {
namespace {

// --- transfer settlements without a transfer voucher ------------------------------------------

// Contact bills: 1 SK01 a receipt, 2 YS01 an advance receipt, 3 QC01 an initial receipt, 4 FK01
// a payment, 5 YF01 an advance payment.
// Settlement entries, plain transfers (FTransferID > 0):
//   10 SK01 2008-06-15, no voucher                  reported (receivable)
//   11 SK01 2008-06-15, voucher 55                  has its voucher
//   12 SK01 2008-05-31                              May: reported only up to the period
//   13 SK01 2008-06-15, not a transfer              never
//   14 FK01 2008-06-30 (last day)                   reported (payable)
//   16 SK01 2008-06-01 (first day), voucher -1      reported (receivable)
//   17 SK01 2008-07-01                              July: reported only up to the period, which
//                                                   tests no date at all
// Advance offsets (FTransferID 0):
//   20 YS01 kind 5                                  reported (receivable, advance)
//   21 QC01 kind 15                                 reported (receivable, initial receipt)
//   22 SK01 kind 5                                  neither advance nor initial
//   23 YS01 kind 1                                  not an offset kind
//   24 YF01 kind 6, side 0                          reported (payable, advance)
//   25 YS01 kind 6, side 0                          the entry's side and its bill's side differ
constexpr const char* kTransferBook = R"sql(
insert into t_rp_contact (fid, fnumber, fpre, fisinit, frp, fdate) values
  (1, 'SK01', 0, 0, 1, '2008-06-05'), (2, 'YS01', 1, 0, 1, '2008-06-05'),
  (3, 'QC01', 0, 1, 1, '2007-12-31'), (4, 'FK01', 0, 0, 0, '2008-06-05'),
  (5, 'YF01', 1, 0, 0, '2008-06-05');
insert into t_rp_newcheckinfo (fid, fcontactid, finterid, fcheckdate, fvoucherid, frp, ftype,
                               ftransfer, ftransferid) values
  (10, 1, 1, '2008-06-15', 0, 1, 5, 1, 7),
  (11, 1, 2, '2008-06-15', 55, 1, 5, 1, 7),
  (12, 1, 3, '2008-05-31', 0, 1, 5, 1, 7),
  (13, 1, 4, '2008-06-15', 0, 1, 5, 0, 7),
  (14, 4, 5, '2008-06-30', 0, 0, 6, 1, 8),
  (16, 1, 6, '2008-06-01', -1, 1, 5, 1, 7),
  (17, 1, 7, '2008-07-01', 0, 1, 5, 1, 7),
  (20, 2, 8, '2008-06-10', 0, 1, 5, 1, 0),
  (21, 3, 9, '2008-06-10', 0, 1, 15, 1, 0),
  (22, 1, 10, '2008-06-10', 0, 1, 5, 1, 0),
  (23, 2, 11, '2008-06-10', 0, 1, 1, 1, 0),
  (24, 5, 12, '2008-06-10', 0, 0, 6, 1, 0),
  (25, 2, 13, '2008-06-10', 0, 0, 6, 1, 0);
insert into t_rp_systemprofile (fcategory, fkey, fvalue) values
  ('ARP', 'FARCurYear', '2008'), ('ARP', 'FARCurPeriod', '6');
)sql";

class UnVchExtBill : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnVchExtBill, FindsItsRows) {
    ExpectRows(kTransferBook, Builder::kUnVchExtBill, GetParam(),
               {"FBillNO", "Ftype", "FErrInfo", "FID"});
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, UnVchExtBill,
    ::testing::Values(Case{"receivable_plain",
                           true,
                           {},
                           {"SK01|转账|没有生成转账凭证|10", "SK01|转账|没有生成转账凭证|16"}},
                      Case{"receivable_plain_every_date",
                           true,
                           {{"bCheckPassed", true}},
                           {"SK01|转账|没有生成转账凭证|10", "SK01|转账|没有生成转账凭证|12",
                            "SK01|转账|没有生成转账凭证|16", "SK01|转账|没有生成转账凭证|17"}},
                      Case{"payable_plain", false, {}, {"FK01|转账|没有生成转账凭证|14"}},
                      Case{"receivable_current_period_for_year_and_period_0",
                           true,
                           {{"BYear", int32_t{0}}, {"BPeriod", int32_t{0}}},
                           {"SK01|转账|没有生成转账凭证|10", "SK01|转账|没有生成转账凭证|16"}},
                      Case{"receivable_advance",
                           true,
                           {{"bPreChecked", true}},
                           {"QC01|预收冲应收|没有生成转账凭证|21",
                            "YS01|预收冲应收|没有生成转账凭证|20"}},
                      Case{"payable_advance",
                           false,
                           {{"bPreChecked", true}},
                           {"YF01|预付冲应付|没有生成转账凭证|24"}},
                      Case{"receivable_advance_another_period",
                           true,
                           {{"bPreChecked", true}, {"BPeriod", int32_t{5}}},
                           {}}),
    CaseName);

// --- note operations without a voucher -------------------------------------------------------

// Notes: PJ01 receivable in currency 2 (rate 6.5) from customer C01; PJ02 receivable in the
// local currency from C02; PJ03 payable from supplier S01.
// Operations (local amount = round(amount x rate, 2)):
//   endorsement 1 PJ01 kind 1, 2008-06-10, 100          reported: 650 / 100
//   endorsement 2 PJ01 kind 2, 2008-06-20, 10.01        reported as a return: 65.07 / 10.01
//   endorsement 3 PJ01 2008-06-15 with voucher 9        has its voucher
//   endorsement 4 PJ02 2008-05-31, 4                    May
//   endorsement 5 PJ02 2007-11-20, 1                    an earlier year
//   endorsement 6 PJ02 2008-02-10, 2                    February
//   discount    1 PJ02 2008-06-05, 300                  reported: 300 / 300
//   discount    2 PJ02 2008-06-06 with voucher 5        has its voucher
//   transfer    1 PJ01 2008-06-30, 20                   reported: 130 / 20, account 0
//   transfer    2 PJ01 2009-06-01                       June of a later year
//   settlement  1 PJ02 2008-06-01, 500.125 kept as stored    reported (receivable)
//   settlement  2 PJ03 2008-06-02, 80                   reported (payable)
//   settlement  3 PJ02 2008-06-03 with voucher 3        has its voucher
constexpr const char* kNoteBook = R"sql(
insert into t_rp_bill (fbillid, fsigndate, fbillno, fcurrencyid, frp, fcustomer) values
  (1, '2008-01-10', 'PJ01', 2, 1, 101), (2, '2008-02-01', 'PJ02', 1, 1, 102),
  (3, '2008-03-01', 'PJ03', 1, 0, 201);
insert into t_rp_bill_endorse (fbillid, fcurrencyid, faccountid, famount, fvoucherid, fdate,
                               ftype) values
  (1, 2, 1121, 100, 0, '2008-06-10', 1), (1, 2, 1121, 10.01, 0, '2008-06-20', 2),
  (1, 2, 1121, 7, 9, '2008-06-15', 1), (2, 1, 1121, 4, 0, '2008-05-31', 1),
  (2, 1, 1121, 1, 0, '2007-11-20', 1), (2, 1, 1121, 2, 0, '2008-02-10', 1);
insert into t_rp_bill_discount (fbillid, fcurrencyid, faccountid, fdiscountamount, fvoucherid,
                                fdate) values
  (2, 1, 5603, 300, 0, '2008-06-05'), (2, 1, 5603, 9, 5, '2008-06-06');
insert into t_rp_bill_transfer (fbillid, fcurrencyid, fexportamount, fvoucherid, fdate) values
  (1, 2, 20, 0, '2008-06-30'), (1, 2, 21, 0, '2009-06-01');
insert into t_rp_bill_settle (fbillid, fcurrencyid, faccountid, famount, famountfor, fvoucherid,
                              fdate) values
  (2, 1, 1002, 500.125, 500.125, 0, '2008-06-01'), (3, 1, 1002, 80, 80, 0, '2008-06-02'),
  (2, 1, 1002, 6, 6, 3, '2008-06-03');
)sql";

class UnVchBill : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnVchBill, FindsItsRows) {
    ExpectRows(kNoteBook, Builder::kUnVchBill, GetParam(),
               {"FBillNo", "FType", "FAccountID", "Famount", "FAmountFor", "FErrInfo"});
}

const std::vector<std::string> kJuneNotes = {
    "PJ01|应收票据|0|130|20|转让凭证没有生成",
    "PJ01|应收票据|1121|65.07|10.01|背书退回凭证没有生成",
    "PJ01|应收票据|1121|650|100|背书凭证没有生成",
    "PJ02|应收票据|1002|500.125|500.125|收款凭证没有生成",
    "PJ02|应收票据|5603|300|300|贴现凭证没有生成",
};

INSTANTIATE_TEST_SUITE_P(
    Notes, UnVchBill,
    ::testing::Values(
        Case{"receivable", true, {}, kJuneNotes},
        Case{"payable_settlements_only", false, {}, {"PJ03|应付票据|1002|80|80|付款凭证没有生成"}},
        Case{"one_local_decimal",
             true,
             {{"LocalDecimal", int32_t{1}}, {"CurrencyID", int32_t{2}}},
             {"PJ01|应收票据|0|130|20|转让凭证没有生成",
              "PJ01|应收票据|1121|65.1|10.01|背书退回凭证没有生成",
              "PJ01|应收票据|1121|650|100|背书凭证没有生成"}},
        Case{
            "up_to_march_by_calendar_month",
            true,
            {{"bCheckPassed", true}, {"BPeriod", int32_t{3}}},
            {"PJ02|应收票据|1121|1|1|背书凭证没有生成", "PJ02|应收票据|1121|2|2|背书凭证没有生成"}},
        Case{"up_to_june",
             true,
             {{"bCheckPassed", true}},
             {"PJ01|应收票据|0|130|20|转让凭证没有生成",
              "PJ01|应收票据|1121|65.07|10.01|背书退回凭证没有生成",
              "PJ01|应收票据|1121|650|100|背书凭证没有生成",
              "PJ02|应收票据|1002|500.125|500.125|收款凭证没有生成",
              "PJ02|应收票据|1121|1|1|背书凭证没有生成", "PJ02|应收票据|1121|2|2|背书凭证没有生成",
              "PJ02|应收票据|1121|4|4|背书凭证没有生成",
              "PJ02|应收票据|5603|300|300|贴现凭证没有生成"}},
        Case{"local_currency",
             true,
             {{"CurrencyID", int32_t{1}}},
             {"PJ02|应收票据|1002|500.125|500.125|收款凭证没有生成",
              "PJ02|应收票据|5603|300|300|贴现凭证没有生成"}},
        Case{"the_note_contact",
             true,
             {{"ItemFilter", "t1.FNumber = 'C01'"}},
             {"PJ01|应收票据|0|130|20|转让凭证没有生成",
              "PJ01|应收票据|1121|65.07|10.01|背书退回凭证没有生成",
              "PJ01|应收票据|1121|650|100|背书凭证没有生成"}},
        Case{"the_note_contact_and_the_currency",
             true,
             {{"ItemFilter", "t1.FNumber = 'C01'"}, {"CurrencyID", int32_t{1}}},
             {}},
        Case{"payable_note_contact", false, {{"ItemFilter", "t1.FNumber = 'C01'"}}, {}}),
    CaseName);

// --- inventory invoices, the module's bills and receipts without a voucher ---------------------

// Sales invoices (entries summed: local amount / invoice-currency amount):
//   1 XS01 2008/6, audited, no voucher, account 1131, 100 + 50.5    reported: 150.5 / 150.5
//   2 XS02 2008/6, status 3, voucher 0, no account, 10 / 1.5        reported, account 0
//   3 XS03 2008/6, voucher 77                                       has its voucher
//   4 XS04 2008/6, status 2                                         not audited
//   5 XS05 2008/5                                                   May
//   6 XS06 2008/6, voucher -1, currency 2, 65 / 10                  reported
//   7 XS07 2007/12                                                  an earlier year
//   8 XS08 2008/7                                                   a later period
// Purchase invoice 11 CG01 2008/6, audited, no voucher, 40         reported (payable)
constexpr const char* kInvoiceBook = R"sql(
insert into icsale (finterid, fbillno, fdate, facctid, fcurrencyid, fclasstypeid, fvchinterid,
                    farapstatus, fyear, fperiod, fcustid) values
  (1, 'XS01', '2008-06-03', 1131, 1, 1000000, null, 1, 2008, 6, 101),
  (2, 'XS02', '2008-06-04', null, 1, 1000000, 0, 3, 2008, 6, 102),
  (3, 'XS03', '2008-06-05', 1131, 1, 1000000, 77, 1, 2008, 6, 101),
  (4, 'XS04', '2008-06-06', 1131, 1, 1000000, null, 2, 2008, 6, 101),
  (5, 'XS05', '2008-05-06', 1131, 1, 1000000, null, 1, 2008, 5, 101),
  (6, 'XS06', '2008-06-07', 1131, 2, 1000000, -1, 1, 2008, 6, 101),
  (7, 'XS07', '2007-12-07', 1131, 1, 1000000, null, 1, 2007, 12, 101),
  (8, 'XS08', '2008-07-07', 1131, 1, 1000000, null, 1, 2008, 7, 101);
insert into icsaleentry (finterid, fstdamount, famount) values
  (1, 100, 100), (1, 50.5, 50.5), (2, 10, 1.5), (3, 5, 5), (4, 6, 6), (5, 7, 7), (6, 65, 10),
  (7, 8, 8), (8, 9, 9);
insert into icpurchase (finterid, fbillno, fdate, facctid, fcurrencyid, fclasstypeid, fvchinterid,
                        farapstatus, fyear, fperiod, fsupplyid) values
  (11, 'CG01', '2008-06-03', 2121, 1, 1000001, null, 1, 2008, 6, 201);
insert into icpurchaseentry (finterid, fstdamount, famount) values (11, 40, 40);
)sql";

const std::vector<std::string> kJuneSales = {
    "XS01|销售发票|1131|150.5|150.5",
    "XS02|销售发票|0|10|1.5",
    "XS06|销售发票|1131|65|10",
};

class UnVchInvoice : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnVchInvoice, FindsItsRows) {
    ExpectRows(kInvoiceBook, Builder::kUnVchInvoice, GetParam(),
               {"FBillNo", "FType", "FAccountID", "FAmount", "FAmountFor"});
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, UnVchInvoice,
    ::testing::Values(
        Case{"receivable", true, {}, kJuneSales},
        Case{"payable", false, {}, {"CG01|采购发票|2121|40|40"}},
        Case{"up_to_the_period",
             true,
             {{"bCheckPassed", true}},
             {"XS01|销售发票|1131|150.5|150.5", "XS02|销售发票|0|10|1.5", "XS05|销售发票|1131|7|7",
              "XS06|销售发票|1131|65|10", "XS07|销售发票|1131|8|8"}},
        Case{"currency_2", true, {{"CurrencyID", int32_t{2}}}, {"XS06|销售发票|1131|65|10"}},
        Case{"a_filter_on_the_invoice",
             true,
             {{"ItemFilter", "v1.FCustID = 102"}},
             {"XS02|销售发票|0|10|1.5"}},
        Case{"english_names",
             true,
             {{"strLanguage", "en"}, {"CurrencyID", int32_t{2}}},
             {"XS06|Sales invoice|1131|65|10"}}),
    CaseName);

// The module's own bills and receipts, beside the invoices above:
//   bill 1 QTYS01 receivable, audited, no voucher, 1131, 200        reported
//   bill 2 QTYS02 receivable, audited, voucher 0, no account, 30    reported, account 0
//   bill 3 QTYS03 receivable, not audited                           not audited
//   bill 4 QTYS04 receivable, voucher 12                            has its voucher
//   bill 5 QTYF01 payable, audited, no voucher, 2121, 90            reported (payable)
//   bill 6 QTYS05 receivable, 2008/5                                May
//   receipt 1 SK01 audited, no voucher: 1131 100 + 50, 1122 30, none 5
//                                                   reported once per account: 150, 30, 0 -> 5
//   receipt 2 SK02 voucher 8                                        has its voucher
//   receipt 3 SK03 not audited                                      not audited
//   receipt 4 FK01 payable, 2121 70                                 reported (payable)
constexpr const char* kModuleBillBook = R"sql(
insert into t_rp_arpbill (fbillid, fnumber, fdate, frp, fstatus, fvoucherid, fyear, fperiod,
                          faccountid, famount, famountfor, fclasstypeid, fcurrencyid) values
  (1, 'QTYS01', '2008-06-02', 1, 1, null, 2008, 6, 1131, 200, 200, 1000005, 1),
  (2, 'QTYS02', '2008-06-02', 1, 1, 0, 2008, 6, null, 30, 30, 1000005, 1),
  (3, 'QTYS03', '2008-06-02', 1, 0, null, 2008, 6, 1131, 31, 31, 1000005, 1),
  (4, 'QTYS04', '2008-06-02', 1, 1, 12, 2008, 6, 1131, 32, 32, 1000005, 1),
  (5, 'QTYF01', '2008-06-02', 0, 1, null, 2008, 6, 2121, 90, 90, 1000006, 1),
  (6, 'QTYS05', '2008-05-02', 1, 1, null, 2008, 5, 1131, 33, 33, 1000005, 1);
insert into t_rp_newreceivebill (fbillid, fnumber, fdate, frp, fstatus, fvoucherid, fyear,
                                 fperiod, fclasstypeid, fcurrencyid) values
  (1, 'SK01', '2008-06-09', 1, 1, null, 2008, 6, 1000010, 1),
  (2, 'SK02', '2008-06-09', 1, 1, 8, 2008, 6, 1000010, 1),
  (3, 'SK03', '2008-06-09', 1, 0, null, 2008, 6, 1000010, 1),
  (4, 'FK01', '2008-06-09', 0, 1, null, 2008, 6, 1000011, 1);
insert into t_rp_arbillofsh (fbillid, faccountid, fsettleamount, fsettleamountfor) values
  (1, 1131, 100, 100), (1, 1131, 50, 50), (1, 1122, 30, 30), (1, null, 5, 5),
  (2, 1131, 60, 60), (3, 1131, 61, 61), (4, 2121, 70, 70);
)sql";

const std::vector<std::string> kPayableModuleBills = {
    "FK01|付款单|2121|70|70",
    "QTYF01|其他应付单|2121|90|90",
};

class UnVchArpBill : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(UnVchArpBill, FindsItsRows) {
    db_.Exec(kInvoiceBook);
    ExpectRows(kModuleBillBook, Builder::kUnVchArpBill, GetParam(),
               {"FbillNo", "FType", "FAccountID", "FAmount", "FAmountFor"});
}

INSTANTIATE_TEST_SUITE_P(
    ModuleBills, UnVchArpBill,
    ::testing::Values(Case{"receivable",
                           true,
                           {},
                           {"QTYS01|其他应收单|1131|200|200", "QTYS02|其他应收单|0|30|30",
                            "SK01|收款单|0|5|5", "SK01|收款单|1122|30|30",
                            "SK01|收款单|1131|150|150", "XS01|销售发票|1131|150.5|150.5",
                            "XS02|销售发票|0|10|1.5", "XS06|销售发票|1131|65|10"}},
                      Case{"payable",
                           false,
                           {},
                           {"CG01|采购发票|2121|40|40", "FK01|付款单|2121|70|70",
                            "QTYF01|其他应付单|2121|90|90"}},
                      // Both kinds of invoice; the module's bills stay on the side asked for.
                      Case{"payable_showing_all",
                           false,
                           {{"bShowAll", true}},
                           {"CG01|采购发票|2121|40|40", "FK01|付款单|2121|70|70",
                            "QTYF01|其他应付单|2121|90|90", "XS01|销售发票|1131|150.5|150.5",
                            "XS02|销售发票|0|10|1.5", "XS06|销售发票|1131|65|10"}},
                      Case{"receivable_up_to_the_period_in_the_local_currency",
                           true,
                           {{"bCheckPassed", true}, {"CurrencyID", int32_t{1}}},
                           {"QTYS01|其他应收单|1131|200|200", "QTYS02|其他应收单|0|30|30",
                            "QTYS05|其他应收单|1131|33|33", "SK01|收款单|0|5|5",
                            "SK01|收款单|1122|30|30", "SK01|收款单|1131|150|150",
                            "XS01|销售发票|1131|150.5|150.5", "XS02|销售发票|0|10|1.5",
                            "XS05|销售发票|1131|7|7", "XS07|销售发票|1131|8|8"}},
                      Case{"payable_in_currency_2", false, {{"CurrencyID", int32_t{2}}}, {}}),
    CaseName);

// --- vouchers on the receivable and payable accounts that no bill names -------------------------

// Vouchers of group 记 (entries on the accounts 1131 and 2121 count):
//   1 2008/6 on 1131 and 6001, no internal mark, 500            reported
//   2 2008/6 on 2121, internal mark ''                          reported
//   3 2008/6 on 1131, made by the receivable system ('AR')      made by a system
//   4 2008/6 on 1131, made by industry ('industry')             made by a system
//   5 2008/6 on 1131, named by a contact bill                   named by a bill
//   6 2008/6 on 6001 only                                       not on the accounts
//   7 2008/5 on 1131                                            May
//   8 2008/6 on 1131 twice, made by the ledger ('GL'), 70       reported once
constexpr const char* kVoucherBook = R"sql(
insert into t_vouchergroup (fgroupid, fname) values (1, '记');
insert into t_voucher (fvoucherid, fyear, fperiod, fnumber, fgroupid, fdate, fexplanation,
                       fdebittotal, finternalind) values
  (1, 2008, 6, 1, 1, '2008-06-01', 'one', 500, null),
  (2, 2008, 6, 2, 1, '2008-06-02', 'two', 20, ''),
  (3, 2008, 6, 3, 1, '2008-06-03', 'three', 30, 'AR'),
  (4, 2008, 6, 4, 1, '2008-06-04', 'four', 40, 'industry'),
  (5, 2008, 6, 5, 1, '2008-06-05', 'five', 50, null),
  (6, 2008, 6, 6, 1, '2008-06-06', 'six', 60, null),
  (7, 2008, 5, 7, 1, '2008-05-07', 'seven', 70, null),
  (8, 2008, 6, 8, 1, '2008-06-08', 'eight', 70, 'GL');
insert into t_voucherentry (fvoucherid, fentryid, faccountid) values
  (1, 1, 1131), (1, 2, 6001), (2, 1, 2121), (3, 1, 1131), (4, 1, 1131), (5, 1, 1131),
  (6, 1, 6001), (7, 1, 1131), (8, 1, 1131), (8, 2, 1131);
insert into t_rp_contact (fid, fnumber, fvoucherid) values (1, 'YS01', 5);
)sql";

class NoBillVoucher : public CheckQueryDb, public ::testing::WithParamInterface<Case> {};

TEST_P(NoBillVoucher, FindsItsRows) {
    ExpectRows(kVoucherBook, Builder::kNoBillVoucher, GetParam(),
               {"FType", "FGroupName", "FNumber", "FYear", "FPeriod", "Famount", "FErrInfo"});
}

const std::vector<std::string> kJuneVouchers = {
    "凭证|记|1|2008|6|500|没有应收应付系统对应的单据",
    "凭证|记|2|2008|6|20|没有应收应付系统对应的单据",
    "凭证|记|8|2008|6|70|没有应收应付系统对应的单据",
};

INSTANTIATE_TEST_SUITE_P(Vouchers, NoBillVoucher,
                         ::testing::Values(Case{"receivable", true, {}, kJuneVouchers},
                                           Case{"payable", false, {}, kJuneVouchers},
                                           Case{"up_to_the_period",
                                                true,
                                                {{"bCheckPassed", true}},
                                                {"凭证|记|1|2008|6|500|没有应收应付系统对应的单据",
                                                 "凭证|记|2|2008|6|20|没有应收应付系统对应的单据",
                                                 "凭证|记|7|2008|5|70|没有应收应付系统对应的单据",
                                                 "凭证|记|8|2008|6|70|没有应收应付系统对应的单据"}},
                                           Case{
                                               "one_account_with_blanks",
                                               true,
                                               {{"AcctList", " 2121 "}},
                                               {"凭证|记|2|2008|6|20|没有应收应付系统对应的单据"}}),
                         CaseName);

}  // namespace
}  // namespace arp::checks_test
