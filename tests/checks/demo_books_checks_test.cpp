// The demo books give the checks the demo shows: at the close of the receivables' 2026/2 a
// warning and a severe finding, so the period may not be closed, and on initialisation a
// receivable side fully set up beside a payable side with one warning.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ado/recordset.h"
#include "platform/automation/object_context.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace arp {
namespace {

std::vector<std::string> Findings(const ado::RecordsetPtr& rs) {
    std::vector<std::string> out;
    if (!rs) return out;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
        out.push_back(rs->Value("FChkItem").ToString() + "|" + rs->Value("FChkType").ToString() +
                      "|" + rs->Value("FChkInfo").ToString());
    return out;
}

class DemoBooksChecks : public testing::DbTest {
  protected:
    void SetUp() override {
        std::ifstream in(std::string(ARP_SOURCE_DIR) + "/db/demo.sql");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        db_.Exec(text.str());
    }
    std::string Dsn() const { return db_.PropsString("AR", "chs", "UserID=1"); }

    ActivityScope activity_;
    clsInitBalCheck check_;
};

TEST_F(DemoBooksChecks, PeriodCloseOfTheReceivables) {
    auto d = NewDictionary();
    d->SetItem("bArp", true);
    d->SetItem("BYear", int32_t{2026});
    d->SetItem("BPeriod", int32_t{2});
    ado::RecordsetPtr rs;
    bool can_close = true;
    ASSERT_TRUE(check_.CheckClosingData(Dsn(), d, rs, can_close));
    EXPECT_EQ(Findings(rs), (std::vector<std::string>{
                                "单据审核检查|警告信息|应收单[YS2026020009]:单据没有审核",
                                "单据确认检查|严重错误|收款单[SK2026020004]:单据没有确认"}));
    EXPECT_FALSE(can_close) << "the unconfirmed receipt blocks the close";
}

TEST_F(DemoBooksChecks, InitialisationOfBothSides) {
    for (bool bArp : {true, false}) {
        auto d = NewDictionary();
        d->SetItem("bArp", bArp);
        ado::RecordsetPtr rs;
        ASSERT_TRUE(check_.CheckInitData(Dsn(), d, rs));
        EXPECT_EQ(
            Findings(rs),
            bArp ? std::vector<std::string>{}
                 : std::vector<std::string>{"参数设置|警告信息|没有设置应付系统单据的默认往来科目"})
            << (bArp ? "receivables" : "payables");
    }
}

}  // namespace
}  // namespace arp
