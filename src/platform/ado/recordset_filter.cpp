#include "platform/ado/recordset_filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace arp::ado {

namespace {

constexpr const char* kSource = "ADODB.Recordset";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void RaiseFilter(std::string_view criteria, std::string_view why) {
    Raise(kErrAdoArguments, kSource,
          DefaultDescription(kErrAdoArguments) + " Filter \"" + std::string(criteria) +
              "\": " + std::string(why) + ".");
}

enum class Op { kEq, kNe, kLt, kGt, kLe, kGe };

// A number to compare with, in each form a row value may need: exact, as a double, as a whole
// number where it is one, and as the text that a row text which is no number compares with.
struct NumberLiteral {
    Decimal value;
    double as_double = 0;
    std::optional<int64_t> whole;
    std::string text;

    explicit NumberLiteral(const Decimal& d)
        : value(d), as_double(d.ToDouble()), whole(WholeValue(d)), text(d.ToShortString()) {}

    static std::optional<int64_t> WholeValue(const Decimal& d) {
        Decimal n = d.Normalized();
        if (n.Scale() != 0) return std::nullopt;
        std::string digits = n.ToString();
        int64_t v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        if (!(Decimal::FromInt(v) == d)) return std::nullopt;
        return v;
    }
};

struct Literal {
    enum Kind { kNumber, kText, kBool, kDate } kind = kNumber;
    std::string token;                    // the value as the criteria wrote it
    std::optional<NumberLiteral> number;  // kNumber, kBool (True is -1), and a kText that is one
    std::string text;                     // kText and kDate: the text between the quotes
    std::optional<Date> date;             // kText and kDate: the text read as a date
    bool boolean = false;
    // The parser's number, before the literal is made ready.
    Decimal parsed;
};

}  // namespace

struct CompiledFilter::Term {
    int32_t field = 0;
    Op op = Op::kEq;
    Literal value;

    bool SameAs(const Term& o) const {
        return field == o.field && op == o.op && value.kind == o.value.kind &&
               value.token == o.value.token;
    }
};

namespace {

using Term = CompiledFilter::Term;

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
        size_t value_start = i_;
        t.value = ParseValue();
        t.value.token = std::string(s_.substr(value_start, i_ - value_start));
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
        v.parsed = *number;
        return v;
    }

    std::string_view s_;
    const std::function<std::optional<int32_t>(std::string_view)>& field_;
    size_t i_ = 0;
};

// Every form the comparisons below need, worked out once.
void Prepare(Literal& v) {
    switch (v.kind) {
        case Literal::kNumber:
            v.number.emplace(v.parsed);
            break;
        case Literal::kBool:
            v.number.emplace(Decimal::FromInt(v.boolean ? -1 : 0));
            break;
        case Literal::kText:
        case Literal::kDate:
            v.date = Date::Parse(v.text);
            if (auto d = Decimal::Parse(v.text)) v.number.emplace(*d);
            break;
    }
}

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }
template <class T>
int Three(const T& a, const T& b) {
    auto c = a <=> b;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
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

std::optional<int> CompareNumber(const Variant& v, const NumberLiteral& lit) {
    switch (v.Type()) {
        case VarType::Integer:
            if (lit.whole) return Three(int64_t{v.GetInteger()}, *lit.whole);
            return Three(v.ToDecimal(), lit.value);
        case VarType::Long:
            if (lit.whole) return Three(int64_t{v.GetLong()}, *lit.whole);
            return Three(v.ToDecimal(), lit.value);
        case VarType::Boolean:
        case VarType::Decimal:
            return Three(v.ToDecimal(), lit.value);
        case VarType::Double:
            return CompareDouble(v.GetDouble(), lit.value, lit.as_double);
        case VarType::Date:
            return Sign(v.GetDate().Serial() - lit.as_double);
        case VarType::String: {
            if (auto d = Decimal::Parse(v.GetString())) return Three(*d, lit.value);
            return CompareTextNoCase(v.GetString(), lit.text);
        }
        default:
            return std::nullopt;
    }
}

int CompareDate(const Date& row, const Date& lit) {
    // A date written without a time of day means the whole day: the filters built from a date
    // column's values carry the day alone, and must still find rows stored with a time.
    Date r = lit.HasTime() ? row : row.DateOnly();
    return Three(r.Serial(), lit.Serial());
}

// -1, 0, 1 as the row value is below, equal to or above the literal; nullopt when the two do
// not compare (Null, Empty, objects), which no operator matches.
std::optional<int> Compare(const Variant& v, const Literal& lit) {
    if (v.IsEmpty() || v.IsNull() || v.IsObject()) return std::nullopt;
    switch (lit.kind) {
        case Literal::kNumber:
            return CompareNumber(v, *lit.number);
        case Literal::kBool:
            // Booleans order as their numbers do (True is -1).
            if (v.Type() == VarType::String) {
                return CompareTextNoCase(v.GetString(), lit.boolean ? "True" : "False");
            }
            return CompareNumber(v, *lit.number);
        case Literal::kText:
        case Literal::kDate:
            switch (v.Type()) {
                case VarType::String:
                    if (lit.kind == Literal::kDate) {
                        if (auto d = Date::Parse(v.GetString())) {
                            if (!lit.date) return std::nullopt;
                            return CompareDate(*d, *lit.date);
                        }
                    }
                    return CompareTextNoCase(v.GetString(), lit.text);
                case VarType::Date:
                    if (lit.date) return CompareDate(v.GetDate(), *lit.date);
                    return CompareTextNoCase(v.GetDate().ToString(), lit.text);
                case VarType::Boolean:
                    return CompareTextNoCase(v.ToString(), lit.text);
                default:
                    if (lit.number) return CompareNumber(v, *lit.number);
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

// Filters whose rows are kept; a settlement pass sets about as many in turn.
constexpr size_t kKeptResults = 8;

}  // namespace

CompiledFilter::CompiledFilter() = default;
CompiledFilter::~CompiledFilter() = default;
CompiledFilter::CompiledFilter(const CompiledFilter&) = default;
CompiledFilter::CompiledFilter(CompiledFilter&&) noexcept = default;
CompiledFilter& CompiledFilter::operator=(const CompiledFilter&) = default;
CompiledFilter& CompiledFilter::operator=(CompiledFilter&&) noexcept = default;

CompiledFilter CompiledFilter::Parse(std::string_view criteria, const FieldLookup& field) {
    CompiledFilter f;
    f.terms_ = FilterParser(criteria, field).Parse();
    for (Term& t : f.terms_) Prepare(t.value);
    f.NoteColumns();
    return f;
}

size_t CompiledFilter::TermCount() const { return terms_.size(); }

bool CompiledFilter::Matches(const std::vector<Variant>& row) const {
    return TermsHold(row, 0, terms_.size());
}

bool CompiledFilter::TermsHold(const std::vector<Variant>& row, size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
        const Term& t = terms_[i];
        auto c = Compare(row[static_cast<size_t>(t.field)], t.value);
        if (!c || !Holds(t.op, *c)) return false;
    }
    return true;
}

CompiledFilter CompiledFilter::Leading(size_t n) const {
    CompiledFilter f;
    f.terms_.assign(terms_.begin(), terms_.begin() + static_cast<std::ptrdiff_t>(n));
    f.NoteColumns();
    return f;
}

void CompiledFilter::NoteColumns() {
    columns_.clear();
    for (const Term& t : terms_) {
        if (std::find(columns_.begin(), columns_.end(), t.field) == columns_.end())
            columns_.push_back(t.field);
    }
}

bool CompiledFilter::StartsWith(const CompiledFilter& lead) const {
    if (lead.terms_.size() > terms_.size()) return false;
    for (size_t i = 0; i < lead.terms_.size(); ++i) {
        if (!terms_[i].SameAs(lead.terms_[i])) return false;
    }
    return true;
}

// The rows of one column by value. A value that an equality term can match is found under the
// key the term's literal gives, or among the values that no key can stand for.
struct FilterResults::Index {
    int32_t column = 0;
    uint64_t built_at = 0;
    size_t row_count = 0;
    std::unordered_map<std::string, std::vector<size_t>> by_text;  // texts, letters folded
    std::unordered_map<int64_t, std::vector<size_t>> by_whole;     // Integer and Long values
    std::vector<size_t> texts;                                     // every text
    std::vector<size_t> others;  // every other value that compares (doubles, dates, ...)

    Index(int32_t c, uint64_t clock, const std::vector<std::vector<Variant>>& rows)
        : column(c), built_at(clock), row_count(rows.size()) {
        for (size_t r = 0; r < rows.size(); ++r) {
            const Variant& v = rows[r][static_cast<size_t>(c)];
            // Empty, Null and objects match no term.
            if (v.IsEmpty() || v.IsNull() || v.IsObject()) continue;
            switch (v.Type()) {
                case VarType::String:
                    by_text[Folded(v.GetString())].push_back(r);
                    texts.push_back(r);
                    break;
                case VarType::Integer:
                    by_whole[v.GetInteger()].push_back(r);
                    break;
                case VarType::Long:
                    by_whole[v.GetLong()].push_back(r);
                    break;
                default:
                    others.push_back(r);
                    break;
            }
        }
    }

    // Folded as the texts compare: ASCII letters alone.
    static std::string Folded(std::string_view text) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    static std::optional<int64_t> WholeText(std::string_view text) {
        int64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return v;
    }
    const std::vector<size_t>& TextRows(const std::string& key) const {
        static const std::vector<size_t> kNone;
        auto it = by_text.find(key);
        return it == by_text.end() ? kNone : it->second;
    }
    const std::vector<size_t>& WholeRows(std::optional<int64_t> v) const {
        static const std::vector<size_t> kNone;
        if (!v) return kNone;
        auto it = by_whole.find(*v);
        return it == by_whole.end() ? kNone : it->second;
    }

    // Every row that `column = literal` can match, in order; nullopt for a date literal, which
    // a text of any spelling can match.
    std::optional<std::vector<size_t>> Candidates(const Literal& lit) const {
        const std::vector<size_t>* text_part = nullptr;
        const std::vector<size_t>* whole_part = nullptr;
        switch (lit.kind) {
            case Literal::kText:
                text_part = &TextRows(Folded(lit.text));
                // A whole number compares with the literal as a number, or as its digits.
                whole_part =
                    lit.number ? &WholeRows(lit.number->whole) : &WholeRows(WholeText(lit.text));
                break;
            case Literal::kBool:
                text_part = &TextRows(lit.boolean ? "true" : "false");
                whole_part = &WholeRows(lit.boolean ? -1 : 0);
                break;
            case Literal::kNumber:
                // A text compares as the number it spells, in any of its spellings.
                text_part = &texts;
                whole_part = &WholeRows(lit.number->whole);
                break;
            case Literal::kDate:
                return std::nullopt;
        }
        std::vector<size_t> merged;
        merged.reserve(text_part->size() + whole_part->size());
        std::merge(text_part->begin(), text_part->end(), whole_part->begin(), whole_part->end(),
                   std::back_inserter(merged));
        std::vector<size_t> out;
        out.reserve(merged.size() + others.size());
        std::merge(merged.begin(), merged.end(), others.begin(), others.end(),
                   std::back_inserter(out));
        return out;
    }
};

bool FilterResults::WrittenSince(int32_t column, uint64_t clock) const {
    auto i = static_cast<size_t>(column);
    return i < writes_.size() && writes_[i] > clock;
}

bool FilterResults::WrittenSince(const std::vector<int32_t>& columns, uint64_t clock) const {
    for (int32_t c : columns) {
        if (WrittenSince(c, clock)) return true;
    }
    return false;
}

bool FilterResults::Fresh(const Entry& e, size_t row_count) const {
    return row_count >= e.row_count && !WrittenSince(e.filter.Columns(), e.selected_at);
}

std::optional<std::vector<size_t>> FilterResults::FromIndex(
    const CompiledFilter& filter, const std::vector<std::vector<Variant>>& rows) {
    // Filters lead with what selects a group of rows (a column equal to a value) and add terms
    // after it, so only a leading equality is looked up.
    const Term& t = filter.terms_.front();
    if (t.op != Op::kEq) return std::nullopt;
    const Index* index = nullptr;
    for (const auto& ix : indexes_) {
        if (ix->column == t.field && !WrittenSince(t.field, ix->built_at) &&
            ix->row_count <= rows.size()) {
            index = ix.get();
        }
    }
    auto c = static_cast<size_t>(t.field);
    if (!index && c < scanned_.size() && scanned_[c] && !WrittenSince(t.field, *scanned_[c])) {
        // A second look at every row for the same unchanged column: keep its rows by value.
        std::erase_if(indexes_, [&](const auto& ix) { return ix->column == t.field; });
        indexes_.push_back(std::make_shared<Index>(t.field, clock_, rows));
        index = indexes_.back().get();
    }
    if (!index) return std::nullopt;
    auto candidates = index->Candidates(t.value);
    if (!candidates) return std::nullopt;
    for (size_t row = index->row_count; row < rows.size(); ++row) candidates->push_back(row);
    return candidates;
}

std::vector<size_t> FilterResults::Select(const CompiledFilter& filter,
                                          const std::vector<std::vector<Variant>>& rows) {
    // The rows of a fresh earlier filter that this one narrows hold every row this one can
    // match, rows added since excepted; the longest such filter leaves the fewest to look at.
    const Entry* base = nullptr;
    for (const Entry& e : entries_) {
        if (!filter.StartsWith(e.filter) || !Fresh(e, rows.size())) continue;
        if (!base || e.filter.TermCount() > base->filter.TermCount()) base = &e;
    }
    const size_t n = filter.TermCount();
    const size_t known = base ? base->filter.TermCount() : 0;  // terms that hold for base rows
    std::vector<size_t> selected;
    if (base && known == n) {
        // The same filter, fresh: its rows still match, and no other row but those added since.
        selected = base->rows;
        for (size_t row = base->row_count; row < rows.size(); ++row) {
            if (filter.Matches(rows[row])) selected.push_back(row);
        }
        Keep(filter, selected, rows.size());
        return selected;
    }
    // The rows for which one term more than is known holds are kept as well: filters that
    // narrow this one's leading terms in other ways can start from them.
    const size_t next = known + 1;
    const bool keep_lead = next < n;
    std::vector<size_t> lead;
    auto consider = [&](size_t row, size_t from) {
        const std::vector<Variant>& r = rows[row];
        if (!filter.TermsHold(r, from, next)) return;
        if (keep_lead) lead.push_back(row);
        if (filter.TermsHold(r, next, n)) selected.push_back(row);
    };
    if (base) {
        for (size_t row : base->rows) consider(row, known);
        for (size_t row = base->row_count; row < rows.size(); ++row) consider(row, 0);
    } else {
        if (auto candidates = FromIndex(filter, rows)) {
            for (size_t row : *candidates) consider(row, 0);
        } else {
            for (size_t row = 0; row < rows.size(); ++row) consider(row, 0);
        }
        const Term& t = filter.terms_.front();
        auto c = static_cast<size_t>(t.field);
        if (t.op == Op::kEq) {
            if (c >= scanned_.size()) scanned_.resize(c + 1);
            scanned_[c] = clock_;
        }
    }
    if (keep_lead) Keep(filter.Leading(next), std::move(lead), rows.size());
    Keep(filter, selected, rows.size());
    return selected;
}

void FilterResults::Keep(const CompiledFilter& filter, std::vector<size_t> selected,
                         size_t row_count) {
    auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.filter.StartsWith(filter) && filter.StartsWith(e.filter);
    });
    if (same != entries_.end()) {
        entries_.erase(same);
    } else if (entries_.size() >= kKeptResults) {
        entries_.erase(entries_.begin());
    }
    entries_.push_back(Entry{filter, std::move(selected), row_count, clock_});
}

void FilterResults::Written(int32_t column) {
    auto i = static_cast<size_t>(column);
    if (i >= writes_.size()) writes_.resize(i + 1, 0);
    writes_[i] = ++clock_;
}

void FilterResults::Clear() {
    entries_.clear();
    indexes_.clear();
    writes_.clear();
    scanned_.clear();
}

}  // namespace arp::ado
