/*
 * Converts Variants to and from JSON text and renders them for people to read. Input is parsed
 * under a callback that limits depth and notes repeated keys; the tree is then walked recursively,
 * with recordset cells calling back into the same walk. Output builds no tree: a walk over the
 * Variant sends pieces to one buffer, which reaches the stream in large blocks and at Flush. The
 * writer tracks its depth and the objects it is inside, and both must be restored on every exit.
 * Walking a recordset's rows uses its own cursor and leaves it on the first row.
 */
#include "json_variant.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <sstream>

#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"
#include "platform/odbc/odbc.h"
#include "secrets.h"

namespace arp::host {
namespace {

// Being [[noreturn]], it lets the functions below end in a call to it without a return statement.
[[noreturn]] void Bad(const std::string& what) { throw JsonFormError(what); }

// Declared early because the calls form a circle: a recordset's cells are read by this function,
// which itself reaches RecordsetFromJson through TaggedFromJson.
Variant VariantFromJson(const Json& j);

std::string Compact(const Json& j) {
    std::string s = j.dump();
    // A dump of 61 bytes is cut to its first 57 plus three dots, so an excerpt in a message never
    // exceeds 60 bytes.
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

ado::RecordsetPtr RecordsetFromJson(const Json& spec) {
    if (!spec.is_object() || !spec.contains("fields") || !spec["fields"].is_array())
        Bad("$recordset needs {\"fields\": [...], \"rows\": [...]}: " + Compact(spec));
    // An unknown member is refused rather than ignored, so that a misspelt "row" does not quietly
    // give a recordset without rows.
    for (const auto& [key, _] : spec.items())
        if (key != "fields" && key != "rows")
            Bad("$recordset has an unknown member \"" + key + "\"");
    auto rs = ado::NewRecordset();
    const Json& fields = spec["fields"];
    // Errors raised by the recordset itself, such as for a field it does not accept, are turned
    // into JsonFormError below. Those thrown by Bad are of another type and pass through
    // unchanged.
    try {
        for (const Json& f : fields) {
            if (!f.is_object() || !f.contains("name") || !f["name"].is_string() ||
                !f.contains("type") || !f["type"].is_number_integer())
                Bad("a $recordset field needs a text \"name\" and an integer \"type\": " +
                    Compact(f));
            int32_t size = 0;
            if (f.contains("size")) {
                if (!f["size"].is_number_integer())
                    Bad("a $recordset field's \"size\" must be an integer");
                size = f["size"].get<int32_t>();
            }
            rs->AppendField(f["name"].get<std::string>(), f["type"].get<int32_t>(), size);
        }
        // The fields have to be complete before the recordset is opened, and it has to be open
        // before rows are added.
        rs->Open();
        if (spec.contains("rows")) {
            const Json& rows = spec["rows"];
            if (!rows.is_array()) Bad("$recordset \"rows\" must be an array of rows");
            for (const Json& row : rows) {
                // The column index is the only link between a value and its field, so a short or
                // long row is refused: with two fields, [1] and [1,2,3] both fail.
                if (!row.is_array() || row.size() != fields.size())
                    Bad("each $recordset row must be an array of " + std::to_string(fields.size()) +
                        " values: " + Compact(row));
                rs->AddNew();
                for (size_t i = 0; i < row.size(); ++i)
                    rs->SetValue(static_cast<int32_t>(i), VariantFromJson(row[i]));
            }
            // Adding rows leaves the cursor at the end, so it is put back for a consumer that
            // reads from the first row. Without rows there is nothing to move to.
            if (!rows.empty()) rs->MoveFirst();
        }
    } catch (const Error& e) {
        Bad("$recordset cannot be built: " + e.Description());
    }
    return rs;
}

Variant TaggedFromJson(const std::string& tag, const Json& value) {
    if (tag == "$date") {
        if (!value.is_string()) Bad("$date needs a text \"YYYY-MM-DD[ HH:MM:SS]\"");
        auto d = Date::Parse(value.get<std::string>());
        if (!d)
            Bad("$date \"" + value.get<std::string>() + "\" is not a date YYYY-MM-DD[ HH:MM:SS]");
        return Variant(*d);
    }
    if (tag == "$decimal") {
        if (!value.is_string()) Bad("$decimal needs its digits as text, e.g. \"123.4500\"");
        const std::string text = value.get<std::string>();
        // Only the characters are checked here, which keeps out exponents and blanks such as "1e5"
        // or " 1". Whether signs and points stand in the right places is left to Decimal::Parse.
        bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
        });
        auto d = plain ? Decimal::Parse(text) : std::nullopt;
        if (!d || d->Scale() > 28) Bad("$decimal \"" + text + "\" is not an exact decimal number");
        return Variant(*d);
    }
    if (tag == "$empty" || tag == "$nothing") {
        // The comparison is with the JSON boolean, so 1 and "true" are refused as well as false.
        if (value != true) Bad(tag + " takes the value true");
        return tag == "$empty" ? Variant() : Variant::Nothing();
    }
    if (tag == "$recordset") return Variant(RecordsetFromJson(value));
    Bad("unknown tagged form " + tag + " (known: $date, $decimal, $empty, $nothing, $recordset)");
}

// Where the writer's text goes: a buffer of its own, handed to the stream in large pieces, so
// that a small output is written whole or not at all.
class TextSink final : public nlohmann::detail::output_adapter_protocol<char> {
  public:
    explicit TextSink(std::ostream& out) : out_(out) {}
    void write_character(char c) override {
        buffer_.push_back(c);
        if (buffer_.size() >= kPiece) Flush();
    }
    void write_characters(const char* s, std::size_t length) override {
        buffer_.append(s, length);
        // The limit is tested after the append, so the buffer can pass kPiece by the length of one
        // text, and no text is split between two writes.
        if (buffer_.size() >= kPiece) Flush();
    }
    // The buffer is cleared whether or not the stream took the text. A failed write shows only in
    // the stream's state, which the caller has to check.
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

  private:
    static constexpr size_t kPiece = size_t{1} << 20;
    std::ostream& out_;
    std::string buffer_;
};

}  // namespace

// Texts and doubles go through the library's serializer, the one dump() uses, so that each is
// escaped and formatted exactly as in a dump of the whole tree; the punctuation around them is
// the tree's, with no blank.
class JsonWriter::Impl {
  public:
    // The serializer shares the sink, so Raw text and serialized values land in one buffer in call
    // order; sink_ must stay declared before serializer_. Starting text_ as "" makes it a JSON
    // string, which Text relies on when it asks for a pointer to the string inside.
    explicit Impl(std::ostream& out)
        : sink_(std::make_shared<TextSink>(out)), serializer_(sink_, ' '), text_("") {}

    void Raw(std::string_view s) { sink_->write_characters(s.data(), s.size()); }
    void Flush() { sink_->Flush(); }

    void Value(const Variant& v) {
        switch (v.Type()) {
            case VarType::Empty:
                return Raw(R"({"$empty":true})");
            case VarType::Null:
                return Raw("null");
            case VarType::Boolean:
                return Raw(v.GetBool() ? "true" : "false");
            case VarType::Integer:
                return Integer(v.GetInteger());
            case VarType::Long:
                return Integer(v.GetLong());
            case VarType::Double:
                // A whole double keeps its point, as in 2.0, so reading it back gives a Double and
                // not a Long. JSON has no NaN or infinity; the serializer writes null for them.
                return serializer_.dump(Json(v.GetDouble()), false, false, 0);
            // Digits, signs, points, dashes, colons and a blank: nothing to escape.
            case VarType::Decimal:
                Raw(R"({"$decimal":")");
                Raw(v.GetDecimal().ToString());
                return Raw("\"}");
            case VarType::Date:
                Raw(R"({"$date":")");
                Raw(v.GetDate().ToString());
                return Raw("\"}");
            case VarType::String:
                return Text(v.GetString());
            case VarType::Array: {
                // An array counts as a level but is not put on the path, which holds objects only.
                Level level(*this, nullptr);
                Raw(R"({"$array":[)");
                // A null array pointer is written like an array without elements.
                if (v.GetArray()) {
                    bool first = true;
                    for (const Variant& e : *v.GetArray()) {
                        if (!first) Raw(",");
                        first = false;
                        Value(e);
                    }
                }
                return Raw("]}");
            }
            case VarType::Object:
                return Object(v.GetObject());
        }
    }

  private:
    // One level of nesting for as long as it lives, and the object written at it.
    class Level {
      public:
        Level(Impl& w, const arp::Object* o) : w_(w) {
            // Level 200 is still written and level 201 throws. The count is taken back first,
            // because the destructor does not run for an object whose constructor throws.
            if (++w_.depth_ > kMaxJsonNesting) {
                --w_.depth_;
                throw JsonFormError("a value nested deeper than " +
                                    std::to_string(kMaxJsonNesting) + " levels cannot be written");
            }
            if (o) w_.path_.push_back(o);
            // Records whether this level put an object on the path, so that the destructor removes
            // exactly what was added, also when an exception unwinds the walk.
            pushed_ = o != nullptr;
        }
        ~Level() {
            if (pushed_) w_.path_.pop_back();
            --w_.depth_;
        }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

      private:
        Impl& w_;
        bool pushed_;
    };

    void Integer(int32_t n) {
        // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        sink_->write_characters(digits, static_cast<size_t>(end - digits));
    }

    // One JSON string, its passwords masked.
    void Text(std::string_view s) {
        // Reusing one string keeps its capacity from text to text. The dump below finishes before
        // Text returns, so nested values can share the slot.
        std::string& slot = *text_.get_ptr<std::string*>();
        // The test comes first so that a text without a password is copied straight into the slot,
        // with no masked string built for it.
        if (ShowsPassword(s))
            slot = MaskPasswords(s);
        else
            slot.assign(s);
        // Characters beyond ASCII are written as they are. The serializer is strict about UTF-8
        // and throws on a text that is not valid.
        serializer_.dump(text_, false, false, 0);
    }

    void Object(const ObjectPtr& o) {
        if (!o) return Raw(R"({"$nothing":true})");
        // Only objects now being written are searched, so one that merely occurs twice side by
        // side is written in full both times. Doing this before Level means that a reference back
        // to an enclosing object uses up no depth.
        if (std::find(path_.begin(), path_.end(), o.get()) != path_.end()) return Other(*o);
        Level level(*this, o.get());
        if (auto d = dynamic_cast<const Dictionary*>(o.get())) {
            Raw("{");
            // Dictionaries and vectors count from 1, unlike the fields of a recordset, which count
            // from 0.
            for (int32_t i = 1; i <= d->Count(); ++i) {
                if (i > 1) Raw(",");
                Text(d->Key(i));
                Raw(":");
                Value(d->ItemAt(i));
            }
            Raw("}");
        } else if (auto vec = dynamic_cast<const Vector*>(o.get())) {
            Raw("[");
            for (int32_t i = 1; i <= vec->Count(); ++i) {
                if (i > 1) Raw(",");
                Value(vec->Item(i));
            }
            Raw("]");
        } else if (auto rs = dynamic_cast<ado::Recordset*>(o.get())) {
            Recordset(*rs);
        } else {
            Other(*o);
        }
    }

    void Other(const arp::Object& o) {
        Raw(R"({"$object":)");
        Text(o.TypeName());
        Raw("}");
    }

    void Recordset(ado::Recordset& rs) {
        // A closed recordset keeps the usual members, both empty, and is marked by "closed", which
        // sets it apart from an open one with no rows.
        if (rs.State() != ado::adStateOpen)
            return Raw(R"({"$recordset":{"closed":true,"fields":[],"rows":[]}})");
        Raw(R"({"$recordset":{"fields":[)");
        // The field size is not written; a recordset read back from this text gets size 0 for each
        // field.
        for (int32_t i = 0; i < rs.FieldCount(); ++i) {
            Raw(i ? R"(,{"name":)" : R"({"name":)");
            Text(rs.Field(i).name);
            Raw(R"(,"type":)");
            Integer(rs.Field(i).type);
            Raw("}");
        }
        Raw(R"(],"rows":[)");
        if (rs.RecordCount() > 0) {
            // The walk moves the cursor of the caller's own recordset. It ends on the first row,
            // wherever it stood before.
            rs.MoveFirst();
            for (bool first = true; !rs.EOF_(); rs.MoveNext(), first = false) {
                Raw(first ? "[" : ",[");
                for (int32_t i = 0; i < rs.FieldCount(); ++i) {
                    if (i) Raw(",");
                    Value(rs.Value(i));
                }
                Raw("]");
            }
            rs.MoveFirst();
        }
        Raw("]");
        // The filter is added only when one is set.
        if (!rs.Filter().empty()) {
            Raw(R"(,"filter":)");
            Text(rs.Filter());
        }
        Raw("}}");
    }

    std::shared_ptr<TextSink> sink_;
    nlohmann::detail::serializer<Json> serializer_;
    Json text_;                             // the one string value every text is written as
    std::vector<const arp::Object*> path_;  // objects being written, to cut cycles
    int depth_ = 0;
};

JsonWriter::JsonWriter(std::ostream& out) : impl_(std::make_unique<Impl>(out)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
JsonWriter::~JsonWriter() = default;

// The text goes out neither escaped nor masked, so anything but punctuation or ready JSON belongs
// in Value.
JsonWriter& JsonWriter::Raw(std::string_view text) {
    impl_->Raw(text);
    return *this;
}

JsonWriter& JsonWriter::Value(const Variant& v) {
    impl_->Value(v);
    return *this;
}

void JsonWriter::Flush() { impl_->Flush(); }

std::string JsonText(const Variant& v) {
    std::ostringstream out;
    JsonWriter writer(out);
    writer.Value(v);
    // Without this a short value would still sit in the writer's buffer and the result would be
    // empty.
    writer.Flush();
    return out.str();
}

// Going through the text gives the tree the same masking, tags and depth limit as the written
// form.
Json JsonFromVariant(const Variant& v) { return Json::parse(JsonText(v)); }

namespace {

// Columns on a terminal: one per character, two for the wide East Asian ones.
size_t DisplayWidth(const std::string& s) {
    size_t width = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The first byte of a UTF-8 character gives its length, and the mask keeps its payload
        // bits. The bytes EA B0 80 give length 3 and A, then 30 and 00 (hex), which join to
        // U+AC00, two columns wide.
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        // The bound on the index keeps a character cut off at the end of the text from being read
        // past it.
        for (size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                    (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                    (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                    (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
        width += wide ? 2 : 1;
        i += len;
    }
    return width;
}

std::string RecordsetTable(ado::Recordset& rs) {
    if (rs.State() != ado::adStateOpen) return "Recordset (closed)";
    // All cells are gathered before anything is printed, since a column's width depends on its
    // longest cell. Row 0 holds the field names.
    std::vector<std::vector<std::string>> cells(1);
    for (int32_t i = 0; i < rs.FieldCount(); ++i)
        cells[0].push_back(MaskPasswords(rs.Field(i).name));
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        for (; !rs.EOF_(); rs.MoveNext()) {
            cells.emplace_back();
            for (int32_t i = 0; i < rs.FieldCount(); ++i) {
                Variant cell = rs.Value(i);
                // Texts stand without the quotes that DisplayText would add.
                cells.back().push_back(cell.IsString() ? MaskPasswords(cell.GetString())
                                                       : DisplayText(cell));
            }
        }
        rs.MoveFirst();
    }
    std::vector<size_t> width(static_cast<size_t>(rs.FieldCount()), 0);
    for (const auto& row : cells)
        for (size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], DisplayWidth(row[i]));
    std::ostringstream out;
    out << "Recordset, " << cells.size() - 1 << " row(s)";
    for (size_t r = 0; r < cells.size(); ++r) {
        out << "\n    ";
        for (size_t i = 0; i < cells[r].size(); ++i) {
            if (i) out << " | ";
            // Each width is the maximum over its column, so the subtraction cannot go below zero.
            out << cells[r][i] << std::string(width[i] - DisplayWidth(cells[r][i]), ' ');
        }
        if (r == 0) {
            out << "\n    ";
            // The joint is three columns wide like " | ", which keeps the rule aligned: widths 3
            // and 5 give ----+------.
            for (size_t i = 0; i < width.size(); ++i)
                out << (i ? "-+-" : "") << std::string(width[i], '-');
        }
    }
    return out.str();
}

}  // namespace

std::string JsonFormsHelp() {
    // The raw string ends at the first closing bracket directly followed by a double quote, so the
    // help text itself cannot contain that pair. The list has to follow the forms that
    // VariantFromJson and TaggedFromJson accept.
    return R"(  "text"                      String
  12                          Long (a whole number within 32 bits)
  1.5                         Double
  true, false                 Boolean
  null                        Null
  {"Key": value, ...}         Dictionary (keys in order; letter case ignored, so each once)
  [value, ...]                Vector
  {"$date": "2026-02-28"}     Date, "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
  {"$decimal": "123.4500"}    Decimal, exact to its digits
  {"$empty": true}            Empty (an unset variable)
  {"$nothing": true}          Nothing (no object)
  {"$recordset": {"fields": [{"name": "FID", "type": 3}], "rows": [[1], [2]]}}
                              Recordset: fields with their ADO type code (3 Long, 5 Double,
                              11 Boolean, 131 Decimal, 7 or 135 Date, 200 or 202 String) and
                              an optional "size")";
}

namespace {

// Recurses over the tree, which VariantFromArgument has bounded in depth.
Variant VariantFromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return Variant::Null();
        case Json::value_t::boolean:
            return Variant(j.get<bool>());
        case Json::value_t::string:
            return Variant(j.get<std::string>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            // Large unsigned values are refused before the conversion to int64_t, where
            // 18446744073709551615 would turn into -1 and pass the range test below. A number too
            // large even for 64 bits is parsed as a float and becomes a Double.
            if (j.is_number_unsigned() &&
                j.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()})
                Bad("integer " + j.dump() +
                    " is outside the Long range; write it as {\"$decimal\": \"" + j.dump() +
                    "\"} or as a number with a decimal point");
            int64_t v = j.get<int64_t>();
            // This leaves the lower end to catch: -2147483648 is accepted, -2147483649 is not.
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                Bad("integer " + j.dump() +
                    " is outside the Long range; write it as {\"$decimal\": \"" + j.dump() +
                    "\"} or as a number with a decimal point");
            return Variant(static_cast<int32_t>(v));
        }
        case Json::value_t::number_float:
            return Variant(j.get<double>());
        case Json::value_t::array: {
            auto vec = NewVector();
            for (const Json& e : j) vec->Add(VariantFromJson(e));
            return Variant(vec);
        }
        case Json::value_t::object: {
            // Only an object with a single member is taken as a tagged form. With a second member
            // beside it, "$date" is an ordinary Dictionary key.
            if (j.size() == 1 && !j.begin().key().empty() && j.begin().key()[0] == '$')
                return TaggedFromJson(j.begin().key(), j.begin().value());
            auto d = NewDictionary();
            for (const auto& [k, v] : j.items()) {
                // Dictionary keys ignore case: a second spelling would silently replace the first.
                if (d->Lookup(k)) Bad("the key \"" + k + "\" is given twice (keys ignore case)");
                d->SetItem(k, VariantFromJson(v));
            }
            return Variant(d);
        }
        default:
            Bad("unsupported JSON value " + Compact(j));
    }
}

}  // namespace

Variant VariantFromArgument(const std::string& text) {
    // The parser keeps only the last of two equal keys, so repeats are caught while parsing.
    std::vector<std::set<std::string>> keys_of_open_objects;
    std::string repeated;
    // The parser itself does not recurse, and the tree it makes is freed without recursion; only
    // the walks over the tree do, so the depth is bounded before any of them runs.
    Json::parser_callback_t note_keys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        // The parser reports depth 0 for the outermost array or object, so 200 levels use depths 0
        // to 199 and the next one is refused.
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMaxJsonNesting)
            Bad("nested deeper than " + std::to_string(kMaxJsonNesting) +
                " levels of arrays and objects");
        if (event == Json::parse_event_t::object_start) {
            // Each open object has its own set, so {"a": {"A": 1}} is fine while {"a": 1, "A": 2}
            // is a repeat. Arrays push nothing, as their elements have no keys.
            keys_of_open_objects.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!keys_of_open_objects.empty()) keys_of_open_objects.pop_back();
        } else if (event == Json::parse_event_t::key && !keys_of_open_objects.empty()) {
            std::string key = parsed.get<std::string>();
            // Only the first repeat is kept, and it is reported after parsing, so a syntax error
            // anywhere in the text takes precedence.
            if (!keys_of_open_objects.back().insert(ToLowerAscii(key)).second && repeated.empty())
                repeated = key;
        }
        return true;
    };
    // With exceptions off, a syntax error yields a discarded value. What the callback throws still
    // gets through.
    Json j = Json::parse(text, note_keys, false);
    if (j.is_discarded())
        Bad("not a JSON value: " + text + " (texts are written in double quotes, e.g. '\"abc\"')");
    if (!repeated.empty()) Bad("the key \"" + repeated + "\" is given twice (keys ignore case)");
    return VariantFromJson(j);
}

// The result is a tree that the caller dumps, not text from JsonWriter, so the masking has to be
// done here.
Json ErrorJson(const Error& e) {
    Json error = {{"number", e.Number()},
                  {"source", MaskPasswords(e.Source())},
                  {"description", MaskPasswords(e.Description())}};
    if (auto db = dynamic_cast<const odbc::DbError*>(&e); db && !db->SqlState().empty())
        error["sqlstate"] = db->SqlState();
    return {{"error", std::move(error)}};
}

std::string DisplayText(const Variant& v) {
    switch (v.Type()) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::String:
            // The quotes tell the text "Null" from the value Null, and an empty text from Empty.
            return "\"" + MaskPasswords(v.GetString()) + "\"";
        case VarType::Decimal:
            return v.GetDecimal().ToString();
        case VarType::Object:
            if (v.IsNothing()) return "Nothing";
            // Tried before the JSON form, which would also accept a recordset but write it on one
            // line.
            if (auto rs = v.TryAs<ado::Recordset>()) return RecordsetTable(*rs);
            return JsonText(v);
        case VarType::Array:
            return JsonText(v);
        default:
            return v.ToString();
    }
}

}  // namespace arp::host
