// What the data source knows of the database product behind it, cached per product and version
// in two shared property groups, and the text of a connection's ADO errors.
//
// A group is complete only once its property "Connected" is True, and that is its filler's last
// write: a reader that finds it True finds every other property written. Filling runs under a
// lock of the group's own, so that threads which all find a group incomplete wait for one load
// instead of each running their own; a load that fails leaves the group incomplete, and the
// next request loads again.
#include <map>
#include <mutex>
#include <optional>

#include "common/c_data_source.h"
#include "common/globals.h"
#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "platform/components/check_ado_error.h"

namespace arp {

namespace {

constexpr const char* kSource = "CDataSource";
constexpr const char* kCapabilitiesGroup = "DataSource";
constexpr const char* kDataTypesGroup = "DataTypeInfo";
constexpr const char* kConnected = "Connected";

// The lock under which one group is filled.
std::mutex& LoadLock(const std::string& group_name) {
    static std::mutex table_mutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard guard(table_mutex);
    auto& lock = locks[ToLowerAscii(group_name)];
    if (!lock) lock = std::make_unique<std::mutex>();
    return *lock;
}

Variant Get(SharedPropertyGroup& group, std::string_view name) {
    bool exists = false;
    return group.CreateProperty(name, exists)->Value();
}

void Put(SharedPropertyGroup& group, std::string_view name, Variant value) {
    bool exists = false;
    group.CreateProperty(name, exists)->SetValue(std::move(value));
}

bool IsComplete(SharedPropertyGroup& group) {
    Variant connected = Get(group, kConnected);
    return connected.Type() == VarType::Boolean && connected.GetBool();
}

// Runs fill once for an incomplete group: threads that find it incomplete together wait for the
// first one's fill and then see the group complete. False when the fill reported failure.
template <class Fill>
bool FillOnce(SharedPropertyGroup& group, const std::string& group_name, Fill fill) {
    if (IsComplete(group)) return true;
    std::lock_guard guard(LoadLock(group_name));
    if (IsComplete(group)) return true;
    return fill();
}

bool IsNullOrEmpty(const Variant& v) {
    return v.IsNull() || v.IsEmpty() || (v.IsString() && v.GetString().empty());
}

// The capabilities as they are stored: the connection's property, in the form the readers
// convert from.
struct Capability {
    const char* stored;
    const char* ado_name;
    Variant (*form)(const Variant&);
};

Variant AsIs(const Variant& v) { return v; }
Variant TextOrEmpty(const Variant& v) { return IsNullOrEmpty(v) ? Variant("") : v; }
Variant ValueOrFalse(const Variant& v) { return IsNullOrEmpty(v) ? Variant(false) : v; }
Variant YesFlag(const Variant& v) {
    return Variant((IsNullOrEmpty(v) ? std::string("N") : v.ToString()) == "Y");
}

const Capability kCapabilities[] = {
    {"DBMSName", "DBMS Name", TextOrEmpty},
    {"DBMSVersion", "DBMS Version", TextOrEmpty},
    {"MultipleResults", "Multiple Results", ValueOrFalse},
    {"LikeEscapeClause", "Like Escape Clause", YesFlag},
    {"IEF", "Integrity Enhancement Facility", ValueOrFalse},
    {"NumericFunctions", "Numeric Functions", AsIs},
    {"StringFunctions", "String Functions", AsIs},
    {"SystemFunctions", "System Functions", AsIs},
    {"DateTimeFunctions", "Time/Date Functions", AsIs},
};

// The row of t_DataTypeInfo that the type-name members read.
struct TypeRow {
    Variant type_name, max_precision, min_scale, max_scale, actual_type, bind_type, actual_size;
};

// False when the precision is above the type's maximum; otherwise the scale is brought into
// the type's range.
bool FitToType(const TypeRow& row, int32_t Precision, int32_t& nScale) {
    if (!row.max_precision.IsNull() && Precision > row.max_precision.ToLong()) return false;
    if (!row.max_scale.IsNull() && nScale > row.max_scale.ToLong()) nScale = row.max_scale.ToLong();
    if (!row.min_scale.IsNull() && nScale < row.min_scale.ToLong()) nScale = row.min_scale.ToLong();
    return true;
}

void SetBinding(const TypeRow& row, int32_t Precision, int32_t& ActualSize, int32_t& BindType) {
    BindType = row.bind_type.ToLong();
    ActualSize = row.actual_size.IsNull() ? Precision : row.actual_size.ToLong();
}

// The cache is per product and version as the caller names them, not per database.
std::string GroupName(const CParse& parse, std::string_view kind) {
    return parse.ConDBMSName() + parse.ConDBMSVersion() + std::string(kind);
}

}  // namespace

SharedPropertyGroupPtr CDataSource::OpenGroup(std::string_view kind) const {
    std::string name = GroupName(Parser(), kind);
    auto manager = CreateObjectAs<SharedPropertyGroupManager>(kSharedPropertyGroupManagerProgId);
    int32_t lock_mode = LockSetGet;
    int32_t release_mode = Process;
    bool exists = false;
    return manager->CreatePropertyGroup(name, lock_mode, release_mode, exists);
}

// --- capabilities ---------------------------------------------------------------------------

bool CDataSource::LoadDataSourceInfo(bool bRaiseError) const {
    auto cn = ado::NewConnection();
    try {
        cn->Open(Parser().ConStr(), "", "");
        auto group = OpenGroup(kCapabilitiesGroup);
        // The connection reads its properties as it opens, so they need no refresh here. A
        // capability it cannot report is left out; the readers then answer their empty value.
        for (const Capability& c : kCapabilities) {
            try {
                Put(*group, c.stored, c.form(cn->Property(c.ado_name)));
            } catch (const Error&) {
            }
        }
        auto procs = NewDictionary();
        auto rs = cn->Execute("SELECT FProcName FROM t_SupportedProc");
        for (; !rs->EOF_(); rs->MoveNext()) procs->SetItem(rs->Value(0).ToString(), true);
        Put(*group, "SupportedProc", procs);
        Put(*group, "ConnectString", Parser().ConStr());
        Put(*group, kConnected, true);
        cn->Close();
        return true;
    } catch (const Error&) {
        if (cn->State() == ado::adStateOpen) cn->Close();
        if (bRaiseError) throw;
        return false;
    }
}

Variant CDataSource::GetDataSourceInfo(std::string_view name, bool bRaiseError) const {
    auto group = OpenGroup(kCapabilitiesGroup);
    if (!FillOnce(*group, GroupName(Parser(), kCapabilitiesGroup),
                  [&] { return LoadDataSourceInfo(bRaiseError); }))
        return Variant();
    return Get(*group, name);
}

std::string CDataSource::DBMSName() const { return Parser().ConDBMSName(); }

std::string CDataSource::DBMSVersion() const {
    return GetDataSourceInfo("DBMSVersion", false).ToString();
}

bool CDataSource::MultipleResults() const {
    return GetDataSourceInfo("MultipleResults", false).ToBool();
}

bool CDataSource::LikeEscapeClause() const {
    return GetDataSourceInfo("LikeEscapeClause", false).ToBool();
}

bool CDataSource::IEF() const { return GetDataSourceInfo("IEF", false).ToBool(); }

int32_t CDataSource::NumericFunctions() const {
    return GetDataSourceInfo("NumericFunctions", false).ToLong();
}

int32_t CDataSource::StringFunctions() const {
    return GetDataSourceInfo("StringFunctions", false).ToLong();
}

int32_t CDataSource::SystemFunctions() const {
    return GetDataSourceInfo("SystemFunctions", false).ToLong();
}

int32_t CDataSource::DateTimeFunctions() const {
    return GetDataSourceInfo("DateTimeFunctions", false).ToLong();
}

bool CDataSource::ProcSupported(std::string_view ProcName) const {
    return GetDataSourceInfo("SupportedProc", true).As<Dictionary>()->Lookup(ProcName);
}

bool CDataSource::IsOracle() const { return DBMSName() == "Oracle"; }

// --- data types -----------------------------------------------------------------------------

void CDataSource::LoadDataTypeInfo(const SharedPropertyGroupPtr& spmGroup) const {
    if (!spmGroup) Raise(kErrObjectNotSet, kSource);
    auto cn = ado::NewConnection();
    cn->Open(Parser().ConStr(), "", "");
    auto rs = ado::NewRecordset();
    rs->CursorLocation = ado::adUseClient;
    rs->Open("select * from t_DataTypeInfo", cn);
    for (; !rs->EOF_(); rs->MoveNext()) {
        bool exists = false;
        spmGroup->CreatePropertyByPosition(rs->Value("FDataType").ToLong(), exists)
            ->SetValue(Globals::RsRowToDict(rs));
    }
    Put(*spmGroup, kConnected, true);
}

DictionaryPtr CDataSource::GetDataTypeInfo(int32_t DataType) const {
    try {
        auto group = OpenGroup(kDataTypesGroup);
        FillOnce(*group, GroupName(Parser(), kDataTypesGroup), [&] {
            LoadDataTypeInfo(group);
            return true;
        });
        return group->PropertyByPosition(DataType)->Value().As<Dictionary>();
    } catch (const Error&) {
        return nullptr;
    }
}

namespace {

TypeRow ReadTypeRow(const DictionaryPtr& info, int32_t DataType) {
    if (!info)
        Raise(kErrObjectNotSet, kSource,
              "Data type " + std::to_string(DataType) + " has no description in t_DataTypeInfo.");
    return {info->Item("FTypeName"),  info->Item("FMaxPrecision"), info->Item("FMinScale"),
            info->Item("FMaxScale"),  info->Item("FActualType"),   info->Item("FBindType"),
            info->Item("FActualSize")};
}

}  // namespace

std::string CDataSource::GetTypeName(int32_t DataType, int32_t& Precision, int32_t& nScale,
                                     int32_t& ActualType, int32_t& ActualSize,
                                     int32_t& BindType) const {
    TypeRow row = ReadTypeRow(GetDataTypeInfo(DataType), DataType);
    int32_t scale = nScale;
    if (!FitToType(row, Precision, scale)) return "";
    nScale = scale;
    std::string type_name = row.type_name.ToString();
    std::string name;
    if (row.max_precision.IsNull()) {
        name = type_name;
        Precision = 0;
        nScale = 0;
    } else {
        std::string size = std::to_string(Precision);
        if (!row.max_scale.IsNull()) size += "," + std::to_string(nScale);
        size_t open = type_name.find('(');
        if (open == std::string::npos) {
            name = type_name + "(" + size + ")";
        } else {
            // A template such as "timestamp() with time zone" keeps what follows its brackets.
            size_t close = type_name.find(')');
            std::string rest = close == std::string::npos ? type_name.substr(open + 1)
                                                          : type_name.substr(close + 1);
            name = type_name.substr(0, open + 1) + size + ")" + rest;
        }
    }
    ActualType = row.actual_type.ToLong();
    SetBinding(row, Precision, ActualSize, BindType);
    return name;
}

int32_t CDataSource::GetActualType(int32_t DataType, int32_t& Precision, int32_t& nScale,
                                   int32_t& ActualSize, int32_t& BindType) const {
    TypeRow row = ReadTypeRow(GetDataTypeInfo(DataType), DataType);
    int32_t scale = nScale;
    if (!FitToType(row, Precision, scale)) return 0;
    nScale = scale;
    SetBinding(row, Precision, ActualSize, BindType);
    return row.actual_type.ToLong();
}

int32_t CDataSource::GetBindType(int32_t DataType) const {
    return ReadTypeRow(GetDataTypeInfo(DataType), DataType).bind_type.ToLong();
}

// --- ADO error text -------------------------------------------------------------------------

bool CDataSource::HasADOError(const ado::ConnectionPtr& connection, bool bRaiseError) const {
    if (!connection) Raise(kErrObjectNotSet, kSource);
    const std::vector<ado::AdoError>& errors = connection->Errors();
    if (errors.empty()) return false;
    std::shared_ptr<components::CheckADOError> checker;
    try {
        checker = CreateObjectAs<components::CheckADOError>(components::kCheckADOErrorProgId);
    } catch (const Error&) {
        return false;
    }
    std::string text;
    std::optional<int32_t> number;
    for (const ado::AdoError& e : errors) {
        text += "Number:" + std::to_string(e.Number) + "\r\n";
        text += "Source:" + e.Source + "\r\n";
        text += "Description:" + e.Description + "\r\n";
        text += "NativeError:" + std::to_string(e.NativeError) + "\r\n";
        text += "SQLState:" + e.SQLState + "\r\n";
        if (!number && checker->IsError(e)) number = e.Number;
    }
    if (number && bRaiseError) {
        // An error number 0 cannot be raised: the platform raises "invalid procedure call"
        // instead, so that the failure is never taken for success.
        Raise(*number != 0 ? *number : kErrInvalidCall, "", text);
    }
    return number.has_value();
}

}  // namespace arp
