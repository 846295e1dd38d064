#include "built_scripts.h"

#include <functional>
#include <map>

#include "billsvc/lookup_sql.h"
#include "checks/check_init_data.h"
#include "platform/automation/dictionary.h"
#include "reconcile/check_info_sql.h"
#include "reconcile/check_scripts.h"
#include "reconcile/zangu_sql.h"
#include "validate/check_sql.h"

namespace arp::tsql::testing {
namespace {

using Builder = std::function<std::string()>;

// The builders' session for a user whom no rights restrict, in the language whose texts are their
// own keys.
reconcile::ScriptEnv PlainEnv() {
    reconcile::ScriptEnv env;
    env.translate = [](std::string_view text, std::string_view) { return std::string(text); };
    env.item_access_sql = [] { return std::string(); };
    env.rights = [](reconcile::RightsSource) {
        auto d = NewDictionary();
        d->SetItem("NeedAccess", false);
        d->SetItem("From", "");
        d->SetItem("Where", "");
        return d;
    };
    return env;
}

// The receivable closing reconciliation of 2008/3 per customer (item class 1, numbers A01 to
// Z99) against account 1131 with its sign reversed, in local currency.
DictionaryPtr ClosingPerContact() {
    auto f = NewDictionary();
    f->SetItem("strLanguage", "chs");
    f->SetItem("bArp", true);
    f->SetItem("bShowDetail", true);
    f->SetItem("bInitCheck", false);
    f->SetItem("bUnPost", false);
    f->SetItem("BYear", 2008);
    f->SetItem("BPeriod", 3);
    f->SetItem("ItemClass", 1);
    f->SetItem("CurrencyID", 0);
    f->SetItem("AcctList", "1131");
    f->SetItem("AcctLogic", "-");
    f->SetItem("BItemNumber", "A01");
    f->SetItem("EItemNumber", "Z99");
    if (!reconcile::BuildClosingScripts(*f, PlainEnv())) return nullptr;
    return f;
}

Builder ClosingScript(const char* key) {
    return [key] {
        DictionaryPtr f = ClosingPerContact();
        return f ? f->Item(key).ToString() : std::string();
    };
}

// The settlement entries of the receivable side in #tempCheckInfo (alias K) for 2009/2 per
// customer from number A01 on, account 1131, a calendar of 13 periods.
std::string CheckInfoPerContact() {
    auto f = NewDictionary();
    f->SetItem("bYear", 2009);
    f->SetItem("bPeriod", 2);
    f->SetItem("bItemNumber", "A01");
    f->SetItem("eItemNumber", "");
    f->SetItem("bShowDetail", true);
    f->SetItem("bArp", true);
    f->SetItem("CurrencyID", 0);
    f->SetItem("AcctList", "1131");
    f->SetItem("ItemClass", 1);
    return reconcile::CheckInfoSelectSql(*f, "K", true, false, 13);
}

// The provisional amounts of purchase receipts, hook form, for the payable reconciliation of
// 2008/3 per supplier (item class 8) on account 2121: before the period and in it, inside the
// update script of the detail rows.
std::string ProvisionalPurchasesPerSupplier() {
    zangu::AmtSelectInput in;
    in.kind = 1;
    in.arp = false;
    in.closing = false;
    in.show_detail = true;
    in.hook_form = true;
    in.periods_per_year = 12;
    in.cur = 2008 * 12 + 3;
    in.ic_start_date = "2008-01-01";
    in.item_class = "8";
    in.acct_list = "2121";
    in.bills = zangu::BillRowsSql(11);
    zangu::AmtSelectInput begin = in;
    begin.begin = true;
    zangu::AmtSelectInput period = in;
    period.begin = false;
    zangu::UpdateInput update;
    update.kind = 1;
    update.show_detail = true;
    update.closing = false;
    return zangu::UpdateSql(update, zangu::AmtSelectSql(begin), zangu::AmtSelectSql(period));
}

const std::map<std::string, Builder>& Builders() {
    static const std::map<std::string, Builder> builders = {
        {"init_check.receivable.severe", [] { return checks::InitCheckBatch(true, true, "chs"); }},
        {"init_check.payable", [] { return checks::InitCheckBatch(false, false, "chs"); }},
        {"init_check.read", [] { return std::string(checks::kInitCheckSelect); }},
        {"closing.per_contact.create", ClosingScript("Chk_CreateTable")},
        {"closing.per_contact.module", ClosingScript("Chk_InitArpAmt")},
        {"closing.per_contact.update", ClosingScript("Chk_UpdateTable")},
        {"check_info.per_contact", CheckInfoPerContact},
        {"provisional.purchases.per_supplier", ProvisionalPurchasesPerSupplier},
        // clsPublic.GetDefaultAcctID: the item's table and account, then the bill type's account.
        {"default_account.item_class_table.2", [] { return billsvc::ItemClassTableSql(2); }},
        {"default_account.item.FARAccountID.t_Organization.5",
         [] { return billsvc::ItemAccountSql("FARAccountID", "t_Organization", 5); }},
        {"default_account.bill_type.1000005", [] { return billsvc::BillTypeAccountSql(1000005); }},
        {"default_account.bill_type.1000014", [] { return billsvc::BillTypeAccountSql(1000014); }},
        // clsCheck.IsCanChangePeriod and clsCheck.CheckValidAccount.
        {"period_change.2008-01-01", [] { return validate::PeriodChangeBatch("2008-01-01"); }},
        {"period_change.2008-03-01", [] { return validate::PeriodChangeBatch("2008-03-01"); }},
        {"account_check.class_keys", [] { return std::string(validate::kItemClassKeysSql); }},
        {"account_check.classes.1,2,3,8,9", [] { return validate::ItemClassesSql("1,2,3,8,9"); }},
        {"account_check.table.T_Supplier.3",
         [] { return validate::ItemTableSql("T_Supplier", 3); }},
        {"account_check.table.t_Department.2",
         [] { return validate::ItemTableSql("t_Department", 2); }},
        {"account_check.table.t_NoSuchTable.2",
         [] { return validate::ItemTableSql("t_NoSuchTable", 2); }},
        {"account_check.uncontrolled.t_Organization.1",
         [] { return validate::AccountCheckSql("t_Organization", 1, 1); }},
        {"account_check.missing.t_emp.3", [] { return validate::AccountCheckSql("t_emp", 3, 0); }},
    };
    return builders;
}

}  // namespace

std::optional<std::string> BuiltBatch(const std::string& name) {
    auto it = Builders().find(name);
    if (it == Builders().end()) return std::nullopt;
    return it->second();
}

std::vector<std::string> BuiltBatchNames() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Builders()) names.push_back(name);
    return names;
}

}  // namespace arp::tsql::testing
