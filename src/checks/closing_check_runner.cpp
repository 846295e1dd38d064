// clsInitBalCheck.CheckClosingData: runs the closing check list of one side before its period
// is closed, turns every row an item finds into a finding, and tells the caller whether the
// period may be closed.
#include <string>
#include <vector>

#include "checks/check_query_text.h"
#include "common/c_data_source.h"
#include "common/c_parse.h"
#include "common/globals.h"
#include "platform/ado/recordset.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/object_context.h"
#include "platform/automation/string_utility.h"
#include "platform/automation/yield.h"
#include "common/sql_text.h"
#include "server/cls_init_bal_check.h"

namespace arp {
namespace {

// The text of a result value in a finding. A Null counts as the empty text: an unaudited bill
// of a kind without a label must still show up as a finding rather than fail the whole check,
// or the user would never learn what keeps the period open.
std::string CellText(const ado::Recordset& row, std::string_view column) {
    Variant v = row.Value(column);  // a column the result lacks still fails the run
    return v.IsNull() ? std::string() : v.ToString();
}

// Every occurrence of `what` in `text` replaced by `with`; what is put in is not searched again.
std::string ReplaceAll(const std::string& text, const std::string& what, const std::string& with) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        out.append(text, from, at - from).append(with);
    return out.append(text, from);
}

// The name or the severity of an item's findings, from its flag "|" text form: under flag 0 the
// text itself, otherwise the value of the column the text names in the result's first row.
std::string FlaggedText(const std::string& flagged, const ado::Recordset& result) {
    const StringGlobal& parts = GetStringGlobal();
    const std::string flag = parts.GetPart(flagged, 1, "|");
    const std::string text = parts.GetPart(flagged, 2, "|");
    if (RoundHalfEven(LeadingNumber(Variant(flag))) == 0) return text;
    return CellText(result, TrimBlanks(text));
}

// The message of one finding: the template of the item's "template|columns" text with %j
// filled from the j-th named column of the row, one number after the other, each on the
// message as the previous one left it.
std::string FindingMessage(const std::string& info, const ado::Recordset& row) {
    const StringGlobal& parts = GetStringGlobal();
    std::string message = parts.GetPart(info, 1, "|");
    const std::string columns = TrimBlanks(parts.GetPart(info, 2, "|"));
    if (columns.empty()) return message;
    const std::vector<std::string> names = SplitText(columns, ",");
    for (size_t j = 1; j <= names.size(); ++j)
        message = ReplaceAll(message, "%" + std::to_string(j), CellText(row, names[j - 1]));
    return message;
}

// The year and the period to check: the caller's, or the side's current ones.
struct CheckPeriod {
    int32_t year = 0;
    int32_t period = 0;
};

CheckPeriod PeriodToCheck(const Dictionary& dOption, const CDataSourcePtr& ds, bool bArp) {
    if (dOption.Lookup("BYear"))
        return {checks::IntKey(dOption, "BYear"), checks::IntKey(dOption, "BPeriod")};
    return {checks::ProfileNumber(ds, bArp ? "FARCurYear" : "FAPCurYear", "ARP"),
            checks::ProfileNumber(ds, bArp ? "FARCurPeriod" : "FAPCurPeriod", "ARP")};
}

Variant CallByName(const ObjectPtr& instance, const char* method, std::vector<Variant> args) {
    return Invoke(*instance, method, args);
}

}  // namespace

ado::RecordsetPtr clsInitBalCheck::CreateCheckInfoRs() {
    auto rs = ado::NewRecordset();
    rs->AppendField("FID", ado::adInteger, 0, ado::adFldUnspecified);
    rs->AppendField("FChkItem", ado::adVarWChar, 100, ado::adFldUnspecified);
    rs->AppendField("FChkType", ado::adVarWChar, 300, ado::adFldUnspecified);
    rs->AppendField("FChkInfo", ado::adVarWChar, 300, ado::adFldUnspecified);
    rs->Open();
    return rs;
}

bool clsInitBalCheck::CheckClosingData(const std::string& sDsn, const DictionaryPtr& dOption,
                                       ado::RecordsetPtr& rsReturn, bool& bCanClose) {
    try {
        InitDataSource(sDsn);
        const std::string language = m_DataSource->ParseObject->LanguageID();
        const Dictionary& opt = checks::Options(dOption);
        const bool bArp = opt.Lookup("bArp") ? opt.Item("bArp").ToBool() : true;
        const CheckPeriod checked = PeriodToCheck(opt, m_DataSource, bArp);
        if (checked.year == 0 || checked.period == 0)
            Raise(kErrInvalidCall, kProgId, "no period to check: the side has no current period");

        DictionaryPtr options = NewDictionary();
        options->SetItem("bArp", bArp);
        options->SetItem("bShowAllError",
                         opt.Lookup("bShowAllError") ? opt.Item("bShowAllError").ToBool() : false);
        options->SetItem("bChkUnPeriodVch", false);
        options->SetItem("bChkUnPeriod", true);
        options->SetItem("bChkNOBillVoucher", false);
        options->SetItem("BYear", checked.year);
        options->SetItem("BPeriod", checked.period);

        // The items run through a second instance in the caller's activity, so that their
        // queries join the caller's transaction.
        ObjectPtr second = RequireObjectContext().CreateInstance(kProgId);
        VectorPtr catalogue =
            CallByName(second, "GetCheckItemDict", {Variant(sDsn), Variant(options)}).As<Vector>();

        ado::RecordsetPtr findings = CreateCheckInfoRs();
        const std::string severe = Globals::LoadResString("严重错误", language);
        int32_t counter = 0;
        for (int32_t i = 1; i <= catalogue->Count(); ++i) {
            YieldToMessageQueue();
            DictionaryPtr item = catalogue->Item(i).As<Dictionary>();
            const std::string sql = item->Item("FSql").ToString();
            if (sql.empty()) continue;
            ado::RecordsetPtr result =
                CallByName(second, "GetData", {Variant(sDsn), Variant(sql)}).As<ado::Recordset>();
            if (result->RecordCount() == 0) continue;

            const std::string chk_type = item->Item("FChkType").ToString();
            if (bCanClose && chk_type.find(severe) != std::string::npos) bCanClose = false;
            const std::string name = FlaggedText(item->Item("FChkItem").ToString(), *result);
            const std::string severity = FlaggedText(chk_type, *result);
            const std::string info = item->Item("FChkInfo").ToString();
            for (result->MoveFirst(); !result->EOF_(); result->MoveNext()) {
                ++counter;
                const std::string message = FindingMessage(info, *result);
                findings->AddNew();
                findings->SetValue("FID", counter);
                findings->SetValue("FChkItem", name);
                findings->SetValue("FChkType", severity);
                findings->SetValue("FChkInfo", message);
            }
        }
        if (findings->RecordCount() > 0) findings->MoveFirst();
        if (counter == 0) bCanClose = true;

        rsReturn = findings;
        RequireObjectContext().SetComplete();
        return true;
    } catch (const std::exception&) {
        bCanClose = false;
        rsReturn = nullptr;
        if (ObjectContext* context = GetObjectContext()) context->SetAbort();
        Err().Clear();
        return false;
    }
}

}  // namespace arp
