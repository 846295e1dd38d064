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

namespace arp::ado {

namespace {

constexpr const char* kSource = "ADODB.Recordset";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void RaiseFilter(std::string_view criteria, std::string_view why) {
    Raise(kErrAdoArguments, kSource,
          DefaultDescription(kErrAdoArguments) + " Filter \"" + std::string(criteria) +
              "\": " + std::string(why) + ".");
}

// --- filter criteria ---------------------------------------------------------------------------

enum class Op { kEq, kNe, kLt, kGt, kLe, kGe };

struct Literal {
    enum Kind { kNumber, kText, kBool, kDate } kind = kNumber;
    Decimal number;
    double number_as_double = 0;  // kept to spare the conversion on every row
    std::string text;  // the text as written, for kText and kDate
    bool boolean = false;
};

struct Term {
    int32_t field = 0;
    Op op = Op::kEq;
    Literal value;
};

// A hand-written scanner: the grammar is tiny, and quoted texts may hold " and ", so the criteria
// cannot be cut at that word.
class FilterParser {
  public:
    FilterParser(std::string_view text,
                 const std::function<std::optional<int32_t>(std::string_view)>& field)
        : s_(text), field_(field) {}

    std::vector<Term> Parse() {
        std::vector<Term> terms;
        SkipBlanks();
        if (AtEnd()) return terms;
        for (;;) {
            terms.push_back(ParseTerm());
            SkipBlanks();
            if (AtEnd()) break;
            if (!TakeWord("and")) Fail("expected \"and\" at character " + std::to_string(i_ + 1));
            SkipBlanks();
            if (AtEnd()) Fail("a condition must follow \"and\"");
        }
        return terms;
    }

  private:
    [[noreturn]] void Fail(std::string_view why) { RaiseFilter(s_, why); }
    bool AtEnd() const { return i_ >= s_.size(); }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(s_[i_])) ++i_;
    }
    static bool IsNameChar(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || static_cast<unsigned char>(c) >= 0x80;
    }
    // A keyword, matched without regard to case and only as a whole word.
    bool TakeWord(std::string_view w) {
        if (s_.size() - i_ < w.size() || !EqualsNoCase(s_.substr(i_, w.size()), w)) return false;
        size_t end = i_ + w.size();
        if (end < s_.size() && IsNameChar(s_[end])) return false;
        i_ = end;
        return true;
    }

    Term ParseTerm() {
        Term t;
        std::string name;
        if (s_[i_] == '[') {
            size_t close = s_.find(']', i_ + 1);
            if (close == std::string_view::npos) Fail("unclosed \"[\"");
            name = std::string(s_.substr(i_ + 1, close - i_ - 1));
            i_ = close + 1;
        } else {
            size_t start = i_;
            while (!AtEnd() && IsNameChar(s_[i_])) ++i_;
            name = std::string(s_.substr(start, i_ - start));
        }
        if (name.empty()) Fail("expected a column name at character " + std::to_string(i_ + 1));
        auto index = field_(name);
        if (!index) Fail("no column \"" + name + "\"");
        t.field = *index;
        SkipBlanks();
        t.op = ParseOp();
        SkipBlanks();
        t.value = ParseValue();
        return t;
    }

    Op ParseOp() {
        auto take = [&](std::string_view op) {
            if (s_.substr(i_, op.size()) != op) return false;
            i_ += op.size();
            return true;
        };
        if (take("<>")) return Op::kNe;
        if (take("<=")) return Op::kLe;
        if (take(">=")) return Op::kGe;
        if (take("=")) return Op::kEq;
        if (take("<")) return Op::kLt;
        if (take(">")) return Op::kGt;
        Fail("expected one of = <> < > <= >= at character " + std::to_string(i_ + 1));
    }

    Literal ParseValue() {
        Literal v;
        if (AtEnd()) Fail("a value must follow the operator");
        char c = s_[i_];
        if (c == '\'') {
            v.kind = Literal::kText;
            ++i_;
            for (;;) {
                if (AtEnd()) Fail("unclosed quote");
                if (s_[i_] == '\'') {
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                        v.text += '\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                v.text += s_[i_++];
            }
            return v;
        }
        if (c == '#') {
            size_t close = s_.find('#', i_ + 1);
            if (close == std::string_view::npos) Fail("unclosed \"#\"");
            v.kind = Literal::kDate;
            v.text = std::string(s_.substr(i_ + 1, close - i_ - 1));
            if (!Date::Parse(v.text)) Fail("\"" + v.text + "\" is no date");
            i_ = close + 1;
            return v;
        }
        if (TakeWord("true")) {
            v.kind = Literal::kBool;
            v.boolean = true;
            return v;
        }
        if (TakeWord("false")) {
            v.kind = Literal::kBool;
            return v;
        }
        size_t start = i_;
        if (s_[i_] == '+' || s_[i_] == '-') ++i_;
        while (!AtEnd() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.')) ++i_;
        auto number = Decimal::Parse(s_.substr(start, i_ - start));
        if (!number || (!AtEnd() && IsNameChar(s_[i_]))) {
            Fail("expected a number, a quoted text or a quoted date at character " +
                 std::to_string(start + 1));
        }
        v.number = *number;
        v.number_as_double = number->ToDouble();
        return v;
    }

    std::string_view s_;
    const std::function<std::optional<int32_t>(std::string_view)>& field_;
    size_t i_ = 0;
};

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }
template <class T>
int Three(const T& a, const T& b) {
    auto c = a <=> b;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(lower(a[i]));
        auto y = static_cast<unsigned char>(lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A double against a decimal literal. The literal usually is the text of such a double (up to
// 15 significant digits), so equal texts count as equal values.
int CompareDouble(double d, const Decimal& lit, double l) {
    // Values further apart than the last of 15 digits cannot have the same text.
    if (!std::isfinite(d) || std::fabs(d) >= 1e27 ||
        std::fabs(d - l) > 1e-13 * std::max(std::fabs(d), std::fabs(l))) {
        return Sign(d - l);
    }
    Decimal as_text = Decimal::FromDouble(d);
    if (as_text == lit) return 0;
    if (d != l) return Sign(d - l);
    return Three(as_text, lit);
}

std::optional<int> CompareNumber(const Variant& v, const Decimal& lit, double lit_double) {
    switch (v.Type()) {
        case VarType::Boolean:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Decimal:
            return Three(v.ToDecimal(), lit);
        case VarType::Double:
            return CompareDouble(v.GetDouble(), lit, lit_double);
        case VarType::Date:
            return Sign(v.GetDate().Serial() - lit_double);
        case VarType::String: {
            if (auto d = Decimal::Parse(v.GetString())) return Three(*d, lit);
            return CompareTextNoCase(v.GetString(), lit.ToShortString());
        }
        default:
            return std::nullopt;
    }
}

std::optional<int> CompareDate(const Date& row, std::string_view text) {
    auto lit = Date::Parse(text);
    if (!lit) return std::nullopt;
    // A date written without a time of day means the whole day: the filters built from a date
    // column's values carry the day alone, and must still find rows stored with a time.
    Date r = lit->HasTime() ? row : row.DateOnly();
    return Three(r.Serial(), lit->Serial());
}

// -1, 0, 1 as the row value is below, equal to or above the literal; nullopt when the two do
// not compare (Null, Empty, objects), which no operator matches.
std::optional<int> Compare(const Variant& v, const Literal& lit) {
    if (v.IsEmpty() || v.IsNull() || v.IsObject()) return std::nullopt;
    switch (lit.kind) {
        case Literal::kNumber:
            return CompareNumber(v, lit.number, lit.number_as_double);
        case Literal::kBool:
            // Booleans order as their numbers do (True is -1).
            if (v.Type() == VarType::String) {
                return CompareTextNoCase(v.GetString(), lit.boolean ? "True" : "False");
            }
            return CompareNumber(v, Decimal::FromInt(lit.boolean ? -1 : 0), lit.boolean ? -1.0 : 0.0);
        case Literal::kText:
        case Literal::kDate:
            switch (v.Type()) {
                case VarType::String:
                    if (lit.kind == Literal::kDate) {
                        if (auto d = Date::Parse(v.GetString())) return CompareDate(*d, lit.text);
                    }
                    return CompareTextNoCase(v.GetString(), lit.text);
                case VarType::Date:
                    if (auto c = CompareDate(v.GetDate(), lit.text)) return c;
                    return CompareTextNoCase(v.GetDate().ToString(), lit.text);
                case VarType::Boolean:
                    return CompareTextNoCase(v.ToString(), lit.text);
                default:
                    if (auto d = Decimal::Parse(lit.text)) return CompareNumber(v, *d, d->ToDouble());
                    return CompareTextNoCase(v.ToString(), lit.text);
            }
    }
    return std::nullopt;
}

bool Holds(Op op, int c) {
    switch (op) {
        case Op::kEq:
            return c == 0;
        case Op::kNe:
            return c != 0;
        case Op::kLt:
            return c < 0;
        case Op::kGt:
            return c > 0;
        case Op::kLe:
            return c <= 0;
        case Op::kGe:
            return c >= 0;
    }
    return false;
}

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
    std::vector<Term> terms;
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

    bool Matches(const RowStore& s, size_t row) const {
        for (const Term& t : terms) {
            auto c = Compare(s.rows[row][t.field], t.value);
            if (!c || !Holds(t.op, *c)) return false;
        }
        return true;
    }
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

void Recordset::SetValue(std::string_view name, Variant value) {
    SetValue(FieldIndex(name), std::move(value));
}

void Recordset::SetValue(int32_t index, Variant value) {
    const FieldInfo& f = Field(index);
    if (!cursor_->open) Raise(kErrAdoClosed, kSource);
    if (cursor_->bof || cursor_->eof) Raise(kErrAdoBofEof, kSource);
    store_->rows[cursor_->RowAt(cursor_->pos)][index] = Coerce(f.type, std::move(value));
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
    // Rows that stopped matching drop out here as on a move; the current row stays shown until
    // the cursor leaves it.
    bool has_current = !c.bof && !c.eof;
    int32_t n = 0;
    for (size_t slot = c.Live(0); slot < c.candidates.size(); slot = c.Live(slot + 1)) {
        if ((has_current && slot == c.pos) || c.Matches(*store_, c.candidates[slot])) {
            ++n;
        } else {
            c.next_live[slot] = slot + 1;
        }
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
    const RowStore& s = *store_;
    std::function<std::optional<int32_t>(std::string_view)> field = [&s](std::string_view name) {
        return s.Find(name);
    };
    std::vector<Term> terms = FilterParser(criteria, field).Parse();
    Cursor& c = *cursor_;
    c.filter_text = std::string(criteria);
    c.terms = std::move(terms);
    c.filtered = !c.terms.empty();
    c.candidates.clear();
    c.next_live.clear();
    if (c.filtered) {
        for (size_t row = 0; row < s.rows.size(); ++row) {
            if (c.Matches(s, row)) c.candidates.push_back(row);
        }
        c.next_live.resize(c.candidates.size() + 1);
        for (size_t i = 0; i < c.next_live.size(); ++i) c.next_live[i] = i;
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
