// The client-side, static recordset: rows read from the database in one pass or built in
// memory, kept disconnected, filtered and cloned. Clones share the rows; each cursor has its
// own filter and position, and a write through one is seen through every other at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/disp_type.h"
#include "platform/automation/variant.h"

namespace arp::ado {

// ADO data type codes.
enum DataType : int32_t {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adBigInt = 20,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
};

enum CursorLocationEnum : int32_t { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum : int32_t { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenStatic = 3 };
enum LockTypeEnum : int32_t { adLockUnspecified = -1, adLockReadOnly = 1, adLockOptimistic = 3 };
enum FieldAttributeEnum : int32_t { adFldUnspecified = -1 };
enum ObjectStateEnum : int32_t { adStateClosed = 0, adStateOpen = 1 };

// ADO error numbers of the recordset beyond those of the automation core.

// Whether a type code is one of the text types (adBSTR, adChar, adWChar, adVarChar,
// adLongVarChar, adVarWChar, adLongVarWChar) or of the date types (adDate, adDBDate).
bool IsTextType(int32_t type);
bool IsDateType(int32_t type);

class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

struct FieldInfo {
    std::string name;
    int32_t type = adVarWChar;
    int32_t defined_size = 0;
    int32_t attributes = adFldUnspecified;
};

// The rows and columns that a recordset and its clones share.
struct RowStore;

class Recordset : public Object {
  public:
    Recordset();
    ~Recordset() override;
    std::string_view TypeName() const override { return "Recordset"; }

    // --- set-up -------------------------------------------------------------------------------
    int32_t CursorLocation = adUseClient;
    int32_t CursorType = adOpenStatic;
    int32_t LockType = adLockOptimistic;

    // Fields.Append before Open: an in-memory recordset.
    void AppendField(std::string name, int32_t type, int32_t defined_size = 0,
                     int32_t attributes = adFldUnspecified);
    // Open with no source: the appended fields, no rows.
    void Open();
    // Open on a connection: runs the text and reads its first result with columns.
    void Open(std::string_view source, const ConnectionPtr& connection,
              int32_t cursor_type = adOpenUnspecified, int32_t lock_type = adLockUnspecified);
    // Fills an open-less recordset from columns and rows already read (used by the data layer).
    void Load(std::vector<FieldInfo> fields, std::vector<std::vector<Variant>> rows);
    void Close();
    int32_t State() const;
    // Setting the active connection to nothing disconnects; the rows stay.
    void Disconnect();
    // The connection the recordset was opened on; nullptr when built in memory or disconnected.
    const ConnectionPtr& ActiveConnection() const;
    void SetActiveConnection(ConnectionPtr connection);

    // --- fields -------------------------------------------------------------------------------
    int32_t FieldCount() const;
    const FieldInfo& Field(int32_t index) const;  // 0 to FieldCount - 1
    // Index of a field by name without regard to case; error 3265 when there is none.
    int32_t FieldIndex(std::string_view name) const;
    bool HasField(std::string_view name) const;
    // Value of the current row; error 3021 when there is no current row.
    Variant Value(std::string_view name) const;
    Variant Value(int32_t index) const;
    // Every value of the current row, by field index, for code that reads many of them; the
    // errors of Value when there is no current row. Good until the rows next change.
    const std::vector<Variant>& CurrentRow() const;
    // Writes one field of the current row at once, converted to the field's type as the
    // platform does (text types take the text of a value, adInteger a whole number, date types
    // a date, adBoolean a Boolean, numeric types a number); Null stays Null.
    void SetValue(std::string_view name, Variant value);
    void SetValue(int32_t index, Variant value);
    // Update(field, value): the same as SetValue on a client-side recordset.
    void Update(std::string_view name, Variant value) { SetValue(name, std::move(value)); }
    void Update() {}

    // --- rows ---------------------------------------------------------------------------------
    // Appends an empty row and makes it current.
    void AddNew();
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    bool BOF() const;
    bool EOF_() const;  // EOF is a macro in <cstdio>
    // Rows shown (all, or those matching the filter).
    int32_t RecordCount() const;
    // 1-based position of the current row among the rows shown; 0 when none.
    int32_t AbsolutePosition() const;

    // Criteria: "" for all rows, or terms "column op value" joined by " and "; op one of
    // = <> < > <= >=; value a number, a quoted text (quotes doubled) or a quoted date.
    // Shows the matching rows and makes the first current. Error 3001 for any other text.
    void SetFilter(std::string_view criteria);
    const std::string& Filter() const;

    // A second cursor over the same rows, with its own position; it starts with this cursor's
    // filter applied anew, at its first row.
    std::shared_ptr<Recordset> Clone(int32_t lock_type = adLockUnspecified) const;

  private:
    struct Cursor;
    std::shared_ptr<RowStore> store_;
    std::unique_ptr<Cursor> cursor_;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

inline RecordsetPtr NewRecordset() { return std::make_shared<Recordset>(); }

}  // namespace arp::ado

// Dispatch tables show recordset parameters and results as Recordset.
template <>
struct arp::DispTypeOf<arp::ado::Recordset> {
    static constexpr DispType kType = DispType::Recordset;
};
