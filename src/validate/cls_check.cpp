// clsCheck: whether the begin date of an accounting period may move, and whether the item
// classes' base data carry their receivable/payable accounts. Both only read the database.
#include "server/cls_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/c_data_source.h"
#include "common/c_parse.h"
#include "common/globals.h"
#include "common/sql_text.h"
#include "platform/ado/connection.h"
#include "platform/automation/object_context.h"
#include "validate/check_sql.h"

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

// The classes to examine: customers, departments, employees and suppliers, and one more for
// each profile key "FItemClass<side><id>". The ids go into an IN list, so a key whose tail is no
// integer fails the check rather than reaching the SQL.
std::string ItemClassList(const ado::ConnectionPtr& cn) {
    std::string list = "1,2,3,8";
    auto rs = OpenReadOnly(validate::kItemClassKeysSql, cn);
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

enum class TableState { Missing, LacksAccounts, Complete };

// Whether the class's table exists and has every account column its item query reads. The name
// comes from the base data and goes into the item queries as it stands, so only a name the
// catalogue knows as a table of the database gets that far.

TableState CheckItemTable(const ado::ConnectionPtr& cn, const std::string& table,
                          int32_t item_class) {
    const std::vector<std::string> needed = validate::AccountColumns(item_class);
    auto rs = OpenReadOnly(validate::ItemTableSql(table, item_class), cn);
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

        cn = m_DataSource->UnCommittedConnection();
        auto rs = ado::NewRecordset();
        rs->CursorLocation = ado::adUseClient;
        rs->LockType = ado::adLockReadOnly;
        rs->Open(validate::PeriodChangeBatch(day), cn);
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
            auto classes = cn->Execute(validate::ItemClassesSql(ItemClassList(cn)));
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
    return validate::AccountCheckSql(sTable, lItemClassID, lCheckType);
}

}  // namespace arp
