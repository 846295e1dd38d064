// clsPublic: the default account of a contact item for a bill type, the current financial date
// of a side, and the check-information text files.
#include <string>

#include "billsvc/check_info_file.h"
#include "billsvc/lookup_sql.h"
#include "common/c_data_source.h"
#include "common/globals.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/object_context.h"
#include "server/cls_public.h"

namespace arp {
namespace {

// The rows of a query on the call's connection, read through a client-side static cursor.
ado::RecordsetPtr OpenStatic(const std::string& sql, const ado::ConnectionPtr& cn) {
    auto rs = ado::NewRecordset();
    // Location and type are set before Open, since ADO fixes them once the recordset is open; the
    // unspecified arguments then leave them in force.
    rs->CursorLocation = ado::adUseClient;
    rs->CursorType = ado::adOpenStatic;
    rs->Open(sql, cn, ado::adOpenUnspecified, ado::adLockUnspecified);
    return rs;
}

// Callers test this before reading a value, as an empty set has no current row.
bool HasNoRow(const ado::Recordset& rs) { return rs.BOF() && rs.EOF_(); }

// The side's current year or period: the leading number of the stored setting, rounded.
int32_t CurrentSetting(const CDataSourcePtr& ds, const char* key) {
    return Variant(RoundHalfEven(LeadingNumber(Globals::GetSystemProfile(ds, key, "ARP"))))
        .ToLong();
}

ado::RecordsetPtr CallGetData(const ObjectPtr& instance, const std::string& sDsn,
                              const std::string& sql) {
    std::vector<Variant> args{Variant(sDsn), Variant(sql)};
    return Invoke(*instance, "GetData", args).As<ado::Recordset>();
}

}  // namespace

// Picks the account column by bill type and, for some types, by item class: 1000005 gives
// "FARAccountID" for class 1 or 8 and "FOtherArAcctID" for class 3. The empty string tells
// GetDefaultAcctID to skip the item's own account.
std::string clsPublic::GetAcctFieldName(int32_t ClassTypeID, int32_t ItemClassID) {
    switch (ClassTypeID) {
        case 1000000:
        case 1000002:
        case 1000500:
        case 1000501:
            return "FARAccountID";
        case 1000003:
        case 1000004:
        case 1000502:
        case 1000503:
            return "FApAccountID";
        case 1000005:
        case 1000015:
            return ItemClassID == 1 || ItemClassID == 8 ? "FARAccountID" : "FOtherArAcctID";
        case 1000021:
        case 1000510:
            return "FOtherArAcctID";
        case 1000016:
        case 1000017:
            return ItemClassID == 1 || ItemClassID == 8 ? "FApAccountID" : "FOtherApAcctID";
        case 1000022:
        case 1000511:
            return "FOtherApAcctID";
        case 1000014:
        case 1000520:
            // Only class 1 gets the shared column here, and only class 8 in the group below; class
            // 8 with 1000014 gives "FPreArAcctID".
            return ItemClassID == 1 ? "FpreAcctID" : "FPreArAcctID";
        case 1000018:
        case 1000521:
            return ItemClassID == 8 ? "FpreAcctID" : "FPreApAcctID";
        default:
            return "";
    }
}

// Looks for the account in two stages: the item's row in its class's table, then the bill type's
// own account. An answer of 0 covers both "none found" and any failure, so callers cannot tell
// them apart.
int32_t clsPublic::GetDefaultAcctID(const std::string& sDsn, int32_t ItemClassID, int32_t ItemID,
                                    int32_t ClassTypeID) {
    // Declared outside the try so that the handler can still close it.
    ado::ConnectionPtr cn;
    try {
        InitDataSource(sDsn);
        cn = m_DataSource->UnCommittedConnection();
        int32_t answer = 0;

        std::string column = GetAcctFieldName(ClassTypeID, ItemClassID);
        if (!column.empty()) {
            auto rs = OpenStatic(billsvc::ItemClassTableSql(ItemClassID), cn);
            // An unknown item class ends the search with 0, as does a missing item below. The bill
            // type's account is tried only when the column or table name is empty or the account
            // found is 0.
            if (HasNoRow(*rs)) {
                cn->Close();
                return 0;
            }
            std::string table = rs->Value("FSqlTableName").ToString();
            if (!table.empty()) {
                auto item = OpenStatic(billsvc::ItemAccountSql(column, table, ItemID), cn);
                if (HasNoRow(*item)) {
                    cn->Close();
                    return 0;
                }
                // Read by position because the column's name varies with the bill type.
                answer = item->Value(0).ToLong();
            }
        }

        if (answer == 0) {
            auto rs = OpenStatic(billsvc::BillTypeAccountSql(ClassTypeID), cn);
            answer = HasNoRow(*rs) ? 0 : rs->Value("FAccountID").ToLong();
        }

        cn->Close();
        return answer;
    } catch (const std::exception&) {
        // Null when the failure came before the connection was obtained. Close may throw as well,
        // and the inner try keeps that from replacing the answer 0.
        if (cn) {
            try {
                cn->Close();
            } catch (const std::exception&) {
            }
        }
        return 0;
    }
}

// Answers the database server's current date and time when today falls in the side's current
// period, otherwise that period's end date. The period comes from the system profile, its dates
// from t_perioddate. On failure it votes to abort and returns Date::Today(), which looks like any
// other answer.
Date clsPublic::GetCurFincDate(const std::string& sDsn, bool bArp) {
    try {
        InitDataSource(sDsn);
        // bArp chooses the side for both settings, so year and period have to be read with the
        // same flag.
        int32_t year = CurrentSetting(m_DataSource, bArp ? "FARCurYear" : "FAPCurYear");
        int32_t period = CurrentSetting(m_DataSource, bArp ? "FARCurPeriod" : "FAPCurPeriod");

        ObjectContext& context = RequireObjectContext();
        ObjectPtr second = context.CreateInstance(kProgId);
        // Style 111 converts to yyyy/mm/dd text and so drops the time of day. Without it, 15:00 on
        // a period's last day would lie past an end date stored as midnight.
        auto today =
            CallGetData(second, sDsn,
                        "select getdate() as FCurDate, * from t_perioddate where fstartdate <= "
                        "convert(datetime,convert(varchar(30),getdate(),111)) and fenddate "
                        ">=convert(datetime,convert(varchar(30),getdate(),111))");

        Date answer;
        // The empty test comes first so that no field is read without a row. Year and period must
        // both match: period 3 of another year is not the current one.
        if (!HasNoRow(*today) && today->Value("FYear").ToLong() == year &&
            today->Value("FPeriod").ToLong() == period) {
            answer = today->Value("FCurDate").ToDate();
        } else {
            // Today lies outside the side's current period: the books stand at its last day.
            auto current =
                CallGetData(second, sDsn,
                            "select * from t_perioddate where fyear = " + std::to_string(year) +
                                " and fperiod = " + std::to_string(period));
            // The error goes no further than the handler below, so a period missing from the
            // calendar also ends in an abort vote and today's date.
            if (HasNoRow(*current))
                Raise(kErrInvalidCall, kProgId,
                      "The calendar has no period " + std::to_string(period) + " of " +
                          std::to_string(year));
            answer = current->Value("FEndDate").ToDate();
        }
        today.reset();
        second.reset();
        context.SetComplete();
        return answer;
    } catch (const std::exception&) {
        // RequireObjectContext may be what failed, so the context is fetched as a pointer and
        // tested before the vote.
        if (ObjectContext* context = GetObjectContext()) context->SetAbort();
        return Date::Today();
    }
}

// Uses neither the data source nor the object context, so the outcome shows only in the returned
// bool.
bool clsPublic::WriteCheckInfoByVector(const VectorPtr& rs, const std::string& sFileName) {
    return check_info::WriteByVector(rs, sFileName);
}

// Moves the caller's recordset: after a complete write its cursor stands at EOF.
bool clsPublic::WriteCheckInfoByRs(const ado::RecordsetPtr& rs, const std::string& sFileName) {
    return check_info::WriteByRs(rs, sFileName);
}

}  // namespace arp
