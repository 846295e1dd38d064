// clsCheck: whether the begin date of an accounting period may move, and whether the item
// classes' base data carry their receivable/payable accounts. Both only read the database.
#include "server/cls_check.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "common/c_data_source.h"
#include "common/c_parse.h"
#include "common/globals.h"
#include "common/sql_text.h"
#include "platform/ado/connection.h"
#include "platform/automation/object_context.h"

namespace arp {
namespace {

constexpr const char* kSource = "nuvArpAmountCheck.clsCheck";

constexpr const char* kBillsAfterDate = "应收应付系统检测发现存在日期大于 %1 的单据，不允许修改。";
constexpr const char* kPeriodCheckFailed = "应收应付系统在检测调整会计期间合法性时，发现意外错误。";
constexpr const char* kSevere = "严重错误";
constexpr const char* kWarning = "警告错误";
constexpr const char* kTableLacksAccounts = "表 %1 缺少必要的应收应付科目字段";
constexpr const char* kItemWithoutAccounts = "表 %1-数据 %2(%3) 没有维护应收应付科目数据";
constexpr const char* kItemUncontrolled =
    "表 %1-数据 %2(%3) 应收应付科目数据不正确，应该选择受控属性的科目。";

void CloseQuietly(const ado::ConnectionPtr& cn) noexcept {
    if (!cn) return;
    try {
        cn->Close();
    } catch (...) {
    }
}

// A read-only recordset on the call's connection, through a client-side cursor.
ado::RecordsetPtr OpenReadOnly(const std::string& sql, const ado::ConnectionPtr& cn) {
    auto rs = ado::NewRecordset();
    rs->CursorLocation = ado::adUseClient;
    rs->Open(sql, cn, ado::adOpenStatic, ado::adLockReadOnly);
    return rs;
}

bool HasNoRow(const ado::Recordset& rs) { return rs.BOF() && rs.EOF_(); }

void RequireResult(const ado::Recordset& rs, std::string_view what) {
    if (rs.State() != ado::adStateOpen)
        Raise(kErrAdoClosed, kSource, std::string(what) + " gave no result set");
}

// --- account-settings check --------------------------------------------------------------------

bool HasCustomerLayout(int32_t item_class) { return item_class == 1 || item_class == 8; }

// The advance column that customers and suppliers keep on the other side of the ledger.
const char* AdvanceColumn(int32_t item_class) {
    return item_class == 1 ? "FPreApAcctID" : "FPreArAcctID";
}

// The account columns that the class's item query reads; a table that lacks one of them is a
// set-up fault of that class, reported instead of failing the whole check.
std::vector<std::string> AccountColumns(int32_t item_class) {
    if (!HasCustomerLayout(item_class))
        return {"FOtherArAcctID", "FOtherAPAcctID", "FPreApAcctID", "FPreArAcctID"};
    return {"FOtherArAcctID", "FOtherAPAcctID", AdvanceColumn(item_class),
            "FARAccountID",   "FpreAcctID",     "FPayTaxAcctID",
            "FAPAccountID"};
}

// The classes to examine: customers, departments, employees and suppliers, and one more for
// each profile key "FItemClass<side><id>". The ids go into an IN list, so a key whose tail is no
// integer fails the check rather than reaching the SQL.
std::string ItemClassList(const ado::ConnectionPtr& cn) {
    std::string list = "1,2,3,8";
    auto rs = OpenReadOnly(
        "select fkey, substring(fkey, len('FItemClassAR') + 1,len(fkey) - len('FItemClassAr')) "
        "as FItemClassID from t_rp_systemprofile where fkey like 'FItemClass%' ",
        cn);
    for (; !rs->EOF_(); rs->MoveNext()) {
        std::string tail = rs->Value("FItemClassID").ToString();
        int32_t id = 0;
        if (!ParseIntText(tail, id))
            Raise(kErrTypeMismatch, kSource,
                  "the profile key " + rs->Value("fkey").ToString() +
                      " does not end in an item class id");
        list += ',';
        list += std::to_string(id);
    }
    return list;
}

// Every class keeps the other receivable and payable accounts (aliases a4 and a5); both
// layouts of the item query read them with the same lines.
using Lines = std::array<std::string_view, 2>;
constexpr Lines kOtherAccountsSelect = {
    "isnull(t1.FOtherArAcctID,0) as FOtherArAcctID, isnull(a4.FControlSystem,0) as "
    "FOtherArAcctID_sys,",
    "isnull( t1.FOtherAPAcctID,0) as FOtherAPAcctID, isnull(a5.FControlSystem,0) as "
    "FOtherAPAcctID_sys,"};
constexpr Lines kOtherAccountsJoins = {
    "left join t_Account a4 on (t1.FOtherArAcctID = a4.FAccountID)",
    "left join t_Account a5 on (t1.FOtherAPAcctID = a5.FAccountID)"};
constexpr Lines kOtherAccountsMissing = {"     or (isnull(t1.FOtherArAcctID,0) = 0)",
                                         "     or isnull(t1.FOtherAPAcctID,0) =0 "};
constexpr Lines kOtherAccountsUncontrolled = {
    "     or (t1.FOtherArAcctID > 0 and isnull(a4.FControlsystem,0) = 0)",
    "     or (t1.FOtherAPAcctID > 0 and isnull(a5.FControlSystem,0) = 0) "};

void AddLines(ScriptText& sql, const Lines& lines) {
    for (std::string_view line : lines) sql.Line(line);
}

enum class TableState { Missing, LacksAccounts, Complete };

// Whether the class's table exists and has every account column its item query reads. The name
// comes from the base data and goes into the item queries as it stands, so only a name the
// catalogue knows as a table of the database gets that far.

TableState CheckItemTable(const ado::ConnectionPtr& cn, const std::string& table,
                          int32_t item_class) {
    const std::vector<std::string> needed = AccountColumns(item_class);
    std::string names;
    for (const std::string& column : needed) {
        if (!names.empty()) names += ',';
        names += SqlLiteral(column);
    }
    ScriptText sql;
    sql.Line("SELECT t1.name, isnull(t2.name,'')  as FFieldName")
        .Line(" FROM sysobjects t1 left join syscolumns t2 on ( t1.id=t2.id and  t2.Name in (")
        .Add(names)
        .Add("))")
        .Line(" Where t1.name = ")
        .Add(SqlLiteral(table));
    auto rs = OpenReadOnly(sql.Str(), cn);
    if (HasNoRow(*rs)) return TableState::Missing;
    std::vector<std::string> found;
    for (; !rs->EOF_(); rs->MoveNext()) found.push_back(rs->Value("FFieldName").ToString());
    for (const std::string& column : needed) {
        bool present = std::any_of(found.begin(), found.end(), [&](const std::string& name) {
            return EqualsNoCase(name, column);
        });
        if (!present) return TableState::LacksAccounts;
    }
    return TableState::Complete;
}

// Appends numbered findings to the result recordset.
class Findings {
  public:
    Findings(ado::RecordsetPtr rs, std::string language)
        : rs_(std::move(rs)), language_(std::move(language)) {}

    void Add(const char* severity, const std::string& info, const std::string& class_name) {
        ++count_;
        rs_->AddNew();
        rs_->SetValue("FID", Variant(count_));
        rs_->SetValue("FErrType", Variant(Globals::LoadResString(severity, language_)));
        rs_->SetValue("FErrInfo", Variant(info));
        rs_->SetValue("FKey", Variant(class_name));
    }

    // One finding per item row of `items`, the message naming the class and the item.
    void AddItems(ado::Recordset& items, const char* message, const std::string& class_name) {
        for (; !items.EOF_(); items.MoveNext()) {
            VariantArray args = std::make_shared<std::vector<Variant>>(std::vector<Variant>{
                Variant(class_name), Variant(TrimBlanks(items.Value("FNumber").ToString())),
                Variant(TrimBlanks(items.Value("FName").ToString()))});
            Add(kWarning, Globals::LoadResStringFmt(message, language_, args), class_name);
        }
    }

    const ado::RecordsetPtr& Recordset() const { return rs_; }

  private:
    ado::RecordsetPtr rs_;
    std::string language_;
    int32_t count_ = 0;
};

}  // namespace

// --- period-change check ---------------------------------------------------------------------

bool clsCheck::IsCanChangePeriod(const std::string& sDsn, std::string& sReturnMsg, int32_t, int32_t,
                                 Date dOldBeginDate, Date, Date dNewBeginDate, Date) {
    std::string language;
    ado::ConnectionPtr cn;
    try {
        InitDataSource(sDsn);
        language = m_DataSource->ParseObject->LanguageID();

        // Moving the begin date either way touches every bill from the earlier of the two
        // dates on, that date itself included.
        const std::string day = std::min(dOldBeginDate, dNewBeginDate).ToIsoDate();
        ScriptText batch;
        batch
            .Line(
                "if exists (select * from dbo.sysobjects where id = "
                "object_id(N'[dbo].[t_rp_contact]') and xtype = 'u')")
            .Line("select top 1 * from t_rp_contact where ffincdate >= '")
            .Add(day)
            .Add("'")
            .Line(" else select * from t_item where 1 = 0 ");

        cn = m_DataSource->UnCommittedConnection();
        auto rs = ado::NewRecordset();
        rs->CursorLocation = ado::adUseClient;
        rs->LockType = ado::adLockReadOnly;
        rs->Open(batch.Str(), cn);
        RequireResult(*rs, "the period-change check");

        bool answer = true;
        if (!HasNoRow(*rs)) {
            answer = false;
            VariantArray args =
                std::make_shared<std::vector<Variant>>(std::vector<Variant>{Variant(day)});
            sReturnMsg = Globals::LoadResStringFmt(kBillsAfterDate, language, args);
        }
        RequireObjectContext().SetComplete();
        rs.reset();
        cn->Close();
        return answer;
    } catch (const std::exception&) {
        if (ObjectContext* context = GetObjectContext()) context->SetAbort();
        sReturnMsg = Globals::LoadResString(kPeriodCheckFailed, language);
        CloseQuietly(cn);
        Err().Clear();
        return false;
    }
}

// --- account-settings check ------------------------------------------------------------------

ado::RecordsetPtr clsCheck::CheckValidAccount(const std::string& sDsn, int32_t lClassTypeID) {
    // A properties string that does not parse reaches the caller.
    InitDataSource(sDsn);
    const std::string language = m_DataSource->ParseObject->LanguageID();

    ado::ConnectionPtr cn;
    try {
        cn = m_DataSource->UnCommittedConnection();
        Findings findings(CreateErrInfoRs(), language);
        const bool bControl =
            TrimBlanks(Globals::GetSystemProfile(m_DataSource, "FCheckAccount", "ARP", Variant("0"))
                           .ToString()) == "1";

        if (lClassTypeID == 0) {
            auto classes = cn->Execute(
                "select FItemClassID, FNumber, FName, FName_Cht, FName_En, FSqlTableName from "
                "t_itemclass where FItemClassID > 0 and Len(Isnull(FSqlTableName,''))>0 and "
                "FItemClassID in (" +
                ItemClassList(cn) + ")");
            RequireResult(*classes, "the item class query");
            for (classes->MoveFirst(); !classes->EOF_(); classes->MoveNext()) {
                const int32_t id = classes->Value("FItemClassID").ToLong();
                const std::string table = classes->Value("FSqlTableName").ToString();
                const std::string name = GetLangFieldValue(*classes, language, "FName", false);

                const TableState state = CheckItemTable(cn, table, id);
                if (state != TableState::Complete) {
                    VariantArray args =
                        std::make_shared<std::vector<Variant>>(std::vector<Variant>{Variant(name)});
                    findings.Add(kSevere,
                                 Globals::LoadResStringFmt(kTableLacksAccounts, language, args),
                                 name);
                    continue;
                }
                auto missing = OpenReadOnly(GetAccountCheckSql(table, id, 0), cn);
                findings.AddItems(*missing, kItemWithoutAccounts, name);
                if (bControl) {
                    auto uncontrolled = OpenReadOnly(GetAccountCheckSql(table, id, 1), cn);
                    findings.AddItems(*uncontrolled, kItemUncontrolled, name);
                }
            }
        }

        RequireObjectContext().SetComplete();
        cn->Close();
        return findings.Recordset();
    } catch (const std::exception&) {
        if (ObjectContext* context = GetObjectContext()) context->SetAbort();
        CloseQuietly(cn);
        Err().Clear();
        return nullptr;
    }
}

std::string clsCheck::GetLangFieldValue(const ado::Recordset& rs, const std::string& sLanguage,
                                        const std::string& sField, bool bSuffixChs) {
    const std::string language = ToUpperAscii(sLanguage);
    std::string field;
    if (language == "CHS")
        field = bSuffixChs ? sField + "_Chs" : sField;
    else if (language == "CHT")
        field = sField + "_Cht";
    else if (language == "EN")
        field = sField + "_en";
    else
        return "";
    return rs.Value(field).ToString();
}

ado::RecordsetPtr clsCheck::CreateErrInfoRs() {
    auto rs = ado::NewRecordset();
    rs->AppendField("FID", ado::adInteger);
    rs->AppendField("FErrType", ado::adVarWChar, 300);
    rs->AppendField("FErrInfo", ado::adVarWChar, 300);
    rs->AppendField("FKey", ado::adVarWChar, 100);
    rs->Open();
    return rs;
}

std::string clsCheck::GetAccountCheckSql(const std::string& sTable, int32_t lItemClassID,
                                         int32_t lCheckType) {
    ScriptText sql;
    sql.Line("select t1.fitemid, isnull(t1.fnumber,'') as FNumber, isnull(t1.fname,'') as FName, ");
    if (HasCustomerLayout(lItemClassID)) {
        const std::string a6 = AdvanceColumn(lItemClassID);
        sql.Line(
            "isnull(t1.FARAccountID,0) as FARAccountID, isnull(a1.FControlSystem,0) as "
            "FARAccountID_Sys,");
        sql.Line(
            "isnull(t1.FpreAcctID,0) as FpreAcctID, isnull(a2.FControlSystem,0) as "
            "FpreAcctID_Sys,");
        sql.Line(
            " isnull(t1.FPayTaxAcctID,0)as FPayTaxAcctID, isnull(a3.FControlSystem,0)as "
            "FPayTaxAcctID_Sys,");
        AddLines(sql, kOtherAccountsSelect);
        sql.Line("isnull( t1." + a6 +
                 ",0) as FPreApAcctID ,isnull(a6.FControlSystem,0) as FPreApAcctID_sys,");
        sql.Line(
            "isnull( t1.FAPAccountID,0) as FAPAccountID, isnull(a7.FControlSystem,0)as "
            "FAPAccountID_Sys");
        sql.Line("from " + sTable +
                 " t1 left join t_account a1 on (t1.FARAccountID = a1.FAccountID)");
        sql.Line("left join t_account a2 on (t1.FpreAcctID = a2.FAccountID)");
        sql.Line("left join t_account a3 on (t1.FPayTaxAcctID = a3.FAccountID)");
        AddLines(sql, kOtherAccountsJoins);
        sql.Line("left join t_Account a6 on (t1." + a6 + " = a6.FAccountID)");
        sql.Line("left join t_Account a7 on (t1.FAPAccountID = a7.FAccountID)");
        if (lCheckType == 0) {
            sql.Line("where (isnull(t1.FARAccountID,0) =0 )");
            sql.Line("     or (isnull(t1.FpreAcctID,0) = 0 )");
            sql.Line("     or (isnull(t1.FPayTaxAcctID,0) = 0 )");
            AddLines(sql, kOtherAccountsMissing);
            sql.Line("     or isnull(t1." + a6 + ",0) =0 ");
            sql.Line("     or isnull(t1.FAPAccountID,0) =0 ");
        } else {
            // The tax account is required but need not be one the system controls.
            sql.Line("where (t1.FARAccountID > 0 and isnull(a1.FControlsystem,0) =0 )");
            sql.Line("     or (t1.FpreAcctID >0  and isnull(a2.FControlSystem,0) =0 )");
            AddLines(sql, kOtherAccountsUncontrolled);
            sql.Line("     or ( t1." + a6 + " > 0 and isnull(a6.FControlsystem,0) =0 )");
            sql.Line("     or ( t1.FAPAccountID > 0 and isnull(a7.FControlsystem,0) = 0 )");
        }
    } else {
        sql.Line(
            "isnull(t1.FPreArAcctID,0) as FPreArAcctID, isnull(a2.FControlSystem,0) as "
            "FpreAcctID_Sys,");
        AddLines(sql, kOtherAccountsSelect);
        sql.Line(
            "isnull( t1.FPreApAcctID,0) as FPreApAcctID ,isnull(a6.FControlSystem,0) as "
            "FPreApAcctID_sys");
        sql.Line("from " + sTable + " t1 ");
        sql.Line("left join t_account a2 on (t1.FPreArAcctID = a2.FAccountID)");
        AddLines(sql, kOtherAccountsJoins);
        sql.Line("left join t_Account a6 on (t1.FPreApAcctID = a6.FAccountID)");
        if (lCheckType == 0) {
            sql.Line("where ( (isnull(t1.FPreArAcctID,0) = 0 )");
            AddLines(sql, kOtherAccountsMissing);
            sql.Line("     or isnull(t1.FPreApAcctID,0) =0 )");
        } else {
            sql.Line("where ( (t1.FPreArAcctID >0  and isnull(a2.FControlSystem,0) =0 )");
            AddLines(sql, kOtherAccountsUncontrolled);
            sql.Line("     or ( t1.FPreApAcctID > 0 and isnull(a6.FControlsystem,0) =0 ) ) ");
        }
        if (lItemClassID == 3) sql.Line("  and t1.fitemid > 0");
    }
    return sql.Str();
}

}  // namespace arp
