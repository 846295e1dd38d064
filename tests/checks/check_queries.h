// The check-item queries' test fixture: an object with its per-call set-up done on a fresh
// database, the option dictionary the catalogue leaves for the builders, and the rows a query
// finds, read back as text so that expected rows can be written out by hand.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/automation/dictionary.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace arp {

// Reaches the private members of clsInitBalCheck.
struct ClsInitBalCheckProbe {
    static void Init(clsInitBalCheck& c, const std::string& dsn) { c.InitDataSource(dsn); }
    static std::string UnCheckExpenseInvoice(clsInitBalCheck& c, DictionaryPtr& d) {
        return c.GetUnCheckExpenseInvoiceStr(d);
    }
    static std::string PeriodDiffInvoice(clsInitBalCheck& c, DictionaryPtr d) {
        return c.GetPeriodDiffInvoiceStr(d);
    }
    static std::string VchPeriodDiffBill(clsInitBalCheck& c, DictionaryPtr& d) {
        return c.GetVchPeriodDiffBillStr("", d);
    }
    static std::string SysPeriodCheck(clsInitBalCheck& c, DictionaryPtr& d) {
        return c.GetSysPeriodCheckStr("", d);
    }
    static std::string UnConfirmCashBill(clsInitBalCheck& c, DictionaryPtr& d) {
        return c.GetUnConfirmCashBillStr("", d);
    }
    static std::string AdjustRate(clsInitBalCheck& c, DictionaryPtr& d) {
        return c.GetAdjustRateStr(d);
    }
    static bool AddBillVchCheckItems(clsInitBalCheck& c, DictionaryPtr& d, VectorPtr& items) {
        return c.AddBillVchCheckItems("", d, items);
    }
    static ado::RecordsetPtr CreateCheckInfoRs(clsInitBalCheck& c) { return c.CreateCheckInfoRs(); }
};

namespace checks_test {

// Every builder, called through the object as the catalogue calls it.
enum class Builder {
    kUnVchExtBill,
    kUnVchBill,
    kUnVchInvoice,
    kUnVchArpBill,
    kNoBillVoucher,
    kUnAuditArpBill,
    kUnCheckExpenseInvoice,
    kPeriodDiffInvoice,
    kVchPeriodDiffBill,
    kUnAccountArpBill,
    kSysPeriodCheck,
    kUnConfirmCashBill,
    kAdjustRate,
};
const char* BuilderName(Builder b);
std::string Build(clsInitBalCheck& check, Builder b, DictionaryPtr d);
extern const Builder kAllBuilders[13];

// The options the catalogue writes for the builders: period 2008/6 of the side, the period
// alone, no filter and no currency, two decimals, accounts 1131 and 2121.
DictionaryPtr Options(bool arp);

// An option the case changes from Options().
struct Setting {
    const char* key;
    Variant value;
};
DictionaryPtr OptionsWith(bool arp, const std::vector<Setting>& settings);

// One case of a query on a book: the side, the options changed, the rows it must find.
struct Case {
    const char* name;
    bool arp;
    std::vector<Setting> settings;
    std::vector<std::string> rows;
};
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// A database of the product schema, an object whose set-up names it, and the calendar of 2007
// and 2008 with the currencies, contacts and bill types every book uses.
class CheckQueryDb : public testing::DbTest {
  protected:
    void SetUp() override;

    // The rows the text finds, each as the named columns' texts joined by "|" (NULL as
    // <NULL>), sorted: no check query orders its rows.
    std::vector<std::string> Rows(const std::string& sql, const std::vector<std::string>& columns);
    // Enters the book, builds the builder's text for the case and checks the rows it finds.
    void ExpectRows(const char* book, Builder b, const Case& c,
                    const std::vector<std::string>& columns);

    std::string props_;
    clsInitBalCheck check_;
};

}  // namespace checks_test
}  // namespace arp
