// Variants to and from the JSON forms of the host.
//
// In: string -> String, integer -> Long, other number -> Double, true/false -> Boolean,
// null -> Null, object -> Dictionary (keys in order), array -> Vector, and the tagged objects
// {"$date": "YYYY-MM-DD[ HH:MM:SS]"}, {"$decimal": "123.4500"}, {"$empty": true},
// {"$nothing": true}, {"$recordset": {"fields": [{"name": .., "type": <ADO type code>}, ..],
// "rows": [[..], ..]}}.
// Out: the same forms; Empty, Nothing, dates and Decimals (exact digits) always tagged, a
// variant array as {"$array": [..]}, any other object as {"$object": "<class>"}, an object met
// again inside itself as {"$object": "<class>"} there. Every text written out, keys and names
// included, has its passwords masked (secrets.h).
#pragma once

#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace arp::host {

using Json = nlohmann::ordered_json;

// How deep arguments may nest (arrays and objects of the JSON text) and how deep the output
// walks (dictionaries, vectors, arrays and recordsets): far beyond any real argument, and well
// within the stack of the readers and writers that recurse over them.
inline constexpr int kMaxJsonNesting = 200;

// Thrown for a JSON value that has no variant form; the message says what is wrong.
struct JsonFormError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The forms above as the host's help lists them, one per line.
std::string JsonFormsHelp();

// Parses one command-line argument; JsonFormError when it is not JSON, nests deeper than
// kMaxJsonNesting or has no variant form.
Variant VariantFromArgument(const std::string& text);

// Writes JSON to a stream as it walks the values, holding nothing of the whole but a buffer of
// text: byte for byte what the JSON tree of the whole would dump() to. The caller writes the
// punctuation between values (Raw). A value nested deeper than kMaxJsonNesting is a
// JsonFormError; what is still buffered then stays unwritten. Flush at the end.
class JsonWriter {
  public:
    explicit JsonWriter(std::ostream& out);
    ~JsonWriter();
    JsonWriter& Raw(std::string_view text);
    JsonWriter& Value(const Variant& v);
    void Flush();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The JSON text of one value, and the same parsed into a tree.
std::string JsonText(const Variant& v);
Json JsonFromVariant(const Variant& v);

// {"error": {"number": N, "source": .., "description": ..}}, with "sqlstate" when the database
// refused the work.
Json ErrorJson(const Error& e);

// A readable one-line (or, for recordsets, tabular) text of a variant for the table output.
std::string DisplayText(const Variant& v);

}  // namespace arp::host
