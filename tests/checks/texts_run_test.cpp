// Every text of every check-item query, in every form its options give, is translated and run by
// the real server: a text that fails here would fail the closing check itself.
#include <gtest/gtest.h>

#include "checks/check_queries.h"
#include "platform/ado/connection.h"

namespace arp::checks_test {
namespace {

struct Form {
    const char* name;
    bool arp;
    bool passed;
    bool show_all;
    int32_t currency;
    const char* item_filter;
    bool pre_checked;
};

// The caller's filter names the contact item (t1) where a builder joins it, and only the
// currency (t10) elsewhere, as a caller that knows the builder would.
const Form kForms[] = {
    {"receivable, the period alone", true, false, false, 0, "", false},
    {"payable, the period alone", false, false, false, 0, "", false},
    {"receivable, up to the period", true, true, false, 0, "", true},
    {"payable, up to the period", false, true, false, 0, "", true},
    {"both sides", false, false, true, 0, "", false},
    {"receivable in currency 2", true, false, false, 2, "", false},
    {"payable in currency 2 with a filter", false, true, true, 2, "t10.FNumber <> 'XYZ'", true},
    {"receivable with a filter", true, false, false, 0, "t10.FExchangeRate > 0", false},
};

bool JoinsContactItem(Builder b) {
    return b == Builder::kUnVchBill || b == Builder::kUnAuditArpBill ||
           b == Builder::kPeriodDiffInvoice;
}

class EveryText : public CheckQueryDb {};

TEST_F(EveryText, TranslatesAndRuns) {
    db_.Exec(
        "insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', 'CurrentYear', "
        "'2008'), ('IC', 'CurrentPeriod', '5'), ('GL', 'CurrentYear', '2008'), ('GL', "
        "'CurrentPeriod', '6')");
    auto cn = db_.Connect();
    for (const Form& f : kForms) {
        for (Builder b : kAllBuilders) {
            DictionaryPtr d = Options(f.arp);
            d->SetItem("bCheckPassed", f.passed);
            d->SetItem("bShowAll", f.show_all);
            d->SetItem("CurrencyID", f.currency);
            d->SetItem("bPreChecked", f.pre_checked);
            std::string filter = f.item_filter;
            if (JoinsContactItem(b) && !filter.empty()) filter += " and t1.FNumber <> 'XYZ'";
            d->SetItem("ItemFilter", filter);
            std::string sql = Build(check_, b, d);
            SCOPED_TRACE(std::string(BuilderName(b)) + ", " + f.name + ":\n" + sql);
            ASSERT_FALSE(sql.empty());
            try {
                cn->Execute(sql);
            } catch (const Error& e) {
                ADD_FAILURE() << e.Description();
            }
        }
    }
}

}  // namespace
}  // namespace arp::checks_test
