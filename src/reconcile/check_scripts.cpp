/*
 * Composes the four scripts of a reconciliation run and stores them in the filter dictionary:
 * create, module amounts, ledger amounts, update. They build on each other in that order, since
 * the amount scripts only update rows that the create script inserted, and the last one compares
 * the two sides, adds subtotals and looks up names. The dictionary is also the channel between the
 * steps here: range conditions and flags are written into it first, and the amount builders read
 * it afterwards. One builder serves the closing check, the other the opening and period checks by
 * account.
 */
#include "reconcile/check_scripts.h"

#include "common/sql_text.h"
#include "reconcile/temp_tables.h"

namespace arp::reconcile {
namespace {

// Dictionary keys of one number range: two inputs, then the flag and condition text derived from
// them. The alias is the table whose FNumber the condition tests.
struct Range {
    const char* begin_key;
    const char* end_key;
    const char* flag_key;
    const char* filter_key;
    const char* alias;
};

// The aliases are part of the stored conditions. The scripts below paste the item condition in as
// it is, so t_item must keep the alias t10 there.
constexpr Range kRanges[] = {
    {"BItemNumber", "EItemNumber", "bItemFilter", "strItemFilter", "t10"},
    {"BDptNumber", "EDptNumber", "bDptFilter", "strDptFilter", "t2"},
    {"BEmpNumber", "EEmpNumber", "bEmpFilter", "strEmpFilter", "t3"},
};

// An empty script leaves the key as it was; it does not clear it.
void WriteScriptKey(Dictionary& filter, std::string_view key, const std::string& text) {
    if (!text.empty()) filter.SetItem(key, text);
}

// Wraps each name and separates them by commas: a and b with "sum(" and ")" give "sum(a), sum(b)".
// No names give an empty text.
std::string Join(const std::vector<std::string>& names, const std::string& prefix = "",
                 const std::string& suffix = "") {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += ", ";
        out += prefix + n + suffix;
    }
    return out;
}

// The difference of each pair: Diff = GL - Arp.
std::string DifferenceUpdate(const std::string& table, bool init_check) {
    // A ledger amount of 120 against a module amount of 100 gives 20, so a positive difference
    // means the ledger is higher.
    std::string s = "update " + table +
                    " set fdiffamountfor = fglamountfor - farpamountfor, fdiffamount = fglamount "
                    "- farpamount";
    // The opening check has end amounts only, since InitialBranch fills no begin, debit or credit
    // columns.
    if (!init_check)
        s += ", FDiffBegAmountfor = FGLBegAmountFor - FArpBegAmountFor, fdiffbegamount = "
             "fglbegamount - farpbegamount, FDiffDebitAmountfor = FGLDebitAmountFor - "
             "FArpDebitAmountFor, fdiffDebitamount = fglDebitamount - farpDebitamount, "
             "FDiffCreditAmountfor = FGLCreditAmountFor - FArpCreditAmountFor, fdiffCreditamount "
             "= fglCreditamount - farpCreditamount";
    return s;
}

// One list serves both the INSERT columns and the sums selected for them, which keeps the two in
// the same order.
std::vector<std::string> TotalColumns(bool init_check) {
    std::vector<std::string> cols = EndAmountColumns();
    if (!init_check)
        for (const auto& c : MovementAmountColumns()) cols.push_back(c);
    return cols;
}

// Reads the flag that WriteRangeFilters stores, so that must run first. The result opens with
// "and" and has to follow a WHERE condition. The access text must bring its own parentheses, and
// an empty one means no restriction.
std::string ContactConditions(const Dictionary& filter, const std::string& access_sql) {
    std::string s;
    if (filter.Item("bItemFilter").ToBool()) s += "\r\n and " + TextOption(filter, "strItemFilter");
    if (!access_sql.empty()) s += "\r\n and t10.FItemID in " + access_sql;
    return s;
}

}  // namespace

void WriteRangeFilters(Dictionary& filter) {
    for (const Range& r : kRanges) {
        std::string b = TextOption(filter, r.begin_key);
        std::string e = TextOption(filter, r.end_key);
        std::string text;
        if (!b.empty()) text = std::string(r.alias) + ".FNumber >=" + SqlLiteral(TrimBlanks(b));
        // Either bound may stand alone: 01 and 05 give both tests joined by "and", while 05 alone
        // gives just the upper one.
        if (!e.empty()) {
            if (!text.empty()) text += " and ";
            text += std::string(r.alias) + ".FNumber <=" + SqlLiteral(TrimBlanks(e));
        }
        // Flag and text are written even without bounds, so a condition from an earlier use of the
        // dictionary does not linger.
        filter.SetItem(r.flag_key, !b.empty() || !e.empty());
        filter.SetItem(r.filter_key, text);
    }
}

// Returns false when accounts and signs do not pair up. By then the range keys are written, but
// none of the script keys.
bool BuildClosingScripts(Dictionary& filter, const ScriptEnv& env) {
    const std::string language = TextOption(filter, "strLanguage");
    const bool init_check = BoolOption(filter, "bInitCheck");
    const std::string year = IntOptionText(filter, "BYear");
    const std::string period = IntOptionText(filter, "BPeriod");
    const bool detail = BoolOption(filter, "bShowDetail");
    WriteRangeFilters(filter);
    const std::string currency = IntOptionText(filter, "CurrencyID");
    const std::string item_class = IntOptionText(filter, "ItemClass");
    // Texts are translated first and quoted afterwards, so that a quote inside a translation is
    // covered too.
    auto label = [&](std::string_view text) { return SqlLiteral(env.translate(text, language)); };

    ScriptText create(AmtTempTableSql(detail));
    if (detail) {
        std::string access_sql = env.item_access_sql();
        create.Line(
            "insert into #AmtDetail (FYear, Fperiod, FCurrencyID, FItemClassID, FAcctNumber, "
            "FItemClassNumber)");
        // One row per detail contact, with a blank account number because the closing check does
        // not split by account. Amounts of contacts left out here are not counted later, as the
        // amount scripts add no rows.
        create.Line("select " + year + ", " + period + ", " + currency +
                    ", t10.FItemID, '', t10.fnumber");
        create.Line("from t_item t10");
        create.Line("where t10.fitemclassid = " + item_class + " and t10.FDetail = 1");
        create.Add(ContactConditions(filter, access_sql));
        create.Line("order by t10.fnumber");
    } else {
        create.Line(
            "insert into #Amtcheck (FYear, Fperiod, FCurrencyID, FItemClassID, FAcctNumber, "
            "FItemClassNumber)");
        create.Line("values (" + year + ", " + period + ", " + currency + ", 0, '', " +
                    label("合计") + ")");
    }

    // Checked before the counts are compared, so that no entry reaches the text unchecked.
    const std::vector<int32_t> accounts = AccountList(filter, "AcctList");
    const std::vector<std::string> logic = SplitText(TextOption(filter, "AcctLogic"), ",");
    // Each sign belongs to the account at the same position, so lists of different length cannot
    // be paired.
    if (accounts.size() != logic.size()) return false;
    for (size_t i = 0; i < accounts.size(); ++i) {
        create.Line("insert into #AmtAcct (FAccountID, FDC, FLogic, FDetailID)");
        // Only "-" subtracts; whatever else stands there adds. Accounts 101 and 102 with the signs
        // "+,-" are stored with 1 and -1.
        create.Line(std::string("select t1.FAccountID, t1.FDC, ") + (logic[i] == "-" ? "-1" : "1") +
                    ", t1.FDetailID from t_Account t1 where t1.FAccountID = " +
                    std::to_string(accounts[i]));
    }
    filter.SetItem("Chk_CreateTable", create.Str());
    // Must be set before the next call: InitArpAmtSql reads it to take the closing branch and not
    // the period one.
    filter.SetItem("bClosingAmt", true);

    WriteScriptKey(filter, "Chk_InitArpAmt", InitArpAmtSql(filter, env.rights));
    WriteScriptKey(filter, "Chk_InitGlAmt", InitGlAmtSql(filter));

    const std::string t = WorkTable(detail);
    ScriptText update;
    // The differences are computed before the totals below, so that the totals can sum them like
    // the other amounts.
    update.Line(DifferenceUpdate(t, init_check));
    if (detail) {
        const auto cols = TotalColumns(init_check);
        update.Line("insert into #AmtCheck (FYear, Fperiod, FAcctNumber, FItemClassNumber, " +
                    Join(cols) + ", FSumSort)");
        update.Line(
            "select fyear, fperiod, '' as FAcctNumber, isnull(FItemClassNumber,'') as "
            "FItemClassNumber, " +
            Join(cols, "sum(", ")") + ",");
        // ROLLUP adds a row for each period, each year and the whole. The whole has all three
        // columns rolled up and a year has two, so the widest level must be tested first. Contacts
        // with 10 and 20 in one period give their own rows with code 0, and three rows of 30 coded
        // 106, 109 and 110.
        update.Line("(case when grouping(fyear) =1  then 110");
        update.Line("when grouping(fperiod) =1 then 109");
        update.Line("when grouping(FItemClassNumber)=1 then 106");
        update.Line("else 0 end )");
        update.Line("from #amtdetail");
        update.Line("group by fyear, fperiod,   FItemClassNumber with rollup");
        update.Line("update #amtcheck set FItemClassNumber = " + label("(期间小计)") +
                    " where fsumsort = 106");
        update.Line("update #amtcheck set FItemClassNumber = " + label("(年小计)") +
                    " where fsumsort = 109");
        // The grand total is found by its code 110 and then recoded to 101, while period and year
        // subtotals keep 106 and 109.
        update.Line("update #amtcheck set FItemClassNumber = " + label("(合计)") +
                    ", FSumSort = 101 where fsumsort = 110");
        // The INSERT above leaves the currency out, and the lookup of decimals below joins on it.
        update.Line("update #amtcheck set fcurrencyid = " + currency);
    }
    // Left joins keep the rows that match nothing. A subtotal's label is no item number, so such a
    // row gets id 0, an empty name and still its amounts. Without a currency row, 2 decimals are
    // used.
    update.Line(
        "update v1 set FAcctID = isnull(t1.FAccountID,0), FAcctName = isnull(t1.FName,''), "
        "FItemClassID = isnull(t10.FItemID,0), FItemClassName = isnull(t10.fname,''), "
        "famountdecimal = isnull(t9.FScale, 2)");
    update.Line("from #amtcheck v1");
    update.Line("left join t_account t1 on v1.FAcctNumber = t1.FNumber");
    update.Line(
        "left join t_item t10 on v1.FItemClassNumber = t10.FNumber and t10.fitemclassid = " +
        item_class);
    // Currency 0 stands for no single currency, so each row takes its decimals from currency 1;
    // that condition does not depend on v1.
    update.Line(currency == "0" ? "left join t_currency t9 on t9.FCurrencyID=1"
                                : "left join t_currency t9 on v1.FCurrencyID = t9.FCurrencyID");
    filter.SetItem("Chk_UpdateTable", update.Str());
    return true;
}

bool BuildPeriodScripts(Dictionary& filter, const ScriptEnv& env) {
    const std::string language = TextOption(filter, "strLanguage");
    const bool adjust = BoolOption(filter, "bChkForAdjust");
    const bool init_check = BoolOption(filter, "bInitCheck");
    const std::string year = IntOptionText(filter, "BYear");
    const std::string period = IntOptionText(filter, "BPeriod");
    // The default is stored and not just assumed, because the amount builders read the same key
    // and must pick the same work table.
    if (!filter.Lookup("bShowDetail")) filter.SetItem("bShowDetail", true);
    const bool detail = BoolOption(filter, "bShowDetail");
    WriteRangeFilters(filter);
    const std::string accounts = AccountListText(filter, "AcctList");
    const int32_t currency_id = IntOption(filter, "CurrencyID");
    const std::string currency = std::to_string(currency_id);
    const std::string item_class = IntOptionText(filter, "ItemClass");
    auto label = [&](std::string_view text) { return SqlLiteral(env.translate(text, language)); };

    ScriptText create(PeriodTempTableSql(detail, init_check));
    if (detail) {
        // Pairs every selected account with every selected contact: 3 accounts and 200 contacts
        // give 600 rows. The condition passed in must start with "where", since further tests are
        // appended with "and".
        auto contact_rows = [&](const std::string& account_condition) {
            std::string access_sql = env.item_access_sql();
            create.Line(
                "insert into #AmtDetail (FYear, Fperiod, FCurrencyID, FAcctID, FItemClassID, "
                "FAcctNumber, FItemClassNumber)");
            create.Line("select " + year + ", " + period + ", " + currency +
                        ", t1.FAccountid, t10.FItemID, t1.FNumber, t10.fnumber");
            create.Line("from t_Account t1, t_item t10");
            create.Line(account_condition);
            create.Add(ContactConditions(filter, access_sql));
            create.Line("order by t1.FNumber, t10.fnumber");
        };
        const std::string common = "t1.faccountid in (" + accounts +
                                   ") and t10.fitemclassid = " + item_class +
                                   " and t10.FDetail = 1";
        // With a currency chosen, accounts whose FCurrencyID is 0 come from this insert and those
        // held in that currency from the next. The two sets cannot overlap, so no pair is inserted
        // twice. For currency 2, an account held in currency 3 gets no rows.
        contact_rows("where " + common + (currency_id > 0 ? " and t1.FCurrencyID = 0" : ""));
        if (currency_id > 0) contact_rows("where t1.FCurrencyID = " + currency + " and " + common);
    } else {
        const std::string insert =
            "insert into #AmtCheck (FYear, Fperiod, FCurrencyID, FAcctID, FItemClassID, "
            "FAcctNumber, FItemClassNumber)";
        auto select = [&](const std::string& currency_col) {
            return "select " + year + ", " + period + ", " + currency_col +
                   ", t1.FAccountid, 0, t1.FNumber, " + label("合计");
        };
        if (adjust) {
            create.Line(insert);
            // An adjustment check needs a row for each account and currency, because the module
            // amounts are then joined on the currency as well. Accounts with FCurrencyID 0 are
            // paired with every currency above 1.
            create.Line(select("t2.fcurrencyid"));
            create.Line("from t_Account t1, t_currency t2");
            create.Line("where t1.FCurrencyID = 0  and t2.FCurrencyID > 1 and t1.faccountid in (" +
                        accounts + ")");
            create.Line("order by t1.FNumber");
            create.Line(insert);
            create.Line(select("t2.fcurrencyid"));
            create.Line(
                "from t_Account t1 inner join t_currency t2 on (t1.FCurrencyID = t2.FCurrencyID)");
            // Accounts held in the chosen currency get one row, for that currency. A choice of 0
            // or 1 adds nothing here, as the last test asks for more than 1.
            create.Line("where t1.FCurrencyID = " + currency + " and t1.faccountid in (" +
                        accounts + ") and t2.FCurrencyID > 1");
        } else {
            create.Line(insert);
            create.Line(select(currency));
            create.Line("from t_Account t1");
            // Without a chosen currency the listed accounts all enter here. Otherwise this insert
            // takes those with FCurrencyID 0, and the next one those held in the chosen currency.
            create.Line("where t1.faccountid in (" + accounts + ")")
                .Add(currency_id > 0 ? " and t1.FCurrencyID = 0 " : "");
            create.Line("order by t1.FNumber");
            if (currency_id > 0) {
                create.Line(insert);
                create.Line(select(currency));
                create.Line("from t_Account t1");
                create.Line("where t1.faccountid in (" + accounts +
                            ") and t1.FCurrencyID = " + currency);
                create.Line("order by t1.FNumber");
            }
        }
    }
    filter.SetItem("Chk_CreateTable", create.Str());

    // Comes after the range keys and the detail default are stored, since the amount builders read
    // the same dictionary.
    WriteScriptKey(filter, "Chk_InitArpAmt", InitArpAmtSql(filter, env.rights));
    WriteScriptKey(filter, "Chk_InitGlAmt", InitGlAmtSql(filter));

    const std::string t = WorkTable(detail);
    ScriptText update;
    update.Line(DifferenceUpdate(t, init_check));
    if (detail) {
        const auto cols = TotalColumns(init_check);
        const std::string sums = Join(cols, "sum(", ")");
        update.Line("insert into #AmtCheck (FYear, Fperiod, FAcctNumber, FItemClassNumber, " +
                    Join(cols) + ", FSumSort)");
        // Rows by account and contact get code 0, and the second select adds one total per account
        // with code 101. Contacts with 10 and 20 under one account give those two rows and a total
        // of 30. The differing codes keep "union" from merging a total with the row of an
        // account's only contact.
        update.Line("select fyear, fperiod, isnull(FAcctNumber,''), isnull(FItemClassNumber,''), " +
                    sums + ", 0");
        update.Line("from #amtdetail group by fyear, fperiod, FAcctNumber, FItemClassNumber");
        update.Line("union");
        update.Line("select fyear, fperiod, isnull(FAcctNumber,''), '', " + sums + ", 101");
        update.Line("from #amtdetail group by fyear, fperiod, FAcctNumber");
        // Has to come before the name lookup. With the label appended, the number no longer equals
        // that of the account, so the total gets account id 0 and an empty name.
        update.Line("Update #AmtCheck set FAcctNumber = FAcctNumber + " + label("(小计)") +
                    " where fsumsort = 101");
        update.Line("update #amtcheck set fcurrencyid = " + currency);
    }
    update.Line(
        "update v1 set FAcctID = isnull(t1.FAccountID,0), FAcctName = isnull(t1.FName,''), "
        "FItemClassID = isnull(t10.FItemID,0), FItemClassName = isnull(t10.fname,''), "
        "famountdecimal = isnull(t9.FScale, 2), FCurrencyName = isnull(t9.fname,'')");
    update.Line("from #amtcheck v1");
    update.Line("left join t_account t1 on v1.FAcctNumber = t1.FNumber");
    update.Line(
        "left join t_item t10 on v1.FItemClassNumber = t10.FNumber and t10.fitemclassid = " +
        item_class);
    // An adjustment check has rows in several currencies, so it looks up each row's own even when
    // the filter holds 0. Otherwise 0 falls back to the name and decimals of currency 1.
    update.Line(!adjust && currency_id == 0
                    ? "left join t_currency t9 on t9.FCurrencyID=1"
                    : "left join t_currency t9 on v1.FCurrencyID = t9.FCurrencyID");
    filter.SetItem("Chk_UpdateTable", update.Str());
    return true;
}

}  // namespace arp::reconcile
