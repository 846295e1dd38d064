// Settings and calendar readers against the real database: missing rows, NULLs, the category
// rule of the profile reader and the inventory start date.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "common/globals.h"
#include "common/sys_enums.h"
#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "platform/components/period_date.h"
#include "support/error_number.h"
#include "support/test_db.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;

// Supplies data sources and calendar rows. The tests add their settings step by step, and later
// checks in a test rely on the rows put in by earlier ones.
class ProfileDb : public testing::DbTest {
  protected:
    // Builds a data source ready for the readers: the parser must be attached and the property
    // string parsed before use. The argument becomes the SubID property, which decides the
    // receivable or payable side.
    CDataSourcePtr Ds(std::string_view sub_id = "AR") {
        auto ds = std::make_shared<CDataSource>();
        ds->ParseObject = std::make_shared<CParse>();
        ds->ParseObject->ParseString(db_.PropsString(sub_id));
        return ds;
    }
    // Adds one row per month, from its first day to its last. For 2008 and period 2, the first of
    // February plus a month less a day gives 2008-02-29. The period is also used as the month in
    // make_date, so periods may not exceed 12.
    void Calendar(int year, int periods) {
        for (int p = 1; p <= periods; ++p)
            db_.Exec("insert into t_PeriodDate (FYear, FPeriod, FStartDate, FEndDate) values (" +
                     std::to_string(year) + ", " + std::to_string(p) + ", make_date(" +
                     std::to_string(year) + ", " + std::to_string(p) + ", 1), (make_date(" +
                     std::to_string(year) + ", " + std::to_string(p) +
                     ", 1) + interval '1 month' - interval '1 day')::date)");
    }
};

TEST_F(ProfileDb, SystemProfileRowsDefaultsAndNulls) {
    // The category as the caller writes it picks the table: ARP reads t_RP_SystemProfile, while
    // arp reads t_SystemProfile. FCheckAccount is stored only in the second, so asking with ARP
    // finds no row and gives the text 0, and asking with arp gives the stored text.
    db_.Exec(
        "insert into t_RP_SystemProfile (FCategory, FKey, FValue) values "
        "('arp', 'FARCurYear', '2008'), ('ARP', 'FNullOne', null);"
        "insert into t_SystemProfile (FCategory, FKey, FValue) values "
        "('arp', 'FCheckAccount', 'from t_SystemProfile'), ('GL', 'CurrentYear', '2009');");
    auto ds = Ds();
    struct {
        const char* key;
        const char* category;
        // With nullopt no default is passed, and a missing row then reads as the text 0.
        std::optional<Variant> default_value;
        Variant expected;
        const char* why;
    } cases[] = {
        {"FCheckAccount", "ARP", std::nullopt, Variant("0"), "no row: the text 0"},
        {"FCheckAccount", "ARP", Variant("1"), Variant("1"), "no row: the default passed"},
        {"FARCurYear", "ARP", std::nullopt, Variant("2008"), "stored category arp found as ARP"},
        {"FCheckAccount", "arp", std::nullopt, Variant("from t_SystemProfile"),
         "category arp reads t_SystemProfile"},
        {"CurrentYear", "GL", std::nullopt, Variant("2009"), "other categories"},
        {"currentyear", "gl", std::nullopt, Variant("2009"),
         "category and key of t_SystemProfile compare without regard to case"},
        {"FARCURYEAR", "ARP", std::nullopt, Variant("2008"),
         "the key of t_RP_SystemProfile compares without regard to case"},
        {"FNullOne", "ARP", Variant("1"), Variant::Null(),
         "a stored NULL is Null, not the default"},
    };
    for (const auto& c : cases) {
        Variant got = Globals::GetSystemProfile(ds, c.key, c.category, c.default_value);
        // Null is compared first, as a stored NULL must stay apart from both a default and an
        // empty text; the texts are compared only when a value is expected.
        EXPECT_EQ(got.IsNull(), c.expected.IsNull()) << c.why;
        if (!c.expected.IsNull()) {
            EXPECT_EQ(got.ToString(), c.expected.ToString()) << c.why;
        }
    }
}

TEST_F(ProfileDb, IsARSubSystem) {
    struct {
        const char* sub;
        bool ar;
    } cases[] = {{"ar", true}, {"Xs", true}, {"NAR", true}, {"AP", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(SysEnums::IsARSubSystem(Ds(c.sub)), c.ar) << c.sub;
    auto no_sub = std::make_shared<CDataSource>();
    no_sub->ParseObject = std::make_shared<CParse>();
    // This string has no SubID at all, unlike the empty SubID in the table above. Empty simply
    // means not receivable, but a missing key raises an error.
    no_sub->ParseObject->ParseString("ConnectString={x=1}");
    EXPECT_EQ(ErrorNumberOf([&] { SysEnums::IsARSubSystem(no_sub); }), kErrInvalidCall);
}

TEST_F(ProfileDb, PeriodsPerYear) {
    auto ds = Ds();
    EXPECT_EQ(Globals::GetPeriodsPerYear(ds), 12) << "an empty calendar";
    // Four periods are fewer than the minimum, so the answer stays 12.
    Calendar(2008, 4);
    EXPECT_EQ(Globals::GetPeriodsPerYear(ds), 12) << "at least 12";
    // This single row for 2009 raises the answer to 13, so it is the highest period number that
    // counts and not how many rows a year has.
    db_.Exec(
        "insert into t_PeriodDate (FYear, FPeriod, FStartDate, FEndDate) values "
        "(2009, 13, '2009-12-20', '2009-12-31')");
    EXPECT_EQ(Globals::GetPeriodsPerYear(ds), 13) << "a thirteenth period";
}

TEST_F(ProfileDb, InventoryStartDate) {
    auto ds = Ds();
    Calendar(2008, 12);
    // This date stands for no start date. Missing or empty settings and a period outside the
    // calendar give it, whereas a setting that is NULL or not a number raises an error.
    const Date none = Date::FromYmd(1900, 1, 1);
    EXPECT_EQ(Globals::GetICStartDate(ds), none) << "no settings";

    db_.Exec(
        "insert into t_SystemProfile (FCategory, FKey, FValue) values ('IC', 'startyear', '')");
    EXPECT_EQ(Globals::GetICStartDate(ds), none) << "no start period row";
    db_.Exec(
        "insert into t_SystemProfile (FCategory, FKey, FValue) values ('IC', 'StartPeriod', '4')");
    EXPECT_EQ(Globals::GetICStartDate(ds), none) << "start year present but empty";

    // Year 2008 and period 4 are now both set, and the date comes from the calendar row for that
    // pair, 2008-04-01.
    db_.Exec("update t_SystemProfile set FValue = '2008' where FKey = 'startyear'");
    EXPECT_EQ(Globals::GetICStartDate(ds), Date::FromYmd(2008, 4, 1)) << "the calendar row";

    db_.Exec("update t_SystemProfile set FValue = '2030' where FKey = 'startyear'");
    EXPECT_EQ(Globals::GetICStartDate(ds), none) << "no calendar row";

    db_.Exec("update t_SystemProfile set FValue = '2008 or 1=1' where FKey = 'startyear'");
    EXPECT_EQ(ErrorNumberOf([&] { Globals::GetICStartDate(ds); }), kErrTypeMismatch)
        << "a setting that is no whole number never goes into the SQL";

    // A NULL start year is not treated like the empty text tried earlier: that gave the 1900 date,
    // this raises kErrInvalidNull.
    db_.Exec("update t_SystemProfile set FValue = null where FKey = 'startyear'");
    EXPECT_EQ(ErrorNumberOf([&] { Globals::GetICStartDate(ds); }), kErrInvalidNull);
}

// Records what the period-date component is asked.
struct RecordingCalendar : components::clsPeriodDate {
    // Kept outside the component and reached by reference, so the test can still read it when the
    // object that wrote it is gone. The -1 values show that no call has been made.
    struct Log {
        std::string props;
        int32_t period = -1, year = -1;
    };
    explicit RecordingCalendar(Log& log) : log_(log) {}
    void GetPeriodStartEnd(const std::string& props, int32_t& period, int32_t& year, Date& start,
                           Date& end) override {
        // The question is recorded, then answered with days 1 and 28 of the month asked for. Start
        // and end therefore differ, and day 28 exists in any month.
        log_ = {props, period, year};
        start = Date::FromYmd(year, period, 1);
        end = Date::FromYmd(year, period, 28);
    }
    Log& log_;
};

TEST_F(ProfileDb, PeriodDatesUseTheSideCurrentPeriod) {
    db_.Exec(
        "insert into t_RP_SystemProfile (FCategory, FKey, FValue) values "
        "('ARP', 'FARCurYear', '2007'), ('ARP', 'FARCurPeriod', '3 '), "
        "('ARP', 'FAPCurYear', '2006'), ('ARP', 'FAPCurPeriod', '5')");
    auto ds = Ds();
    RecordingCalendar::Log log;
    // While this object lives, asking the factory for the period-date component yields the
    // recorder, so the test sees exactly which year and period are passed on.
    ScopedClassOverride fake(components::kPeriodDateProgId,
                             [&] { return std::make_shared<RecordingCalendar>(log); });
    struct {
        bool receivable;
        // A zero year or period is replaced by the current one of the side asked for, each on its
        // own. On the payable side, 2008 with period 0 keeps the year and takes period 5 from
        // FAPCurPeriod; year 0 with period 2 becomes 2006 and 2.
        int32_t year, period, want_year, want_period;
    } cases[] = {
        {true, 0, 0, 2007, 3},  // a current period of "3 " counts as 3
        {false, 2008, 0, 2008, 5},
        {false, 0, 2, 2006, 2},
        {true, 2010, 7, 2010, 7},
    };
    for (const auto& c : cases) {
        Date start = SysEnums::GetPeriodStartDate(ds, c.receivable, c.year, c.period);
        EXPECT_EQ(log.year, c.want_year) << "year for " << c.year << "/" << c.period;
        EXPECT_EQ(log.period, c.want_period) << "period for " << c.year << "/" << c.period;
        EXPECT_EQ(log.props, ds->ParseObject->PropsString());
        EXPECT_EQ(start, Date::FromYmd(c.want_year, c.want_period, 1));
        EXPECT_EQ(SysEnums::GetPeriodEndDate(ds, c.receivable, c.year, c.period),
                  Date::FromYmd(c.want_year, c.want_period, 28));
    }
    db_.Exec("update t_RP_SystemProfile set FValue = null where FKey = 'FARCurYear'");
    // The year is passed as 0, so the stored current year is needed, and its NULL is reported
    // instead of being taken as zero.
    EXPECT_EQ(ErrorNumberOf([&] { SysEnums::GetPeriodStartDate(ds, true, 0, 1); }),
              kErrInvalidNull);
}

TEST_F(ProfileDb, CalendarComponentReadsThePeriodDates) {
    // No override is set here, so the factory supplies the real component, and it reads the rows
    // written by this call.
    Calendar(2008, 12);
    auto ds = Ds();
    EXPECT_EQ(SysEnums::GetPeriodStartDate(ds, true, 2008, 2), Date::FromYmd(2008, 2, 1));
    // February 2008 ends on the 29th, which shows that the end date comes from the calendar row
    // and not from a fixed month length.
    EXPECT_EQ(SysEnums::GetPeriodEndDate(ds, true, 2008, 2), Date::FromYmd(2008, 2, 29));
    EXPECT_EQ(ErrorNumberOf([&] { SysEnums::GetPeriodStartDate(ds, true, 2030, 1); }),
              kErrInvalidCall)
        << "a period the calendar lacks is an error, not a zero date";
}

}  // namespace
}  // namespace arp
