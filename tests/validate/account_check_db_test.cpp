// The account-settings check against the test run's database: one finding per item whose
// receivable/payable accounts are missing or, under the switch, not controlled; the classes
// examined; tables that are missing or lack account columns; the caller's language; failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "server/cls_check.h"
#include "support/error_number.h"
#include "support/test_db.h"

namespace arp {
namespace {

// Stands on findings about a whole table; the warning below stands on findings about a single
// item.
constexpr const char* kSevere = "严重错误";
constexpr const char* kWarning = "警告错误";

// The exact text for an item that lacks an account. Callers pass the number and name without
// surrounding blanks, since the check is expected to trim them: the books store ' C03 ' and the
// finding says C03.
std::string Missing(const std::string& cls, const std::string& number, const std::string& name) {
    return "表 " + cls + "-数据 " + number + "(" + name + ") 没有维护应收应付科目数据";
}
// This message contains the word 受控 and the other two templates do not; Rows() uses that word to
// recognise a control finding.
std::string Uncontrolled(const std::string& cls, const std::string& number,
                         const std::string& name) {
    return "表 " + cls + "-数据 " + number + "(" + name +
           ") 应收应付科目数据不正确，应该选择受控属性的科目。";
}
// The same text serves a table that does not exist and one that lacks a needed column, so a test
// cannot tell the two apart by the finding.
std::string NoTable(const std::string& cls) { return "表 " + cls + " 缺少必要的应收应付科目字段"; }

// Accounts 1001 controlled by the system, 1002 not, 1003 with no flag; 4040 does not exist.
// Customers (1) and suppliers (8) keep seven accounts, departments (2) and employees (3) four.
// Each item is named by what it shows.
constexpr const char* kBooks = R"(
insert into t_account (faccountid, fnumber, fcontrolsystem) values
    (1001, '1122', 1), (1002, '1221', 0), (1003, '1231', null);
insert into t_itemclass (fitemclassid, fnumber, fname, fname_cht, fname_en, fsqltablename) values
    (1, '001', '客户', '客戶', 'Customer', 'T_Organization'),
    (2, '002', '部门', '部門', 'Department', 't_department'),
    (3, '003', '职员', '職員', 'Employee', 't_emp'),
    (8, '008', '供应商', '供應商', 'Supplier', 't_supplier');
insert into t_organization (fitemid, fnumber, fname, faraccountid, fpreacctid, fpaytaxacctid,
                            fotheraracctid, fotherapacctid, fpreapacctid, fapaccountid, fprearacctid)
values
    (1, 'C01', '齐全', 1001, 1001, 1001, 1001, 1001, 1001, 1001, null),
    (2, 'C02', '全缺', 0, null, 0, null, 0, null, 0, null),
    (3, ' C03 ', ' 不受控 ', 1002, 1002, 1002, 1002, 1002, 1002, 1002, 1001),
    (4, 'C04', '税科目不受控', 1001, 1001, 1002, 1001, 1001, 1001, 1001, null),
    (5, 'C05', '缺预付', 1001, 1001, 1001, 1001, 1001, 0, 1001, 1001),
    (6, 'C06', '两样', 1003, 1001, 1001, 1001, 1001, 1001, 0, null),
    (7, 'C07', '科目不存在', 1001, 1001, 1001, 1001, 4040, 1001, 1001, null);
insert into t_supplier (fitemid, fnumber, fname, faraccountid, fpreacctid, fpaytaxacctid,
                        fotheraracctid, fotherapacctid, fpreapacctid, fapaccountid, fprearacctid)
values
    (11, 'S01', '无预付', 1001, 1001, 1001, 1001, 1001, null, 1001, 1001),
    (12, 'S02', '缺预收', 1001, 1001, 1001, 1001, 1001, 1001, 1001, 0),
    (13, 'S03', '预付不受控', 1001, 1001, 1001, 1001, 1001, 1002, 1001, 1001),
    (14, 'S04', '预收不受控', 1001, 1001, 1001, 1001, 1001, null, 1001, 1002);
insert into t_department (fitemid, fnumber, fname, fprearacctid, fotheraracctid, fotherapacctid,
                          fpreapacctid) values
    (0, 'D00', '零号', null, null, null, null),
    (21, 'D01', '齐全', 1001, 1001, 1001, 1001),
    (22, 'D02', '不受控', 1001, 1002, 1001, 1001);
insert into t_emp (fitemid, fnumber, fname, fprearacctid, fotheraracctid, fotherapacctid,
                   fpreapacctid) values
    (0, 'E00', '零号', null, null, null, null),
    (-1, 'E-1', '负号', 1002, 1002, 1002, 1002),
    (31, 'E01', '缺其他应付', 1001, 1001, null, 1001),
    (32, 'E02', '不受控', 1002, 1002, 1002, 1002);
)";

// The defaulted comparison orders by type, then info, then key, and brings equality with it. The
// findings are gathered in a multiset, so one that is reported twice does not match one that is
// expected once.
struct Finding {
    std::string type, info, key;
    friend auto operator<=>(const Finding&, const Finding&) = default;
};
using FindingSet = std::multiset<Finding>;

// What the books above give, class by class.
FindingSet MissingFindings() {
    // Both 0 and NULL count as missing, and an item gives one finding however many accounts it
    // lacks, as C02 shows. C01 and S01 are not listed: a customer may lack fprearacctid and a
    // supplier fpreapacctid. Department D00 is reported although its id is 0, while employee E00
    // is not.
    return {
        {kWarning, Missing("客户", "C02", "全缺"), "客户"},
        {kWarning, Missing("客户", "C05", "缺预付"), "客户"},
        {kWarning, Missing("客户", "C06", "两样"), "客户"},
        {kWarning, Missing("供应商", "S02", "缺预收"), "供应商"},
        {kWarning, Missing("部门", "D00", "零号"), "部门"},
        {kWarning, Missing("职员", "E01", "缺其他应付"), "职员"},
    };
}
FindingSet ControlFindings() {
    // An account counts as uncontrolled when its flag is 0 (1002), when the flag is NULL (1003, in
    // C06) or when the account does not exist (4040, in C07). Missing accounts are not reported a
    // second time here, so C02 and C05 are absent. C04 and S03 are absent too: a customer's
    // fpaytaxacctid and a supplier's fpreapacctid are not held to the control rule. Employee E-1
    // has only uncontrolled accounts, but its id is below zero.
    return {
        {kWarning, Uncontrolled("客户", "C03", "不受控"), "客户"},
        {kWarning, Uncontrolled("客户", "C06", "两样"), "客户"},
        {kWarning, Uncontrolled("客户", "C07", "科目不存在"), "客户"},
        {kWarning, Uncontrolled("供应商", "S04", "预收不受控"), "供应商"},
        {kWarning, Uncontrolled("部门", "D02", "不受控"), "部门"},
        {kWarning, Uncontrolled("职员", "E02", "不受控"), "职员"},
    };
}
// Adds the findings of b to a copy of a. As these are multisets, equal findings add up instead of
// merging.
FindingSet Union(FindingSet a, const FindingSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}
// Drops both kinds of finding for one class, which is identified by its name, the value of FKey.
FindingSet Without(FindingSet all, const std::string& key) {
    std::erase_if(all, [&](const Finding& f) { return f.key == key; });
    return all;
}

// Gives each test the books above and a way to run the check that also records how the call voted
// on its activity.
class AccountCheckTest : public testing::DbTest {
  protected:
    void SetUp() override { db_.Exec(kBooks); }

    // Takes a SQL literal with its own quotes, so "'1'" stores the text 1 and "null" stores a
    // NULL. A nullptr leaves no row at all, which the check treats differently from a NULL.
    // Deleting first keeps repeated calls from piling up rows.
    void Switch(const char* value) {
        db_.Exec("delete from t_rp_systemprofile where fkey = 'FCheckAccount'");
        if (value)
            db_.Exec(std::string("insert into t_rp_systemprofile (fcategory, fkey, fvalue) values "
                                 "('ARP', 'FCheckAccount', ") +
                     value + ")");
    }
    // Adds a setting whose key may name a further class to examine. Both texts are spliced into
    // the statement as they are, so they must not contain a single quote.
    void ProfileKey(const std::string& category, const std::string& key) {
        db_.Exec("insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('" + category +
                 "', '" + key + "', '1')");
    }

    // Runs the check inside an activity of its own, so votes_ holds the votes of this one call and
    // replaces those of the call before. A null recordset means that the check failed. If the
    // check throws, votes_ keeps its old value, so a test of a thrown error needs its own
    // activity.
    ado::RecordsetPtr Check(const std::string& props, int32_t class_type = 0) {
        ActivityScope activity;
        clsCheck check;
        auto rs = check.CheckValidAccount(props, class_type);
        votes_ = activity.Context().VoteNames();
        return rs;
    }
    ado::RecordsetPtr Check() { return Check(db_.PropsString()); }

    // The findings in recordset order, after checking that they are numbered 1, 2, 3 ... and
    // that each class's findings stand together, its missing accounts before its uncontrolled
    // ones.
    std::vector<Finding> Rows(const ado::RecordsetPtr& rs) {
        std::vector<Finding> rows;
        if (!rs) {
            // Records the failure and returns no rows, so a failed check shows up as a failed test
            // instead of a null access in the loop below.
            ADD_FAILURE() << "the check answered nothing";
            return rows;
        }
        std::vector<std::string> classes_done;
        std::string current;
        bool in_control = false;
        int32_t expected_fid = 1;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            Finding f{rs->Value("FErrType").ToString(), rs->Value("FErrInfo").ToString(),
                      rs->Value("FKey").ToString()};
            // The numbering runs through the whole recordset and does not start again with each
            // class.
            EXPECT_EQ(rs->Value("FID").ToLong(), expected_fid++) << f.info;
            // A change of key starts a new class. Findings with an empty key, as an unknown
            // language gives, equal the initial value of current and so pass as one class.
            if (f.key != current) {
                // A class already in the list has appeared before and been left, so meeting it
                // again means that its findings are not contiguous.
                EXPECT_EQ(std::count(classes_done.begin(), classes_done.end(), f.key), 0)
                    << "the findings of " << f.key << " are split";
                classes_done.push_back(current = f.key);
                in_control = false;
            }
            // The word is searched in the whole text, item name included. Item names such as 不受控
            // contain it as well, which does no harm as long as those items give only control
            // findings; one that lacked an account would be taken for the wrong kind.
            bool control = f.info.find("受控") != std::string::npos;
            EXPECT_FALSE(in_control && !control) << "a missing account after a control finding";
            in_control = control;
            rows.push_back(std::move(f));
        }
        return rows;
    }
    // Drops the order once Rows() has checked it, so the tests can compare content without fixing
    // the order of classes or of items within a class.
    FindingSet Set(const ado::RecordsetPtr& rs) {
        auto rows = Rows(rs);
        return FindingSet(rows.begin(), rows.end());
    }

    // The votes of the latest Check() that returned, by name and in order.
    std::vector<std::string> votes_;
};

TEST_F(AccountCheckTest, OneFindingPerItemAndCheckedStep) {
    Switch("'1'");
    // Six missing and six control findings. C06 is in both lists, because it lacks one account and
    // has an uncontrolled one: one finding per item holds for each step, not for the whole run.
    EXPECT_EQ(Set(Check()), Union(MissingFindings(), ControlFindings()));
    EXPECT_EQ(votes_, std::vector<std::string>{"SetComplete"});
}

// Each case replaces the setting and runs the whole check again on the same books. The missing
// accounts are reported whatever the setting says; only the control findings depend on it.
TEST_F(AccountCheckTest, TheControlSwitchIsTheTrimmedSettingOne) {
    struct Case {
        const char* what;
        const char* value;  // SQL literal, or nullptr for no row
        bool control;
    };
    const Case cases[] = {
        {"1", "'1'", true},
        {"1 between blanks", "' 1 '", true},
        {"0", "'0'", false},
        {"the empty text", "''", false},
        {"no setting", nullptr, false},
        {"a number other than 1", "'2'", false},
    };
    for (const auto& c : cases) {
        Switch(c.value);
        EXPECT_EQ(Set(Check()),
                  c.control ? Union(MissingFindings(), ControlFindings()) : MissingFindings())
            << c.what;
    }
}

TEST_F(AccountCheckTest, TheResultRecordset) {
    auto rs = Check();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->FieldCount(), 4);
    struct Expected {
        const char* name;
        int32_t type, size;
    };
    // Names, types, sizes and order are all compared, so adding, moving or resizing a field breaks
    // this test.
    const Expected fields[] = {{"FID", ado::adInteger, 0},
                               {"FErrType", ado::adVarWChar, 300},
                               {"FErrInfo", ado::adVarWChar, 300},
                               {"FKey", ado::adVarWChar, 100}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rs->Field(i).name, fields[i].name);
        EXPECT_EQ(rs->Field(i).type, fields[i].type) << fields[i].name;
        EXPECT_EQ(rs->Field(i).defined_size, fields[i].size) << fields[i].name;
    }
    // Switch() is not called here, so these are the six missing-account findings alone.
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(rs->AbsolutePosition(), 6) << "the cursor stays on the last finding added";
    EXPECT_EQ(rs->ActiveConnection(), nullptr) << "built in memory, bound to no connection";
}

TEST_F(AccountCheckTest, AClassTypeOtherThanZeroExaminesNothing) {
    Switch("'1'");
    auto rs = Check(db_.PropsString(), 5);
    // The answer is an empty recordset with its four fields, not null. Null is kept for failure,
    // and the vote says that the call completed.
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->FieldCount(), 4);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(votes_, std::vector<std::string>{"SetComplete"});

    // The setting is read all the same: a NULL one fails the call.
    Switch("null");
    // A missing row merely leaves the control step off, but a row whose value is NULL makes the
    // call answer nothing and abort.
    EXPECT_EQ(Check(db_.PropsString(), 5), nullptr);
    EXPECT_EQ(votes_, std::vector<std::string>{"SetAbort"});
}

TEST_F(AccountCheckTest, TheClassesExamined) {
    // Emptying the four standard tables leaves t_project as the only source of findings. It has
    // the same four account columns as departments, and its one item lacks all of them, so each
    // class read from it gives exactly one finding.
    db_.Exec(R"(
delete from t_organization; delete from t_supplier; delete from t_department; delete from t_emp;
create table t_project (fitemid integer, fnumber varchar(80), fname varchar(80),
    fprearacctid integer, fotheraracctid integer, fotherapacctid integer, fpreapacctid integer);
insert into t_project values (0, 'P00', '零号', null, null, null, null);
insert into t_itemclass (fitemclassid, fnumber, fname, fsqltablename) values
    (9, '009', '项目', 't_project'), (10, '010', '项目二', 't_project'),
    (11, '011', '没有键', 't_project'), (12, '012', '空表名', ''), (13, '013', '无表名', null),
    (0, '000', '零类', 't_project');
)");
    ProfileKey("ARP", "FItemClassAR9");
    ProfileKey("ARP", "FItemClassAP9");   // the same class twice is examined once
    ProfileKey("XX", "fitemclassAP10");   // any category, any letter case
    ProfileKey("ARP", "FItemClassAR12");  // no table name: skipped
    ProfileKey("ARP", "FItemClassAR13");
    ProfileKey("ARP", "FItemClassAR14");  // no such class: skipped
    ProfileKey("ARP", "FItemClassAR0");   // class 0 is never examined
    // Classes 9 and 10 share one table, so P00 appears once under each name. Class 11 points there
    // too but has no key, and is left out. Like a department, and unlike an employee, the item is
    // reported although its id is 0.
    EXPECT_EQ(Set(Check()), (FindingSet{{kWarning, Missing("项目", "P00", "零号"), "项目"},
                                        {kWarning, Missing("项目二", "P00", "零号"), "项目二"}}))
        << "only classes 9 and 10 beyond the four have items, and only their findings count";
}

TEST_F(AccountCheckTest, AMissingTableIsOneSevereFindingAndTheOtherClassesGoOn) {
    // A name that would widen the table check if it were spliced into it unquoted.
    db_.Exec(
        "update t_itemclass set fsqltablename = 't_department'' or ''1''=''1' where "
        "fitemclassid = 2");
    // The stored name is t_department' or '1'='1, which is no table, so the result must equal that
    // of the plainly absent table below: department D00's finding gives way to one severe finding
    // and the other classes keep theirs.
    EXPECT_EQ(Set(Check()),
              Union(Without(MissingFindings(), "部门"), {{kSevere, NoTable("部门"), "部门"}}));

    db_.Exec("update t_itemclass set fsqltablename = 't_no_such_table' where fitemclassid = 2");
    EXPECT_EQ(Set(Check()),
              Union(Without(MissingFindings(), "部门"), {{kSevere, NoTable("部门"), "部门"}}));
}

TEST_F(AccountCheckTest, ATableLackingAnAccountColumnIsASevereFinding) {
    // The employees lack one of the four columns; the suppliers one that only customers and
    // suppliers are read for.
    db_.Exec("alter table t_emp drop column fpreapacctid");
    // Suppliers must have this column although the control step reports no uncontrolled account in
    // it.
    db_.Exec("alter table t_supplier drop column fpaytaxacctid");
    Switch("'1'");
    // A table that lacks a column is not examined item by item. The missing and the control
    // findings of both classes go, and one severe finding takes their place for each.
    FindingSet expected =
        Without(Without(Union(MissingFindings(), ControlFindings()), "职员"), "供应商");
    expected.insert({kSevere, NoTable("职员"), "职员"});
    expected.insert({kSevere, NoTable("供应商"), "供应商"});
    EXPECT_EQ(Set(Check()), expected);
    EXPECT_EQ(votes_, std::vector<std::string>{"SetComplete"});

    // A customer table needs no advance-receipt column, a supplier table no advance-payment one.
    db_.Exec("alter table t_organization drop column fprearacctid");
    // The supplier table loses one column and gets another back. The restored column defaults to
    // 1001, a controlled account, so the existing suppliers are complete in it and only the
    // findings of S02 and S04 return.
    db_.Exec("alter table t_supplier drop column fpreapacctid");
    db_.Exec("alter table t_supplier add column fpaytaxacctid integer default 1001");
    // The employees' column is still gone, so that class alone keeps its severe finding.
    expected = Without(Union(MissingFindings(), ControlFindings()), "职员");
    expected.insert({kSevere, NoTable("职员"), "职员"});
    EXPECT_EQ(Set(Check()), expected);
}

TEST_F(AccountCheckTest, NamesAndMessagesInTheCallersLanguage) {
    // Leaves the customers' missing accounts and one absent supplier table, so that each language
    // has to show both kinds of text.
    db_.Exec("delete from t_supplier; delete from t_department; delete from t_emp");
    db_.Exec("update t_itemclass set fsqltablename = 't_gone' where fitemclassid = 8");
    struct Case {
        const char* language;
        FindingSet expected;
    };
    // The codes come in different letter cases on purpose. Class names, severities and sentences
    // change with the language, while the items' own names stay as the books store them. For "de"
    // the sentences are the simplified Chinese ones and the class name is empty, in the text as
    // well as in the key.
    const Case cases[] = {
        {"cht",
         {{"警告錯誤", "表 客戶-數據 C02(全缺) 沒有維護應收應付科目數據", "客戶"},
          {"警告錯誤", "表 客戶-數據 C05(缺预付) 沒有維護應收應付科目數據", "客戶"},
          {"警告錯誤", "表 客戶-數據 C06(两样) 沒有維護應收應付科目數據", "客戶"},
          {"嚴重錯誤", "表 供應商 缺少必要的應收應付科目字段", "供應商"}}},
        {"EN",
         {{"Warning error", "Table Customer-item C02(全缺) has no receivable/payable account",
           "Customer"},
          {"Warning error", "Table Customer-item C05(缺预付) has no receivable/payable account",
           "Customer"},
          {"Warning error", "Table Customer-item C06(两样) has no receivable/payable account",
           "Customer"},
          {"Severe error", "Table Supplier lacks the required receivable/payable account columns",
           "Supplier"}}},
        {"CHS",
         {{kWarning, Missing("客户", "C02", "全缺"), "客户"},
          {kWarning, Missing("客户", "C05", "缺预付"), "客户"},
          {kWarning, Missing("客户", "C06", "两样"), "客户"},
          {kSevere, NoTable("供应商"), "供应商"}}},
        // A language the classes have no name in: no name, and texts of no catalogue.
        {"de",
         {{kWarning, Missing("", "C02", "全缺"), ""},
          {kWarning, Missing("", "C05", "缺预付"), ""},
          {kWarning, Missing("", "C06", "两样"), ""},
          {kSevere, NoTable(""), ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Set(Check(db_.PropsString("AR", c.language))), c.expected) << c.language;

    // A NULL name is not the same as a language without names: "de" above still produces findings,
    // but a NULL in the English name makes the whole check answer nothing.
    db_.Exec("update t_itemclass set fname_en = null where fitemclassid = 8");
    EXPECT_EQ(Check(db_.PropsString("AR", "en")), nullptr)
        << "a class without a name in the caller's language fails the check";
    EXPECT_EQ(votes_, std::vector<std::string>{"SetAbort"});
}

TEST_F(AccountCheckTest, AClassKeyWithoutAnIntegerTailFailsTheCheck) {
    // The part after the prefix must be an integer as a whole. The keys cover a letter, nothing
    // after AR, a key that ends before AR, an integer followed by more text, and a decimal number.
    const char* keys[] = {"FItemClassARx", "FItemClassAR", "FItemClass", "FItemClassAR9) or (1=1",
                          "FItemClassAR9.5"};
    for (const char* key : keys) {
        // Clears the settings so that the key under test is the only one and must be the cause of
        // the failure.
        db_.Exec("delete from t_rp_systemprofile");
        ProfileKey("ARP", key);
        EXPECT_EQ(Check(), nullptr) << key;
        EXPECT_EQ(votes_, std::vector<std::string>{"SetAbort"}) << key;
    }
    db_.Exec("delete from t_rp_systemprofile");
    // The tail " 9 " is read as class 9, which the books do not contain, so the key adds no
    // findings and causes no failure.
    ProfileKey("ARP", "FItemClassAR 9 ");
    EXPECT_EQ(Set(Check()), MissingFindings()) << "blanks around the id are no fault";
}

TEST_F(AccountCheckTest, Failures) {
    // Set-up faults reach the caller, before any vote.
    {
        // Needs its own activity because Check() would lose the votes when the call throws. The
        // keys a and A count as the same key, and the error leaves the check before it has voted.
        ActivityScope activity;
        clsCheck check;
        EXPECT_EQ(testing::ErrorNumberOf([&] { check.CheckValidAccount("a=1;A=2"); }),
                  kErrDuplicateKey);
        EXPECT_TRUE(activity.Context().Votes().empty());
    }
    // Everything after it answers nothing and aborts.
    EXPECT_EQ(Check("ConnectString={Driver=NoSuchDriver};LANGUAGE=chs"), nullptr);
    EXPECT_EQ(votes_, std::vector<std::string>{"SetAbort"});
    EXPECT_EQ(Check("SubID=AR"), nullptr) << "no connection string";
    // The check fails without the accounts table although this test never turned the control
    // switch on.
    db_.Exec("drop table t_account");
    EXPECT_EQ(Check(), nullptr) << "a database error";
    EXPECT_EQ(votes_, std::vector<std::string>{"SetAbort"});
}

// Calls the check by its name with a list of arguments, the way a caller without the C++ class
// would. Leaving out the class type must act like 0: the six findings of the normal run appear,
// where another value would give none.
TEST_F(AccountCheckTest, ThroughTheInterfaceTheClassTypeIsOptional) {
    ActivityScope activity;
    ObjectPtr check = CreateObject(clsCheck::kProgId);
    std::vector<Variant> args{Variant(db_.PropsString())};
    Variant answer = Invoke(*check, "CheckValidAccount", args);
    auto rs = answer.As<ado::Recordset>();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 6);

    // Through the interface a failed check comes back as a Nothing variant and not as an error,
    // matching the null pointer of the direct call.
    args = {Variant("ConnectString={Driver=NoSuchDriver}")};
    EXPECT_TRUE(Invoke(*check, "CheckValidAccount", args).IsNothing());
}

}  // namespace
}  // namespace arp
