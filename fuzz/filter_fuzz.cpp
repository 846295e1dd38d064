// The recordset's Filter, as the settlement sets it on the caller's bills: any criteria text
// either shows a subset of the rows or is refused with 3001, and every cursor over the filtered
// rows agrees with the count it gives. Only the recordset's public members are used, so the
// target holds whatever the filter's implementation becomes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/ado/recordset.h"
#include "platform/automation/date.h"
#include "platform/automation/decimal.h"

namespace ado = arp::ado;
using arp::fuzz::Require;
using arp::fuzz::RequireDocumented;

namespace {

// Bills as the settlement receives them: a column of each type a filter compares, some Null.
ado::RecordsetPtr Bills() {
    auto rs = ado::NewRecordset();
    rs->AppendField("FID", ado::adInteger);
    rs->AppendField("FRemark", ado::adInteger);
    rs->AppendField("FAmountFor", ado::adDouble);
    rs->AppendField("FRemainAmount", ado::adNumeric);
    rs->AppendField("FCustomer", ado::adVarWChar, 80);
    rs->AppendField("FDate", ado::adDate);
    rs->AppendField("FChecked", ado::adBoolean);
    rs->AppendField("客户", ado::adVarWChar, 80);
    rs->Open();
    struct Row {
        double amount;
        const char* remain;
        const char* customer;
        const char* date;
        bool checked;
    } rows[] = {
        {120.0, "120.00", "C001", "2026-02-03", false},
        {-250.5, "-250.50", "C'002", "2026-02-12 10:30:00", true},
        {0.0, "0", "", "1899-12-30", false},
        {1e-05, "0.00001", "c001", "2026-12-31", true},
        {99999999.99, "99999999.99", "C and D", "2000-02-29", false},
    };
    int32_t id = 1;
    for (const Row& r : rows) {
        rs->AddNew();
        rs->SetValue("FID", id++);
        rs->SetValue("FRemark", 0);
        rs->SetValue("FAmountFor", r.amount);
        rs->SetValue("FRemainAmount", *arp::Decimal::Parse(r.remain));
        rs->SetValue("FCustomer", std::string(r.customer));
        rs->SetValue("FDate", *arp::Date::Parse(r.date));
        rs->SetValue("FChecked", r.checked);
        rs->SetValue("客户", std::string(r.customer));
    }
    // A row of Nulls, which no comparison selects and none may trip over.
    rs->AddNew();
    rs->SetValue("FID", id);
    rs->SetValue("FRemark", 0);
    return rs;
}

// Walks the rows shown from the first; they must be as many as RecordCount says.
int32_t Walk(ado::Recordset& rs, bool settle) {
    int32_t seen = 0;
    if (rs.RecordCount() == 0) return 0;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        ++seen;
        Require(rs.AbsolutePosition() == seen, "the position counts the rows shown");
        rs.Value("FAmountFor");
        // The settlement marks a row done while the filter that showed it is still set.
        if (settle) rs.SetValue("FRemark", 1);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string criteria(reinterpret_cast<const char*>(data), size);
    // Built once: the settlement's marks are taken off again at the end of every input.
    static const ado::RecordsetPtr rs = Bills();
    static const int32_t all = rs->RecordCount();
    try {
        rs->SetFilter(criteria);
    } catch (const arp::Error& e) {
        RequireDocumented(e, {arp::kErrAdoArguments});
        Require(rs->RecordCount() == all, "a refused filter leaves the rows shown as they were");
        return 0;
    }
    const int32_t shown = rs->RecordCount();
    Require(shown >= 0 && shown <= all, "a filter shows a subset of the rows");
    Require(Walk(*rs, false) == shown, "a walk meets the rows counted");

    ado::RecordsetPtr clone = rs->Clone();
    Require(clone->Filter() == rs->Filter(), "a clone starts with the same filter");
    Require(Walk(*clone, false) == shown, "a clone shows the same rows");

    // Marking the rows through one cursor and setting the filter again shows no more rows.
    Walk(*rs, true);
    rs->SetFilter(criteria);
    Require(rs->RecordCount() <= all, "a filter set again shows a subset of the rows");
    Walk(*rs, false);
    Walk(*clone, false);
    rs->SetFilter("");
    Require(rs->RecordCount() == all, "no filter shows every row");
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) rs->SetValue("FRemark", 0);
    return 0;
}
