#include "json_variant.h"

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>

#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"
#include "platform/odbc/odbc.h"

namespace arp::host {
namespace {

[[noreturn]] void Bad(const std::string& what) { throw JsonFormError(what); }

Variant VariantFromJson(const Json& j);

std::string Compact(const Json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

ado::RecordsetPtr RecordsetFromJson(const Json& spec) {
    if (!spec.is_object() || !spec.contains("fields") || !spec["fields"].is_array())
        Bad("$recordset needs {\"fields\": [...], \"rows\": [...]}: " + Compact(spec));
    for (const auto& [key, _] : spec.items())
        if (key != "fields" && key != "rows")
            Bad("$recordset has an unknown member \"" + key + "\"");
    auto rs = ado::NewRecordset();
    const Json& fields = spec["fields"];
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
        rs->Open();
        if (spec.contains("rows")) {
            const Json& rows = spec["rows"];
            if (!rows.is_array()) Bad("$recordset \"rows\" must be an array of rows");
            for (const Json& row : rows) {
                if (!row.is_array() || row.size() != fields.size())
                    Bad("each $recordset row must be an array of " + std::to_string(fields.size()) +
                        " values: " + Compact(row));
                rs->AddNew();
                for (size_t i = 0; i < row.size(); ++i)
                    rs->SetValue(static_cast<int32_t>(i), VariantFromJson(row[i]));
            }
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
        bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
        });
        auto d = plain ? Decimal::Parse(text) : std::nullopt;
        if (!d || d->Scale() > 28) Bad("$decimal \"" + text + "\" is not an exact decimal number");
        return Variant(*d);
    }
    if (tag == "$empty" || tag == "$nothing") {
        if (value != true) Bad(tag + " takes the value true");
        return tag == "$empty" ? Variant() : Variant::Nothing();
    }
    if (tag == "$recordset") return Variant(RecordsetFromJson(value));
    Bad("unknown tagged form " + tag + " (known: $date, $decimal, $empty, $nothing, $recordset)");
}

struct Writer {
    std::set<const Object*> path;  // objects being written, to cut cycles

    Json Recordset(ado::Recordset& rs) {
        Json out = Json::object();
        if (rs.State() != ado::adStateOpen) {
            out["closed"] = true;
            out["fields"] = Json::array();
            out["rows"] = Json::array();
            return {{"$recordset", out}};
        }
        Json fields = Json::array();
        for (int32_t i = 0; i < rs.FieldCount(); ++i)
            fields.push_back({{"name", rs.Field(i).name}, {"type", rs.Field(i).type}});
        Json rows = Json::array();
        if (rs.RecordCount() > 0) {
            rs.MoveFirst();
            for (; !rs.EOF_(); rs.MoveNext()) {
                Json row = Json::array();
                for (int32_t i = 0; i < rs.FieldCount(); ++i) row.push_back(Write(rs.Value(i)));
                rows.push_back(std::move(row));
            }
            rs.MoveFirst();
        }
        out["fields"] = std::move(fields);
        out["rows"] = std::move(rows);
        if (!rs.Filter().empty()) out["filter"] = rs.Filter();
        return {{"$recordset", out}};
    }

    Json Write(const Variant& v) {
        switch (v.Type()) {
            case VarType::Empty:
                return {{"$empty", true}};
            case VarType::Null:
                return nullptr;
            case VarType::Boolean:
                return v.GetBool();
            case VarType::Integer:
                return v.GetInteger();
            case VarType::Long:
                return v.GetLong();
            case VarType::Double:
                return v.GetDouble();
            case VarType::Decimal:
                return {{"$decimal", v.GetDecimal().ToString()}};
            case VarType::Date:
                return {{"$date", v.GetDate().ToString()}};
            case VarType::String:
                return v.GetString();
            case VarType::Array: {
                Json items = Json::array();
                if (v.GetArray())
                    for (const Variant& e : *v.GetArray()) items.push_back(Write(e));
                return {{"$array", std::move(items)}};
            }
            case VarType::Object:
                break;
        }
        const ObjectPtr& o = v.GetObject();
        if (!o) return {{"$nothing", true}};
        if (path.count(o.get())) return {{"$object", std::string(o->TypeName())}};
        path.insert(o.get());
        Json out;
        if (auto d = std::dynamic_pointer_cast<Dictionary>(o)) {
            out = Json::object();
            for (int32_t i = 1; i <= d->Count(); ++i) out[d->Key(i)] = Write(d->ItemAt(i));
        } else if (auto vec = std::dynamic_pointer_cast<Vector>(o)) {
            out = Json::array();
            for (int32_t i = 1; i <= vec->Count(); ++i) out.push_back(Write(vec->Item(i)));
        } else if (auto rs = std::dynamic_pointer_cast<ado::Recordset>(o)) {
            out = Recordset(*rs);
        } else {
            out = {{"$object", std::string(o->TypeName())}};
        }
        path.erase(o.get());
        return out;
    }
};

// Columns on a terminal: one per character, two for the wide East Asian ones.
size_t DisplayWidth(const std::string& s) {
    size_t width = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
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
    std::vector<std::vector<std::string>> cells(1);
    for (int32_t i = 0; i < rs.FieldCount(); ++i) cells[0].push_back(rs.Field(i).name);
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        for (; !rs.EOF_(); rs.MoveNext()) {
            cells.emplace_back();
            for (int32_t i = 0; i < rs.FieldCount(); ++i) {
                Variant cell = rs.Value(i);
                cells.back().push_back(cell.IsString() ? cell.GetString() : DisplayText(cell));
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
            out << cells[r][i] << std::string(width[i] - DisplayWidth(cells[r][i]), ' ');
        }
        if (r == 0) {
            out << "\n    ";
            for (size_t i = 0; i < width.size(); ++i)
                out << (i ? "-+-" : "") << std::string(width[i], '-');
        }
    }
    return out.str();
}

}  // namespace

std::string JsonFormsHelp() {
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
            if (j.is_number_unsigned() &&
                j.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()})
                Bad("integer " + j.dump() +
                    " is outside the Long range; write it as {\"$decimal\": \"" + j.dump() +
                    "\"} or as a number with a decimal point");
            int64_t v = j.get<int64_t>();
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
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMaxJsonNesting)
            Bad("nested deeper than " + std::to_string(kMaxJsonNesting) +
                " levels of arrays and objects");
        if (event == Json::parse_event_t::object_start) {
            keys_of_open_objects.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!keys_of_open_objects.empty()) keys_of_open_objects.pop_back();
        } else if (event == Json::parse_event_t::key && !keys_of_open_objects.empty()) {
            std::string key = parsed.get<std::string>();
            if (!keys_of_open_objects.back().insert(ToLowerAscii(key)).second && repeated.empty())
                repeated = key;
        }
        return true;
    };
    Json j = Json::parse(text, note_keys, false);
    if (j.is_discarded())
        Bad("not a JSON value: " + text + " (texts are written in double quotes, e.g. '\"abc\"')");
    if (!repeated.empty()) Bad("the key \"" + repeated + "\" is given twice (keys ignore case)");
    return VariantFromJson(j);
}

Json JsonFromVariant(const Variant& v) { return Writer{}.Write(v); }

Json ErrorJson(const Error& e) {
    Json error = {{"number", e.Number()}, {"source", e.Source()}, {"description", e.Description()}};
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
            return "\"" + v.GetString() + "\"";
        case VarType::Decimal:
            return v.GetDecimal().ToString();
        case VarType::Object:
            if (v.IsNothing()) return "Nothing";
            if (auto rs = v.TryAs<ado::Recordset>()) return RecordsetTable(*rs);
            return JsonFromVariant(v).dump();
        case VarType::Array:
            return JsonFromVariant(v).dump();
        default:
            return v.ToString();
    }
}

}  // namespace arp::host
