// The per-call data source: holds the call's parser and opens a new connection on its
// "ConnectString" each time one is asked for. It keeps no connection: each one belongs to the
// caller from the moment it is returned.
//
// It also describes the database product that the caller names ("DBMS Name" and "DBMS Version"
// of the properties string): its capabilities as the connection reports them, the stored
// procedures it declares in t_SupportedProc and its table of data types (t_DataTypeInfo), each
// read once per product and version and kept for the life of the process in a shared property
// group; and it turns a connection's ADO errors into one text.
#pragma once

#include <memory>
#include <string>

#include "common/c_parse.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/object.h"
#include "platform/automation/shared_property.h"

namespace arp {

class CDataSource : public Object {
  public:
    CDataSource() = default;
    // Unloads the thread's resource loader, if one is held; never raises.
    ~CDataSource() override;
    CDataSource(const CDataSource&) = delete;
    CDataSource& operator=(const CDataSource&) = delete;

    std::string_view TypeName() const override { return "CDataSource"; }

    // The parser, shared with the owning object's m_Parse; empty until assigned.
    CParsePtr ParseObject;

    // A new open connection, read committed, client-side cursor, no command time-out.
    ado::ConnectionPtr Connection() const;
    // A new open connection, read uncommitted, client-side cursor, no command time-out.
    ado::ConnectionPtr UnCommittedConnection() const;
    // ParseObject.ConStr: error 5 when "ConnectString" is absent, 91 when there is no parser.
    std::string ConnectString() const;

    // --- capabilities of the database product ----------------------------------------------
    // The cache is named by "DBMS Name" and "DBMS Version" of the properties string: without
    // them the members that read it raise error 5, as DBMSName and IsOracle do without a name.

    // "DBMS Name" of the properties string (not of the cache).
    std::string DBMSName() const;
    // The cached capability; when the cache cannot be filled, the empty text, False or 0.
    std::string DBMSVersion() const;
    bool MultipleResults() const;
    bool LikeEscapeClause() const;
    bool IEF() const;
    int32_t NumericFunctions() const;
    int32_t StringFunctions() const;
    int32_t SystemFunctions() const;
    int32_t DateTimeFunctions() const;
    // Whether t_SupportedProc names the procedure (letter case aside); errors of filling the
    // cache reach the caller.
    bool ProcSupported(std::string_view ProcName) const;
    // DBMSName is exactly "Oracle".
    bool IsOracle() const;

    // Stores each row of t_DataTypeInfo, as a Dictionary of column to value, at the group's
    // position FDataType, then marks the group "Connected". Errors reach the caller.
    void LoadDataTypeInfo(const SharedPropertyGroupPtr& spmGroup) const;
    // The type's SQL name for a precision and scale, from its row of t_DataTypeInfo: the empty
    // text (arguments untouched) when Precision exceeds FMaxPrecision; else nScale is clamped
    // to FMinScale..FMaxScale, ActualType, BindType and ActualSize are set from the row, and a
    // type without FMaxPrecision gets Precision and nScale 0. A type without a row raises 91.
    std::string GetTypeName(int32_t DataType, int32_t& Precision, int32_t& nScale,
                            int32_t& ActualType, int32_t& ActualSize, int32_t& BindType) const;
    // FActualType of the type, after the checks and settings of GetTypeName (0 when Precision
    // exceeds FMaxPrecision).
    int32_t GetActualType(int32_t DataType, int32_t& Precision, int32_t& nScale,
                          int32_t& ActualSize, int32_t& BindType) const;
    int32_t GetBindType(int32_t DataType) const;

    // --- ADO error text ----------------------------------------------------------------------
    // Whether the connection's Errors collection holds an error that counts (as the error
    // checker component judges it). With bRaiseError, such an error is raised: the number of
    // the first one, the text of every entry as description. False when the checker cannot be
    // created.
    bool HasADOError(const ado::ConnectionPtr& connection, bool bRaiseError) const;

  private:
    const CParse& Parser() const;
    // Fills the capabilities group; False (or the error, with bRaiseError) when it failed, and
    // then the group is not marked "Connected".
    bool LoadDataSourceInfo(bool bRaiseError) const;
    // The capability under the name, filling the group first when it is not complete; Empty
    // when filling failed without bRaiseError.
    Variant GetDataSourceInfo(std::string_view name, bool bRaiseError) const;
    // The row of the data type, or nullptr when there is none or the table cannot be read.
    DictionaryPtr GetDataTypeInfo(int32_t DataType) const;
    SharedPropertyGroupPtr OpenGroup(std::string_view kind) const;
};

using CDataSourcePtr = std::shared_ptr<CDataSource>;

}  // namespace arp
