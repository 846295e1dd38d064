// clsInitBalCheck: the reconciliation entry points, their script builders and the rights
// dictionaries of the scripts' source tables.
#include <array>

#include "common/c_data_source.h"
#include "common/c_parse.h"
#include "common/globals.h"
#include "common/sql_text.h"
#include "common/sys_enums.h"
#include "platform/ado/connection.h"
#include "platform/automation/argument.h"
#include "platform/automation/yield.h"
#include "reconcile/check_info_sql.h"
#include "reconcile/check_scripts.h"
#include "reconcile/temp_tables.h"
#include "server/cls_init_bal_check.h"

namespace arp {
namespace {

// One base-data table that carries rights, and the column of the script's source that refers
// to it.
struct RightsEntry {
    const char* table;       // the table list's entry
    const char* data_table;  // the mapping's DataTable
    const char* alias;       // DataTableAs
    const char* data_col;    // DataCol
};

// The position in this array is a contract: bill_cols is read by the same index, so its columns
// must come as department, employee, contact, currency. Index 2 pairs t_item with "FComID" for
// GetBegDataAccessDict and with "FCustomer" for GetContactBalAccessDict. Reordering or adding an
// entry means changing the three callers of AccessDictFor too.
constexpr std::array<RightsEntry, 4> kRightsEntries = {{
    {"t_department", "t_Department", "t11", "FItemID"},
    {"t_emp", "t_emp", "t12", "FItemID"},
    {"t_item", "t_item", "t13", "FItemID"},
    {"t_currency", "t_currency", "t14", "FCurrencyID"},
}};

// The rights dictionary for a source with alias `bill_alias` whose department, employee,
// contact and currency columns are `bill_cols`; raises when the rights cannot be determined,
// so that no script is built without the restriction that applies to the user.
DictionaryPtr AccessDictFor(const CDataSourcePtr& ds, const char* bill_alias,
                            const std::array<const char*, 4>& bill_cols) {
    VectorPtr tables = NewVector();
    VectorPtr mapping = NewVector();
    for (const auto& e : kRightsEntries) {
        auto d = NewDictionary();
        d->SetItem("Table", e.table);
        tables->Add(d);
    }
    // This pass needs the index, because bill_cols runs parallel to kRightsEntries; the pass above
    // needs only the table names.
    for (size_t i = 0; i < kRightsEntries.size(); ++i) {
        const auto& e = kRightsEntries[i];
        auto d = NewDictionary();
        d->SetItem("DataTable", e.data_table);
        d->SetItem("DataTableAs", e.alias);
        d->SetItem("DataCol", e.data_col);
        d->SetItem("BillTableAs", bill_alias);
        d->SetItem("BillCol", bill_cols[i]);
        mapping->Add(d);
    }
    DictionaryPtr result;
    // The answer arrives through result, and ok tells whether it may be used. The last argument is
    // the one GetAccessDictByFilter fills from its bSqlForm.
    bool ok = Globals::GetAccessDict(ds, tables, mapping, result, true);
    tables->Clear();
    mapping->Clear();
    // The raise ends as a false from the script builders, or goes straight to the catch in
    // GetInitAmtCheck; either way the entry point returns nullptr instead of unrestricted figures.
    if (!ok)
        Raise(kErrInvalidCall, "clsInitBalCheck",
              "the data-access rights of the user could not be determined");
    return result;
}

// A Boolean option that the entry points default to `default_value` and write back.
bool OptionWithDefault(Dictionary& filter, std::string_view key, bool default_value) {
    // A key that is present wins, even when it holds false. A missing one is stored, so the script
    // builders, which get the same dictionary later, work with the same value as the entry point.
    if (filter.Lookup(key)) return filter.Item(key).ToBool();
    filter.SetItem(key, default_value);
    return default_value;
}

// Numbers go into the scripts as text: refuse any that is not an integer before a statement
// runs, not halfway through the scripts.
void RefuseNonIntegers(const Dictionary& filter) {
    // The returned numbers are dropped on purpose: the calls are made only for the error they
    // raise on a bad value.
    for (const char* key : {"BYear", "BPeriod", "ItemClass", "CurrencyID"}) IntOption(filter, key);
    AccountList(filter, "AcctList");
}

// Runs a script of the option dictionary as one batch, when it is not empty.
void RunScript(const ado::ConnectionPtr& cn, const Dictionary& filter, std::string_view key) {
    std::string text = TextOption(filter, key);
    if (!text.empty()) cn->Execute(text);
}

// The client-side static cursor holds the rows outside the server, which is what lets the entry
// points drop #AmtCheck, disconnect the recordset and close the connection before handing it back.
ado::RecordsetPtr ReadAmtCheck(const ado::ConnectionPtr& cn, const std::string& text) {
    auto rs = std::make_shared<ado::Recordset>();
    rs->CursorLocation = ado::adUseClient;
    rs->Open(text, cn, ado::adOpenStatic, ado::adLockReadOnly);
    return rs;
}

// Meant for error paths: cn is still null when the failure came before the connection was opened,
// and an error from Close must not escape from a catch block.
void CloseQuietly(const ado::ConnectionPtr& cn) noexcept {
    if (!cn) return;
    try {
        cn->Close();
    } catch (...) {
    }
}

}  // namespace

// --- the entry points -------------------------------------------------------------------------

void clsInitBalCheck::RunAmtCheckScripts(const ado::ConnectionPtr& cn, DictionaryPtr& dFilter,
                                         bool bArp, bool bZanGu, bool bWeiWai, int32_t currency) {
    // The order matters: the work tables must exist before amounts go in, and the closing update
    // needs both sides filled. All scripts must use the same cn, since # tables are visible only
    // to the session that created them.
    RunScript(cn, *dFilter, "Chk_CreateTable");
    YieldToMessageQueue();
    RunScript(cn, *dFilter, "Chk_InitArpAmt");
    // These additions apply only when bArp is false and CurrencyID is 0 or 1. With CurrencyID 2
    // both are skipped, even if bZanGu and bWeiWai are set. They run before the ledger script and
    // the final update, so the latter sees the completed amounts.
    if (!bArp) {
        if (bZanGu && currency <= 1) {
            // The second argument selects the kind: 1 for bZanGu, 2 for bWeiWai below. An empty
            // text means there is nothing to run.
            std::string sql = GetZanGuUpdateSql(dFilter, 1);
            if (!sql.empty()) cn->Execute(sql);
        }
        if (bWeiWai && currency <= 1) {
            std::string sql = GetZanGuUpdateSql(dFilter, 2);
            if (!sql.empty()) cn->Execute(sql);
        }
    }
    YieldToMessageQueue();
    RunScript(cn, *dFilter, "Chk_InitGlAmt");
    YieldToMessageQueue();
    RunScript(cn, *dFilter, "Chk_UpdateTable");
}

// Returns a disconnected recordset, or nullptr for each kind of failure, so the caller cannot tell
// a rejected option from a database error. dFilter is changed on the way: it receives the
// language, the DSN, the defaults and the scripts.
ado::RecordsetPtr clsInitBalCheck::GetClosingAmtCheck(const std::string& sDsn,
                                                      DictionaryPtr& dFilter) {
    ado::ConnectionPtr cn;
    try {
        // Has to come first, because m_DataSource is used from here on for the language, the
        // rights and the connection.
        InitDataSource(sDsn);
        RequiredArgument(dFilter, kProgId, "dFilter");
        const std::string language = m_DataSource->ParseObject->LanguageID();
        const bool bZanGu = dFilter->ItemOrDefault("bZanGu", false).ToBool();
        const bool bWeiWai = dFilter->ItemOrDefault("bWeiWai", false).ToBool();
        const int32_t currency = dFilter->ItemOrDefault("CurrencyID", 0).ToLong();
        dFilter->SetItem("strLanguage", language);
        dFilter->SetItem("sDSN", sDsn);
        const bool bArp = OptionWithDefault(*dFilter, "bArp", true);
        const bool bShowDetail = OptionWithDefault(*dFilter, "bShowDetail", true);
        RefuseNonIntegers(*dFilter);
        // No connection is open yet, so this exit has nothing to close. False covers both a raised
        // error and AcctList and AcctLogic of different lengths.
        if (!GetClosingCheckDataSql(dFilter)) return nullptr;

        cn = m_DataSource->UnCommittedConnection();
        RunAmtCheckScripts(cn, dFilter, bArp, bZanGu, bWeiWai, currency);

        auto rs = ReadAmtCheck(cn, "select * from #AmtCheck  order by fid");
        SysEnums::DropTable(cn, "#AmtCheck");
        // #AmtDetail is dropped only in the detail form, while #AmtAcct, the account list of the
        // closing scripts, is dropped in both.
        if (bShowDetail) SysEnums::DropTable(cn, "#AmtDetail");
        SysEnums::DropTable(cn, "#AmtAcct");
        // Must precede Close: in ADO, closing a connection also closes the recordsets still
        // attached to it.
        rs->Disconnect();
        cn->Close();
        return rs;
    } catch (const std::exception&) {
        CloseQuietly(cn);
        // The error ends here; the caller learns of it only through the nullptr.
        Err().Clear();
        return nullptr;
    }
}

// Follows the same path as GetClosingAmtCheck, but opens the connection before the scripts are
// built, because BuildCheckInfoSql runs statements of its own on it.
ado::RecordsetPtr clsInitBalCheck::GetInitAmtCheck(const std::string& sDsn,
                                                   DictionaryPtr& dFilter) {
    ado::ConnectionPtr cn;
    try {
        InitDataSource(sDsn);
        RequiredArgument(dFilter, kProgId, "dFilter");
        const std::string language = m_DataSource->ParseObject->LanguageID();
        dFilter->SetItem("strLanguage", language);
        dFilter->SetItem("sDSN", sDsn);
        const bool bZanGu = dFilter->ItemOrDefault("bZanGu", false).ToBool();
        const bool bWeiWai = dFilter->ItemOrDefault("bWeiWai", false).ToBool();
        const int32_t currency = dFilter->ItemOrDefault("CurrencyID", 0).ToLong();
        const bool bArp = OptionWithDefault(*dFilter, "bArp", true);
        const bool bShowDetail = OptionWithDefault(*dFilter, "bShowDetail", true);
        const bool bChkForAdjust = OptionWithDefault(*dFilter, "bChkForAdjust", false);
        // A dictionary that went through the closing reconciliation still says so; its closing
        // forms of the amount scripts would fill these account rows with figures of the wrong
        // shape.
        if (dFilter->Lookup("bClosingAmt")) dFilter->SetItem("bClosingAmt", false);
        RefuseNonIntegers(*dFilter);

        // The connection that gets #tempCheckInfo must also run the scripts, since another session
        // could not see that table.
        cn = m_DataSource->UnCommittedConnection();
        const bool bIsAR = SysEnums::IsARSubSystem(m_DataSource);
        // The short circuit fixes the order: strCheckInfoSQL is in the dictionary before
        // GetAmtCheckDataSql receives it, and the period scripts are not built if the first step
        // returns false. Unlike in the closing check, a false here has to close the connection.
        if (!BuildCheckInfoSql(cn, dFilter, bIsAR, "K", bChkForAdjust) ||
            !GetAmtCheckDataSql(dFilter)) {
            CloseQuietly(cn);
            return nullptr;
        }

        RunAmtCheckScripts(cn, dFilter, bArp, bZanGu, bWeiWai, currency);

        std::string select = "select * from #AmtCheck ";
        // The detail rows are sorted by period, account, fsumsort and contact number; the totals
        // keep the order of fid.
        select += bShowDetail
                      ? "\r\n order by fyear, fperiod,  FAcctNumber,fsumsort,FItemClassNumber"
                      : " order by fid";
        auto rs = ReadAmtCheck(cn, select);
        SysEnums::DropTable(cn, "#AmtCheck");
        if (bShowDetail) SysEnums::DropTable(cn, "#AmtDetail");
        rs->Disconnect();
        cn->Close();
        return rs;
    } catch (const std::exception&) {
        CloseQuietly(cn);
        Err().Clear();
        return nullptr;
    }
}

// --- the builders -----------------------------------------------------------------------------

namespace {

// Bundles the session's services as callbacks, so nothing is looked up until a builder asks for
// it. The data source pointer is captured by value, so the restriction callback does not depend on
// the caller's variable.
reconcile::ScriptEnv MakeEnv(const CDataSourcePtr& ds, reconcile::RightsProvider rights) {
    reconcile::ScriptEnv env;
    env.translate = [](std::string_view text, std::string_view language) {
        return Globals::LoadResString(std::string(text), std::string(language));
    };
    env.item_access_sql = [ds] {
        return Globals::GetItemAccessSQL(ds, "t_item", "FItemID", false);
    };
    env.rights = std::move(rights);
    return env;
}

}  // namespace

// Turns errors into false, so a missing dictionary, bad options and undetermined rights all look
// alike to GetClosingAmtCheck. The rights callback captures this, which is sound because env lives
// only for the duration of the call.
bool clsInitBalCheck::GetClosingCheckDataSql(DictionaryPtr& dFilter) {
    try {
        auto env = MakeEnv(m_DataSource, [this](reconcile::RightsSource s) {
            return s == reconcile::RightsSource::BegData ? GetBegDataAccessDict()
                                                         : GetContactBalAccessDict();
        });
        return reconcile::BuildClosingScripts(RequiredArgument(dFilter, kProgId, "dFilter"), env);
    } catch (const std::exception&) {
        Err().Clear();
        return false;
    }
}

// The period counterpart, with the same handling of errors and the same choice of rights: BegData
// uses the FDepID family of columns, and other sources use the FDepartment family.
bool clsInitBalCheck::GetAmtCheckDataSql(DictionaryPtr& dFilter) {
    try {
        auto env = MakeEnv(m_DataSource, [this](reconcile::RightsSource s) {
            return s == reconcile::RightsSource::BegData ? GetBegDataAccessDict()
                                                         : GetContactBalAccessDict();
        });
        return reconcile::BuildPeriodScripts(RequiredArgument(dFilter, kProgId, "dFilter"), env);
    } catch (const std::exception&) {
        Err().Clear();
        return false;
    }
}

std::string clsInitBalCheck::GetAmtTempTableSql(bool bShowDetail) {
    return reconcile::AmtTempTableSql(bShowDetail);
}

// Has no catch, unlike the two builders above: an error from the rights lookup reaches the caller.
// dFilter is dereferenced unchecked and must not be null.
std::string clsInitBalCheck::GetInitArpAmtSql(DictionaryPtr& dFilter) {
    return reconcile::InitArpAmtSql(*dFilter, [this](reconcile::RightsSource s) {
        return s == reconcile::RightsSource::BegData ? GetBegDataAccessDict()
                                                     : GetContactBalAccessDict();
    });
}

// The ledger script takes no rights callback, so no user restriction is passed to it here. dFilter
// must not be null.
std::string clsInitBalCheck::GetInitGlAmtSql(DictionaryPtr& dFilter) {
    return reconcile::InitGlAmtSql(*dFilter);
}

// Both exits return true; failures leave as exceptions, which GetInitAmtCheck catches. The result
// proper is strCheckInfoSQL in dFilter.
bool clsInitBalCheck::BuildCheckInfoSql(const ado::ConnectionPtr& cn, DictionaryPtr& dFilter,
                                        bool bIsAR, const std::string& sAlias, bool bChkForAdjust) {
    const int32_t periods = Globals::GetPeriodsPerYear(m_DataSource);
    auto setting = cn->Execute(reconcile::PreNeedVoucherSql(bIsAR));
    if (setting && setting->State() == ado::adStateOpen && setting->RecordCount() >= 1) {
        // An empty text is stored rather than leaving the key alone, so a dictionary used before
        // does not carry over its old SQL. This exit skips both the temporary table and the rights
        // lookup.
        dFilter->SetItem("strCheckInfoSQL", "");
        return true;
    }
    // The entries join the contact balances of the module side, so the same rights restrict
    // them; in the totals form nothing else would keep other contacts' entries out.
    DictionaryPtr rights = GetContactBalAccessDict();
    // Clears a #tempCheckInfo left on this session by an earlier run before the next statement is
    // executed.
    SysEnums::DropTable(cn, "#tempCheckInfo");
    cn->Execute(reconcile::CheckInfoIntoSql(bIsAR));
    dFilter->SetItem(
        "strCheckInfoSQL",
        reconcile::CheckInfoSelectSql(*dFilter, sAlias, bIsAR, bChkForAdjust, periods, rights));
    return true;
}

// --- rights dictionaries ----------------------------------------------------------------------

DictionaryPtr clsInitBalCheck::GetZanGuAccessDict() {
    // Differs from the other two dictionaries in its alias: the source must appear as b in the
    // statement that uses these rights, not as v1.
    return AccessDictFor(m_DataSource, "b",
                         {"FDepartment", "FEmployee", "FCustomer", "FCurrencyID"});
}

DictionaryPtr clsInitBalCheck::GetBegDataAccessDict() {
    return AccessDictFor(m_DataSource, "v1", {"FDepID", "FEmpID", "FComID", "FCurrencyID"});
}

DictionaryPtr clsInitBalCheck::GetContactBalAccessDict() {
    return AccessDictFor(m_DataSource, "v1",
                         {"FDepartment", "FEmployee", "FCustomer", "FCurrencyID"});
}

// Unlike AccessDictFor, this reports failure by returning false and does not raise, so the caller
// must test the result before using dAccess. The column names come from dFilter, not from a fixed
// list.
bool clsInitBalCheck::GetAccessDictByFilter(DictionaryPtr& dFilter, DictionaryPtr& dAccess,
                                            bool bSqlForm) {
    try {
        VectorPtr tables = NewVector();
        VectorPtr mapping = NewVector();
        // Adds to both vectors in one call, so each table listed has exactly one mapping.
        auto add = [&](const char* table, const Variant& data_table, const Variant& alias,
                       const char* data_col, const Variant& bill_col) {
            auto t = NewDictionary();
            t->SetItem("Table", table);
            tables->Add(t);
            auto m = NewDictionary();
            m->SetItem("DataTable", data_table);
            m->SetItem("DataTableAs", alias);
            m->SetItem("DataCol", data_col);
            m->SetItem("BillTableAs", "v1");
            m->SetItem("BillCol", bill_col);
            mapping->Add(m);
        };
        add("t_Item", dFilter->Item("t_Item"), dFilter->Item("t_ItemAs"), "FItemID",
            dFilter->Item("FCustomer"));
        if (!(dFilter->Lookup("bCustomer") && !dFilter->Item("bCustomer").ToBool()))
            add("t_Department", "t_Department", "t2", "FItemID", dFilter->Item("FDepartment"));
        // A missing bEmployee counts as true; only a key that is present and false leaves the
        // employee restriction out.
        if (!(dFilter->Lookup("bEmployee") && !dFilter->Item("bEmployee").ToBool()))
            add("t_Emp", "t_Emp", "t3", "FItemID", dFilter->Item("FEmployee"));
        // Currency works the other way round: it is added only when bCurrency is true, and the key
        // is read without a Lookup first, so callers should set it.
        if (dFilter->Item("bCurrency").ToBool())
            add("t_currency", "t_currency", "t5", "FCurrencyID", dFilter->Item("FCurrencyID"));
        return Globals::GetAccessDict(m_DataSource, tables, mapping, dAccess, bSqlForm);
    } catch (const std::exception&) {
        Err().Clear();
        return false;
    }
}

}  // namespace arp
