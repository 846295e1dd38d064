// The client-side recordset. Rows live in one store shared by a recordset and its clones; each
// cursor keeps its own filter as a list of candidate rows (those that matched when the filter
// was set, plus rows it added itself) and skips, on every move, the candidates that no longer
// match. A skipped row is dropped from that cursor for good, so a walk that finishes rows one by
// one costs O(1) amortised per move however often it starts again from the first row.
#include "platform/ado/recordset.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/ado/connection.h"
#include "platform/ado/recordset_filter.h"

namespace arp::ado {

namespace {

constexpr const char* kSource = "ADODB.Recordset";

// The value a field of the given type stores when `value` is assigned to it.
Variant Coerce(int32_t type, Variant value) {
    if (value.IsNull() || value.IsEmpty() || value.IsObject()) return value;
    if (IsTextType(type)) return value.IsString() ? value : Variant(value.ToString());
    if (IsDateType(type) || type == adDBTimeStamp) {
        return value.Type() == VarType::Date ? value : Variant(value.ToDate());
    }
    switch (type) {
        case adInteger:
        case adSmallInt:
            return value.Type() == VarType::Long ? value : Variant(value.ToLong());
        case adBoolean:
            return Variant(value.ToBool());
        case adDouble:
        case adSingle:
            return value.IsString() ? Variant(value.ToDouble()) : value;
        case adNumeric:
        case adDecimal:
        case adCurrency:
        case adBigInt:
            return value.IsString() ? Variant(value.ToDecimal()) : value;
        default:
            return value;
    }
}

}  // namespace

bool IsTextType(int32_t type) {
    switch (type) {
        case adBSTR:
        case adChar:
        case adWChar:
        case adVarChar:
        case adLongVarChar:
        case adVarWChar:
        case adLongVarWChar:
            return true;
        default:
            return false;
    }
}

bool IsDateType(int32_t type) { return type == adDate || type == adDBDate; }

struct RowStore {
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, int32_t> by_name;  // lower-cased name -> first field so named
    std::vector<std::vector<Variant>> rows;
    // Rows that recent filters selected; every write of a value must be told to it.
    FilterResults filter_results;

    void AddField(FieldInfo f) {
        by_name.emplace(ToLowerAscii(f.name), static_cast<int32_t>(fields.size()));
        fields.push_back(std::move(f));
    }
    std::optional<int32_t> Find(std::string_view name) const {
        auto it = by_name.find(ToLowerAscii(name));
        if (it == by_name.end()) return std::nullopt;
        return it->second;
    }
};

struct Recordset::Cursor {
    bool open = false;
    ConnectionPtr connection;
    std::string filter_text;
    bool filtered = false;
    CompiledFilter filter;
    // Every live candidate matched at this clock of the store's writes (and the cursor has
    // added no row since): until a column of the filter is written they all still match, none
    // drops out, and there are as many as then.
    std::optional<uint64_t> all_matched_at;
    int32_t matched_count = 0;
    // Filtered view: candidate rows and, per slot, the next slot not yet dropped (path-compressed;
    // one extra slot at the end stands for the end of the view).
    std::vector<size_t> candidates;
    std::vector<size_t> next_live;
    // Position in view slots (row index when unfiltered); bof/eof as the platform reports them.
    size_t pos = 0;
    bool bof = true;
    bool eof = true;

    size_t Size(const RowStore& s) const { return filtered ? candidates.size() : s.rows.size(); }
    size_t RowAt(size_t slot) const { return filtered ? candidates[slot] : slot; }

    bool Matches(const RowStore& s, size_t row) const { return filter.Matches(s.rows[row]); }
    size_t Live(size_t slot) {
        size_t root = slot;
        while (next_live[root] != root) root = next_live[root];
        while (next_live[slot] != root) {
            size_t n = next_live[slot];
            next_live[slot] = root;
            slot = n;
        }
        return root;
    }
    // The first slot at or after `slot` whose row matches now; drops those passed over.
    size_t SeekForward(const RowStore& s, size_t slot) {
        if (!filtered) return std::min(slot, s.rows.size());
        for (slot = Live(slot); slot < candidates.size(); slot = Live(slot)) {
            if (Matches(s, candidates[slot])) return slot;
            next_live[slot] = slot + 1;
        }
        return candidates.size();
    }
    void SetPosition(size_t slot, size_t size) {
        pos = slot;
        eof = slot >= size;
    }
};

Recordset::Recordset()
    : store_(std::make_shared<RowStore>()), cursor_(std::make_unique<Cursor>()) {}
Recordset::~Recordset() = default;

void Recordset::AppendField(std::string name, int32_t type, int32_t defined_size,
                            int32_t attributes) {
    if (cursor_->open)
        Raise(kErrAdoNotAllowed, kSource, "Fields cannot be appended to an open recordset.");
    if (store_->Find(name)) {
        Raise(kErrAdoDuplicateName, kSource,
              "Cannot append: a field named \"" + name + "\" is already in the collection.");
    }
    store_->AddField({std::move(name), type, defined_size, attributes});
}

void Recordset::Open() {
    if (cursor_->open) Raise(kErrAdoNotAllowed, kSource, "The recordset is already open.");
    store_->rows.clear();
    store_->filter_results.Clear();
    cursor_->open = true;
    MoveFirst();
}

void Recordset::Open(std::string_view source, const ConnectionPtr& connection, int32_t cursor_type,
                     int32_t lock_type) {
    if (cursor_->open) Raise(kErrAdoNotAllowed, kSource, "The recordset is already open.");
    if (!connection || connection->State() != adStateOpen) {
        Raise(kErrAdoConnectionUnusable, kSource,
              "The connection cannot be used to perform this operation: it is closed or missing.");
    }
    if (cursor_type != adOpenUnspecified) CursorType = cursor_type;
    if (lock_type != adLockUnspecified) LockType = lock_type;
    RecordsetPtr result = connection->Execute(source);
    // With no result that has columns the recordset stays closed.
    if (!result->cursor_->open) return;
    store_ = std::move(result->store_);
    *cursor_ = Cursor{};
    cursor_->connection = connection;
    cursor_->open = true;
    MoveFirst();
}

void Recordset::Load(std::vector<FieldInfo> fields, std::vector<std::vector<Variant>> rows) {
    // A store that no clone shares is refilled in place.
    auto store = store_.use_count() == 1 ? std::move(store_) : std::make_shared<RowStore>();
    *store = RowStore{};
    for (auto& f : fields) store->AddField(std::move(f));
    for (auto& r : rows) r.resize(store->fields.size(), Variant::Null());
    store->rows = std::move(rows);
    store_ = std::move(store);
    auto connection = std::move(cursor_->connection);
    *cursor_ = Cursor{};
    cursor_->connection = std::move(connection);
    cursor_->open = true;
    MoveFirst();
}

void Recordset::Close() {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    *cursor_ = Cursor{};
    // The fields stay for a later Open; the rows go (clones keep their own reference to them).
    auto store = std::make_shared<RowStore>();
    for (const auto& f : store_->fields) store->AddField(f);
    store_ = std::move(store);
}

int32_t Recordset::State() const { return cursor_->open ? adStateOpen : adStateClosed; }

void Recordset::Disconnect() { cursor_->connection.reset(); }

const ConnectionPtr& Recordset::ActiveConnection() const { return cursor_->connection; }

void Recordset::SetActiveConnection(ConnectionPtr connection) {
    cursor_->connection = std::move(connection);
}

int32_t Recordset::FieldCount() const { return static_cast<int32_t>(store_->fields.size()); }

const FieldInfo& Recordset::Field(int32_t index) const {
    if (index < 0 || index >= FieldCount()) {
        Raise(kErrAdoNotFound, kSource,
              DefaultDescription(kErrAdoNotFound) + " (field " + std::to_string(index) + ")");
    }
    return store_->fields[index];
}

int32_t Recordset::FieldIndex(std::string_view name) const {
    auto index = store_->Find(name);
    if (!index) {
        Raise(kErrAdoNotFound, kSource,
              DefaultDescription(kErrAdoNotFound) + " (field \"" + std::string(name) + "\")");
    }
    return *index;
}

bool Recordset::HasField(std::string_view name) const { return store_->Find(name).has_value(); }

Variant Recordset::Value(std::string_view name) const { return Value(FieldIndex(name)); }

Variant Recordset::Value(int32_t index) const {
    Field(index);
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    if (cursor_->bof || cursor_->eof) Raise(kErrAdoBofEof, kSource);
    return store_->rows[cursor_->RowAt(cursor_->pos)][index];
}

const std::vector<Variant>& Recordset::CurrentRow() const {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    if (cursor_->bof || cursor_->eof) Raise(kErrAdoBofEof, kSource);
    return store_->rows[cursor_->RowAt(cursor_->pos)];
}

void Recordset::SetValue(std::string_view name, Variant value) {
    SetValue(FieldIndex(name), std::move(value));
}

void Recordset::SetValue(int32_t index, Variant value) {
    const FieldInfo& f = Field(index);
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    if (cursor_->bof || cursor_->eof) Raise(kErrAdoBofEof, kSource);
    store_->rows[cursor_->RowAt(cursor_->pos)][index] = Coerce(f.type, std::move(value));
    store_->filter_results.Written(index);
}

void Recordset::AddNew() {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    store_->rows.emplace_back(store_->fields.size(), Variant::Null());
    size_t row = store_->rows.size() - 1;
    Cursor& c = *cursor_;
    if (c.filtered) {
        // The end slot becomes the new row's slot; pointers to it now reach a live slot.
        c.candidates.push_back(row);
        c.next_live.push_back(c.candidates.size());
    }
    c.pos = c.filtered ? c.candidates.size() - 1 : row;
    c.bof = c.eof = false;
    c.all_matched_at.reset();
}

void Recordset::MoveFirst() {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    Cursor& c = *cursor_;
    size_t slot = c.SeekForward(*store_, 0);
    size_t size = c.Size(*store_);
    c.SetPosition(slot, size);
    c.bof = slot >= size;  // no row shown: both BOF and EOF
}

void Recordset::MoveNext() {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    Cursor& c = *cursor_;
    if (c.eof) Raise(kErrAdoBofEof, kSource);
    size_t from = c.bof ? 0 : c.pos + 1;
    size_t slot = c.SeekForward(*store_, from);
    c.SetPosition(slot, c.Size(*store_));
    c.bof = false;
}

void Recordset::MoveLast() {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    Cursor& c = *cursor_;
    size_t size = c.Size(*store_);
    for (size_t slot = size; slot-- > 0;) {
        if (!c.filtered) {
            c.SetPosition(slot, size);
            c.bof = false;
            return;
        }
        if (c.Live(slot) == slot && c.Matches(*store_, c.candidates[slot])) {
            c.SetPosition(slot, size);
            c.bof = false;
            return;
        }
    }
    c.SetPosition(size, size);
    c.bof = true;
}

bool Recordset::BOF() const {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    return cursor_->bof;
}

bool Recordset::EOF_() const {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    return cursor_->eof;
}

int32_t Recordset::RecordCount() const {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    Cursor& c = *cursor_;
    if (!c.filtered) return static_cast<int32_t>(store_->rows.size());
    // Right after the filter was set, or a count that looked at every row, and no write to its
    // columns since: every candidate still matches, and none need be looked at.
    const FilterResults& results = store_->filter_results;
    int32_t n = 0;
    if (c.all_matched_at && !results.WrittenSince(c.filter.Columns(), *c.all_matched_at)) {
        return c.matched_count;
    }
    // Rows that stopped matching drop out here as on a move; the current row stays shown until
    // the cursor leaves it (and is not looked at, so whether it matches stays unknown).
    bool has_current = !c.bof && !c.eof;
    bool all_matched = !has_current;
    for (size_t slot = c.Live(0); slot < c.candidates.size(); slot = c.Live(slot + 1)) {
        if ((has_current && slot == c.pos) || c.Matches(*store_, c.candidates[slot])) {
            ++n;
        } else {
            c.next_live[slot] = slot + 1;
        }
    }
    if (all_matched) {
        c.all_matched_at = results.Clock();
        c.matched_count = n;
    } else {
        c.all_matched_at.reset();
    }
    return n;
}

int32_t Recordset::AbsolutePosition() const {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    Cursor& c = *cursor_;
    if (c.bof || c.eof) return 0;
    if (!c.filtered) return static_cast<int32_t>(c.pos) + 1;
    int32_t n = 1;
    for (size_t slot = c.Live(0); slot < c.pos; slot = c.Live(slot + 1)) ++n;
    return n;
}

void Recordset::SetFilter(std::string_view criteria) {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    RowStore& s = *store_;
    CompiledFilter filter =
        CompiledFilter::Parse(criteria, [&s](std::string_view name) { return s.Find(name); });
    Cursor& c = *cursor_;
    c.filter_text = std::string(criteria);
    c.filter = std::move(filter);
    c.filtered = !c.filter.Empty();
    c.candidates.clear();
    c.next_live.clear();
    if (c.filtered) {
        c.candidates = s.filter_results.Select(c.filter, s.rows);
        c.next_live.resize(c.candidates.size() + 1);
        for (size_t i = 0; i < c.next_live.size(); ++i) c.next_live[i] = i;
        c.all_matched_at = s.filter_results.Clock();
        c.matched_count = static_cast<int32_t>(c.candidates.size());
    }
    MoveFirst();
}

const std::string& Recordset::Filter() const { return cursor_->filter_text; }

std::shared_ptr<Recordset> Recordset::Clone(int32_t /*lock_type*/) const {
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    auto clone = std::make_shared<Recordset>();
    clone->CursorLocation = CursorLocation;
    clone->CursorType = CursorType;
    clone->LockType = LockType;
    clone->store_ = store_;
    clone->cursor_->open = true;
    clone->cursor_->connection = cursor_->connection;
    clone->SetFilter(cursor_->filter_text);
    return clone;
}

}  // namespace arp::ado
