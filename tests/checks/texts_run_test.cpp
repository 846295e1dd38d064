// Every text of every check-item query, in every form its options give, is translated and run by
// the real server: a text that fails here would fail the closing check itself.
#include <gtest/gtest.h>

#include "checks/check_queries.h"
#include "common/globals.h"
#include "platform/ado/connection.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/components/res_loader.h"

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

// The public builders answer through the dispatch table by their dispatch ids.
TEST_F(EveryText, PublicBuildersThroughTheirDispatchIds) {
    const std::pair<int32_t, Builder> published[] = {
        {0x6003000B, Builder::kUnVchExtBill},  {0x6003000C, Builder::kUnVchBill},
        {0x60030013, Builder::kUnVchInvoice},  {0x60030014, Builder::kUnAccountArpBill},
        {0x60030015, Builder::kUnVchArpBill},  {0x60030016, Builder::kUnAuditArpBill},
        {0x60030018, Builder::kNoBillVoucher},
    };
    for (const auto& [dispid, builder] : published) {
        std::vector<Variant> args{Variant(Options(false))};
        Variant answer = Invoke(check_, dispid, args);
        EXPECT_EQ(answer.ToString(), Build(check_, builder, Options(false)))
            << BuilderName(builder);
    }
}

// Every label and message has its English translation (the catalogues of the other languages
// hold the same keys), so no simplified-Chinese text is left in an English text.
TEST_F(EveryText, EnglishTextsHoldNoUntranslatedLabel) {
    db_.Exec(
        "insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', 'CurrentYear', "
        "'2008'), ('IC', 'CurrentPeriod', '5')");
    for (bool arp : {true, false}) {
        for (bool pre : {true, false}) {
            for (Builder b : kAllBuilders) {
                std::string sql = Build(
                    check_, b, OptionsWith(arp, {{"strLanguage", "en"}, {"bPreChecked", pre}}));
                for (unsigned char c : sql)
                    ASSERT_LT(c, 0x80) << BuilderName(b) << " keeps a label untranslated:\n" << sql;
            }
        }
    }
}

// A translation that holds a quote, as an English one easily does.
struct QuotingLoader : components::ResLoader {
    void SetResFileBaseName(const std::string&) override {}
    void SetLanguageID(const std::string&) override {}
    Variant LoadString(const std::string& key) override { return Variant("it's " + key); }
    void Unload() override {}
};

class QuotedTranslations : public CheckQueryDb {
  protected:
    void TearDown() override { Globals::ReleaseResLoader(); }
    ScopedClassOverride loader_{components::kResLoaderProgId,
                                [] { return std::make_shared<QuotingLoader>(); }};
};

TEST_F(QuotedTranslations, StayInsideTheirLiterals) {
    db_.Exec(
        "insert into t_systemprofile (fcategory, fkey, fvalue) values ('GL', 'CurrentYear', "
        "'2008'), ('GL', 'CurrentPeriod', '7');"
        "insert into t_rp_newreceivebill (fbillid, fnumber, ftransdate_cn, fclasstypeid_cn, "
        "fconfirm) values (1, 'SK1', '2008-06-10', 1006004, 0)");
    auto cn = db_.Connect();
    for (Builder b : kAllBuilders) {
        std::string sql = Build(check_, b, OptionsWith(true, {{"strLanguage", "xx"}}));
        SCOPED_TRACE(std::string(BuilderName(b)) + ":\n" + sql);
        try {
            cn->Execute(sql);
        } catch (const Error& e) {
            ADD_FAILURE() << e.Description();
        }
    }
    DictionaryPtr d = OptionsWith(true, {{"strLanguage", "xx"}});
    EXPECT_EQ(Rows(ClsInitBalCheckProbe::UnConfirmCashBill(check_, d), {"FErrInfo"}),
              std::vector<std::string>{"it's 收款单[SK1]:it's 单据没有确认"});
    EXPECT_EQ(Rows(ClsInitBalCheckProbe::SysPeriodCheck(check_, d), {"FErrInfo"}),
              std::vector<std::string>{
                  "it's 总账系统当前期间大于it's 应收系统，建议在it's 应收系统之后结账。"});
}

}  // namespace
}  // namespace arp::checks_test
