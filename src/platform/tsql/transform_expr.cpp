// Expressions: names, literals, operators, functions, CAST and CONVERT.
//
// Where T-SQL converts by type precedence (text against numbers, + on texts) the operator is
// left as written and the compatibility operators of schema dbo settle it by the operand
// types, which only the server knows. Parentheses are added wherever PostgreSQL binds an
// operator differently (& | ^ bind like + in T-SQL, looser in PostgreSQL).
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/tsql/transformer.h"

namespace arp::tsql {
namespace {

// Words PostgreSQL does not accept as a column name or alias without quotes.
constexpr std::string_view kPgReserved[] = {
    "all",
    "analyse",
    "analyze",
    "and",
    "any",
    "array",
    "as",
    "asc",
    "asymmetric",
    "authorization",
    "binary",
    "both",
    "case",
    "cast",
    "check",
    "collate",
    "collation",
    "column",
    "concurrently",
    "constraint",
    "create",
    "cross",
    "current_catalog",
    "current_date",
    "current_role",
    "current_schema",
    "current_time",
    "current_timestamp",
    "current_user",
    "default",
    "deferrable",
    "desc",
    "distinct",
    "do",
    "else",
    "end",
    "except",
    "false",
    "fetch",
    "for",
    "foreign",
    "freeze",
    "from",
    "full",
    "grant",
    "group",
    "having",
    "ilike",
    "in",
    "initially",
    "inner",
    "intersect",
    "into",
    "is",
    "isnull",
    "join",
    "lateral",
    "leading",
    "left",
    "like",
    "limit",
    "localtime",
    "localtimestamp",
    "natural",
    "not",
    "notnull",
    "null",
    "offset",
    "on",
    "only",
    "or",
    "order",
    "outer",
    "overlaps",
    "placing",
    "primary",
    "references",
    "returning",
    "right",
    "select",
    "session_user",
    "similar",
    "some",
    "symmetric",
    "table",
    "tablesample",
    "then",
    "to",
    "trailing",
    "true",
    "union",
    "unique",
    "user",
    "using",
    "variadic",
    "verbose",
    "when",
    "where",
    "window",
    "with",
};

// Expects a word already in lower case: the table holds only lower-case words and the comparison
// is exact, so "Order" would not be found.
bool IsPgReserved(std::string_view w) {
    // Most names are longer than every reserved word, or start with a letter none begins with.
    if (w.size() < 2 || w.size() > 17) return false;
    // The binary search needs kPgReserved in ascending byte order; a word put in the wrong place
    // may be missed and can hide its neighbours. The length limits above belong to the table too:
    // its shortest words have 2 letters and its longest, current_timestamp, has 17, so a longer
    // addition needs a higher limit.
    return std::binary_search(std::begin(kPgReserved), std::end(kPgReserved), w);
}

// True only for a name PostgreSQL reads back unchanged without quotes. A capital letter fails
// because unquoted names are folded to lower case; digits and $ are accepted only after the first
// character. An empty name and one starting with # fail as well and so end up in quotes.
bool IsSimpleName(std::string_view s) {
    if (s.empty()) return false;
    // Plain char may be signed, and the tests against 0x80 would then never hold for the bytes of
    // a non-ASCII letter.
    unsigned char f = static_cast<unsigned char>(s[0]);
    if (!((f >= 'a' && f <= 'z') || f == '_' || f >= 0x80)) return false;
    for (unsigned char c : s) {
        bool ok =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80;
        if (!ok) return false;
    }
    return true;
}

bool IsComparison(std::string_view op) {
    return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

bool IsBitwise(std::string_view op) { return op == "&" || op == "|" || op == "^"; }

// The size test demands at least one character between the quotes: '' has size 2 and gives false,
// ' ' has size 3 and gives true.
bool EndsWithBlank(const std::string& literal) {
    // literal includes its quotes: '...'
    return literal.size() >= 3 && literal[literal.size() - 2] == ' ';
}

// to_char patterns of the CONVERT styles that the statements use for dates.
const char* StylePattern(std::string_view style) {
    // Styles are compared as the text of the number. An unknown style gives nullptr, which callers
    // must test before using the result; EmitConvert turns it into an error.
    if (style == "23") return "YYYY-MM-DD";
    if (style == "102") return "YYYY.MM.DD";
    if (style == "108") return "HH24:MI:SS";
    if (style == "111") return "YYYY/MM/DD";
    if (style == "112") return "YYYYMMDD";
    if (style == "20" || style == "120") return "YYYY-MM-DD HH24:MI:SS";
    if (style == "21" || style == "121") return "YYYY-MM-DD HH24:MI:SS.MS";
    return nullptr;
}

bool IsCharType(std::string_view t) {
    return t == "varchar" || t == "nvarchar" || t == "char" || t == "nchar";
}

bool IsDateType(std::string_view t) {
    return t == "datetime" || t == "smalldatetime" || t == "datetime2" || t == "date";
}

}  // namespace

// The caller folds the name to lower case first: whatever gets quotes here keeps its exact
// spelling. A quote inside the name is doubled, so order becomes "order", #t becomes "#t" and a"b
// becomes "a""b".
std::string Transformer::QuoteIdentifier(std::string_view lower_name) {
    if (IsSimpleName(lower_name) && !IsPgReserved(lower_name)) return std::string(lower_name);
    std::string out = "\"";
    for (char c : lower_name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string Transformer::EmitIdent(const Ident& id) const {
    // Names compare without regard to case on the original server; PostgreSQL folds unquoted
    // names to lower case, so every spelling of a name meets the same object. A #temp name
    // keeps its "#" inside quotes: no permanent table can be named like that.
    return QuoteIdentifier(Lower(id.text));
}

// Takes one or two parts. Any other count, zero included, reaches the last Fail; as no return
// follows it, the method relies on Fail never returning.
std::string Transformer::EmitObjName(const ObjName& n) const {
    const auto& p = n.parts;
    if (p.size() == 1) return EmitIdent(p[0]);
    if (p.size() == 2) {
        // An empty schema means the default one, as dbo does, and both are dropped: dbo.Orders
        // comes out as orders, the same as plain Orders. EmitExprTo drops dbo from column names to
        // match.
        if (p[0].text.empty() || EqualsNoCase(p[0].text, "dbo")) return EmitIdent(p[1]);
        if (EqualsNoCase(p[0].text, "sys") || EqualsNoCase(p[0].text, "information_schema"))
            Fail("unsupported catalogue schema " + p[0].text, n.line);
        return EmitIdent(p[0]) + "." + EmitIdent(p[1]);
    }
    Fail("unsupported name with a database part", n.line);
}

// Type names are compared in lower case. in_cast matters only for a character type without a
// length: varchar becomes varchar(30) in a cast and varchar(1) in a column definition.
std::string Transformer::EmitType(const TypeName& t, int line, bool in_cast) const {
    const std::string& n = t.name;
    auto arg = [&](size_t i) { return i < t.args.size() ? t.args[i] : std::string(); };
    if (n == "int" || n == "integer") return "integer";
    if (n == "bigint") return "bigint";
    if (n == "smallint" || n == "tinyint") return "smallint";
    // PostgreSQL's own bit type is a bit string that does not mix with numbers, so the value is
    // held as a small integer. That is also why a cast to bit is refused elsewhere.
    if (n == "bit") return "smallint";
    if (n == "decimal" || n == "numeric") {
        // The T-SQL default has to be spelled out: a bare numeric in PostgreSQL has no fixed scale
        // and would keep decimals that numeric(18,0) rounds away.
        if (t.args.empty()) return "numeric(18,0)";
        if (t.args.size() == 1) return "numeric(" + arg(0) + ",0)";
        return "numeric(" + arg(0) + "," + arg(1) + ")";
    }
    if (n == "money") return "numeric(19,4)";
    if (n == "smallmoney") return "numeric(10,4)";
    if (n == "float") return "double precision";
    if (n == "real") return "real";
    if (IsCharType(n)) {
        bool fixed = n == "char" || n == "nchar";
        if (arg(0) == "max") {
            if (fixed) Fail("unsupported type " + n + "(max)", line);
            return "text";
        }
        // Without a length T-SQL means 30 in CAST and CONVERT and 1 elsewhere.
        std::string len = t.args.empty() ? (in_cast ? "30" : "1") : arg(0);
        return std::string(fixed ? "char(" : "varchar(") + len + ")";
    }
    if (n == "text" || n == "ntext") return "text";
    // Three decimals of a second, the same precision EmitFunction asks for in GETDATE().
    if (n == "datetime" || n == "smalldatetime") return "timestamp(3)";
    if (n == "datetime2") return t.args.empty() ? "timestamp" : "timestamp(" + arg(0) + ")";
    if (n == "date") return "date";
    Fail("unsupported data type " + n, line);
}

// For values that are compared: operands of comparison operators, members of an IN list, bounds of
// BETWEEN and the WHEN values of a simple CASE. Only a string literal standing directly as the
// operand is changed, as 'abc ' to rtrim('abc '); everything else goes to EmitExprTo.
void Transformer::EmitComparisonOperand(const Expr& e, std::string& out) {
    // T-SQL compares texts as if the shorter were padded with blanks: a literal written with
    // trailing blanks means the same text without them.
    if (e.kind == ExprKind::kString && EndsWithBlank(e.text)) {
        out += "rtrim(";
        out += e.text;
        out += ')';
        return;
    }
    EmitExprTo(e, out);
}

// For callers that want a separate string. Inside the expression code EmitExprTo appends to one
// shared buffer, which spares a copy of the text at each level of nesting.
std::string Transformer::EmitExpr(const Expr& e) {
    std::string out;
    EmitExprTo(e, out);
    return out;
}

namespace {

// Decides whether a child operator must be wrapped to keep the grouping of the tree; right tells
// which side of the parent it is on. Only kBinary children count: parentheses from the source are
// kParen nodes and write themselves, so they are not doubled.
bool NeedsParens(const Expr& parent, const Expr& child, bool right) {
    if (child.kind != ExprKind::kBinary) return false;
    const std::string& cop = child.op;
    const std::string& op = parent.op;
    // Bitwise operators rank differently in the two languages, so neither side is left to
    // precedence: a & b + c, grouped from the left in T-SQL, is written (a & b) + c.
    if (IsBitwise(cop) || IsBitwise(op)) return true;
    // AND binds tighter than OR in both languages, so the one case to wrap is an OR below an AND.
    if (op == "AND" || op == "OR") return cop == "OR" && op == "AND";
    if (IsComparison(op)) return false;
    // Arithmetic: keep T-SQL's grouping for operators of equal rank.
    bool child_mul = cop == "*" || cop == "/" || cop == "%";
    bool self_mul = op == "*" || op == "/" || op == "%";
    if (IsComparison(cop) || cop == "AND" || cop == "OR") return true;
    if (self_mul && !child_mul) return true;
    // Equal rank groups from the left, so only a right child needs help: a - (b - c) keeps its
    // parentheses, while (a - b) - c is written a - b - c. In a + b * c the ranks differ and
    // nothing is added.
    return right && self_mul == child_mul;
}

}  // namespace

// Appends the PostgreSQL text of one expression to out. Every case of the switch returns, so only
// a kind without a case falls through to the error at the end.
void Transformer::EmitExprTo(const Expr& e, std::string& out) {
    // Nested expressions recurse through this method, so the stack is checked on each entry,
    // before the level goes any deeper.
    src_.CheckStack(e.line);
    // An operand that is itself an operator expression keeps its own parentheses.
    auto operand = [&](const Expr& a) {
        if (a.kind == ExprKind::kBinary) {
            out += '(';
            EmitExprTo(a, out);
            out += ')';
        } else {
            EmitExprTo(a, out);
        }
    };
    switch (e.kind) {
        case ExprKind::kColumn: {
            const auto& p = e.name.parts;
            size_t first = 0;
            // Three parts are accepted only as dbo.table.column, and the schema is left out:
            // dbo.Orders.Id becomes orders.id. The table itself is also written without dbo by
            // EmitObjName, so the qualifier still matches it.
            if (p.size() >= 3) {
                if (p.size() > 3 || !EqualsNoCase(p[0].text, "dbo"))
                    Fail("unsupported column name with a schema or database part", e.line);
                first = 1;
            }
            for (size_t i = first; i < p.size(); ++i) {
                if (i > first) out += '.';
                out += EmitIdent(p[i]);
            }
            return;
        }
        case ExprKind::kStar:
            for (const auto& part : e.name.parts) {
                out += EmitIdent(part);
                out += '.';
            }
            out += '*';
            return;
        case ExprKind::kVariable: {
            // Variables are keyed by their lower-case name, and the mapped text is written as it
            // stands, without quoting. A missing entry is an error in either mode; procedural_
            // only chooses the message.
            auto it = variables_.find(Lower(e.text));
            if (it == variables_.end()) {
                if (!procedural_)
                    Fail("variable " + e.text + " outside a procedural batch", e.line);
                Fail("undeclared variable " + e.text, e.line);
            }
            out += it->second;
            return;
        }
        case ExprKind::kString:
        case ExprKind::kNumber:
            // Copied unchanged: the text of a string literal still has its quotes around it, which
            // EndsWithBlank also relies on.
            out += e.text;
            return;
        case ExprKind::kNull:
            out += "NULL";
            return;
        case ExprKind::kParam:
            if (procedural_) Fail("unsupported parameter marker in a procedural batch", e.line);
            // A marker carries no number, so it is matched by its position. Operands must
            // therefore be written once each and in source order, or values would land on the
            // wrong markers.
            out += '?';
            return;
        case ExprKind::kUnary: {
            const Expr& a = *e.args[0];
            // Any other operand gets parentheses, a nested unary among them: a minus before a
            // minus comes out as -(-1), since -- would start a comment.
            bool simple = a.kind == ExprKind::kNumber || a.kind == ExprKind::kColumn ||
                          a.kind == ExprKind::kVariable || a.kind == ExprKind::kParen ||
                          a.kind == ExprKind::kFunc;
            out += e.op;
            if (simple) {
                EmitExprTo(a, out);
            } else {
                out += '(';
                EmitExprTo(a, out);
                out += ')';
            }
            return;
        }
        case ExprKind::kBinary:
            EmitBinary(e, out);
            return;
        case ExprKind::kNot: {
            out += "NOT ";
            operand(*e.args[0]);
            return;
        }
        case ExprKind::kFunc:
            EmitFunction(e, out);
            return;
        case ExprKind::kCast: {
            const Expr& a = *e.args[0];
            // PostgreSQL's own cast rounds 2.7 to 3 where T-SQL cuts it to 2, so a cast to int
            // goes through dbo.tsql_int instead of CAST.
            if (e.type.name == "int" || e.type.name == "integer") {
                out += "dbo.tsql_int(";
                EmitExprTo(a, out);
                out += ')';
                return;
            }
            // EmitType maps bit to smallint, and a cast to that would keep 5 as 5, where T-SQL
            // turns any nonzero number into 1.
            if (e.type.name == "bit") Fail("unsupported CAST to bit", e.line);
            std::string type = EmitType(e.type, e.line, true);
            out += "CAST(";
            EmitExprTo(a, out);
            out += " AS ";
            out += type;
            out += ')';
            return;
        }
        case ExprKind::kConvert:
            EmitConvert(e, out);
            return;
        case ExprKind::kCase: {
            out += "CASE";
            bool simple = e.has_operand;
            if (simple) {
                out += ' ';
                EmitExprTo(*e.args[0], out);
            }
            // Index 0 is the operand's place, and the WHEN and THEN pairs start at 1 in both forms
            // of CASE. CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' END holds x, 1, 'a', 2, 'b', and i
            // takes the values 1 and 3.
            for (size_t i = 1; i + 1 < e.args.size(); i += 2) {
                out += " WHEN ";
                if (simple)
                    EmitComparisonOperand(*e.args[i], out);
                else
                    EmitExprTo(*e.args[i], out);
                out += " THEN ";
                EmitExprTo(*e.args[i + 1], out);
            }
            if (e.else_expr) {
                out += " ELSE ";
                EmitExprTo(*e.else_expr, out);
            }
            out += " END";
            return;
        }
        case ExprKind::kIn: {
            operand(*e.args[0]);
            out += e.negated ? " NOT IN (" : " IN (";
            // With a subquery only args[0], the tested value, is used; otherwise the list members
            // start at args[1]. Members need no parentheses, as commas separate them.
            if (e.query) {
                out += EmitQuery(*e.query);
            } else {
                for (size_t i = 1; i < e.args.size(); ++i) {
                    if (i > 1) out += ", ";
                    EmitComparisonOperand(*e.args[i], out);
                }
            }
            out += ')';
            return;
        }
        case ExprKind::kExists:
            out += "EXISTS (";
            out += EmitQuery(*e.query);
            out += ')';
            return;
        case ExprKind::kBetween: {
            operand(*e.args[0]);
            out += e.negated ? " NOT BETWEEN " : " BETWEEN ";
            // An operator expression as a bound is wrapped so that the AND between the bounds
            // cannot be taken for part of it: BETWEEN 1 AND 2 + 3 becomes BETWEEN 1 AND (2 + 3).
            auto bound = [&](const Expr& b) {
                bool parens = b.kind == ExprKind::kBinary;
                if (parens) out += '(';
                EmitComparisonOperand(b, out);
                if (parens) out += ')';
            };
            bound(*e.args[1]);
            out += " AND ";
            bound(*e.args[2]);
            return;
        }
        case ExprKind::kLike: {
            // The product compares texts without regard to case, LIKE included. T-SQL has no
            // escape character unless one is named, PostgreSQL has the backslash.
            const Expr& pat = *e.args[1];
            // In T-SQL brackets stand for a set of characters, but PostgreSQL's LIKE takes them as
            // ordinary ones and would quietly match other rows.
            if (pat.kind == ExprKind::kString && pat.text.find('[') != std::string::npos)
                Fail("unsupported LIKE pattern with [ ]", e.line);
            operand(*e.args[0]);
            out += e.negated ? " NOT ILIKE " : " ILIKE ";
            operand(pat);
            if (e.args.size() > 2) {
                out += " ESCAPE ";
                EmitExprTo(*e.args[2], out);
            } else if (pat.kind != ExprKind::kString || pat.text.find('\\') != std::string::npos) {
                // An empty escape string switches the backslash off. It is left out only for a
                // literal pattern without a backslash, where it would change nothing; any other
                // pattern may hold one at run time.
                out += " ESCAPE ''";
            }
            return;
        }
        case ExprKind::kIsNull:
            operand(*e.args[0]);
            out += e.negated ? " IS NOT NULL" : " IS NULL";
            return;
        case ExprKind::kSubquery:
            out += '(';
            out += EmitQuery(*e.query);
            out += ')';
            return;
        case ExprKind::kParen:
            out += '(';
            EmitExprTo(*e.args[0], out);
            out += ')';
            return;
    }
    Fail("unsupported expression", e.line);
}

void Transformer::EmitBinary(const Expr& top, std::string& out) {
    // A chain a + b + c ... is a tree as deep as the chain is long, down its left operands;
    // it is written along that side by a loop, so that no length of chain runs out of stack.
    // spine[i + 1] is the left operand of spine[i]; the last one's left operand is no operator.
    std::vector<const Expr*> spine{&top};
    // For a + b + c the spine holds first the outer + and then a + b, and the loop stops at a,
    // which is no operator.
    while (spine.back()->args[0]->kind == ExprKind::kBinary)
        spine.push_back(spine.back()->args[0].get());
    auto operand = [&](const Expr& parent, const Expr& child, bool right) {
        bool parens = NeedsParens(parent, child, right);
        if (parens) out += '(';
        if (IsComparison(parent.op))
            EmitComparisonOperand(child, out);
        else
            EmitExprTo(child, out);
        if (parens) out += ')';
    };
    // All left operands begin at the same point of the text, so their opening parentheses are
    // written together, before the innermost operand. Each one is closed in the loop below after
    // its node's right operand; both places must ask NeedsParens the same question, or the
    // parentheses no longer balance.
    for (size_t i = 0; i + 1 < spine.size(); ++i)
        if (NeedsParens(*spine[i], *spine[i + 1], false)) out += '(';
    operand(*spine.back(), *spine.back()->args[0], false);
    // Walks from the innermost operator outwards, adding operator and right operand each time. For
    // the tree of a & b + c the text grows from (a to (a & b) and then to (a & b) + c.
    for (size_t i = spine.size(); i-- > 0;) {
        const Expr& e = *spine[i];
        out += ' ';
        // In PostgreSQL ^ raises to a power and # is the exclusive or: 5 ^ 1 is 4 in T-SQL but
        // would be 5 if left as written.
        out += e.op == "^" ? "#" : e.op;
        out += ' ';
        operand(e, *e.args[1], true);
        if (i > 0 && NeedsParens(*spine[i - 1], e, false)) out += ')';
    }
}

// args[0] is the value and args[1], if there is one, the style. The style must be a literal number
// because the pattern is chosen here, during translation.
void Transformer::EmitConvert(const Expr& e, std::string& out) {
    const Expr& value = *e.args[0];
    const std::string& t = e.type.name;
    const Expr* style = e.args.size() > 1 ? e.args[1].get() : nullptr;
    if (style && style->kind != ExprKind::kNumber)
        Fail("unsupported CONVERT style that is not a number", e.line);
    if (t == "int" || t == "integer") {
        out += "dbo.tsql_int(";
        EmitExprTo(value, out);
        out += ')';
        return;
    }
    if (t == "bit") Fail("unsupported CONVERT to bit", e.line);
    std::string type = EmitType(e.type, e.line, true);
    // The outer CAST applies the length: CONVERT(varchar(10), d, 120) formats the full date and
    // time, then cuts the text to its first 10 characters, the date alone.
    if (IsCharType(t) && style) {
        const char* pattern = StylePattern(style->text);
        if (!pattern) Fail("unsupported CONVERT style " + style->text, e.line);
        // The value is a date here: the style says how it is written out.
        out += "CAST(to_char(";
        EmitExprTo(value, out);
        out += ", '";
        out += pattern;
        out += "') AS ";
        out += type;
        out += ')';
        return;
    }
    // For a date target the style is only checked against the known ones; it does not reach the
    // output, which is the plain CAST below.
    if (IsDateType(t) && style && !StylePattern(style->text))
        Fail("unsupported CONVERT style " + style->text, e.line);
    out += "CAST(";
    EmitExprTo(value, out);
    out += " AS ";
    out += type;
    out += ')';
}

// Maps a T-SQL function, found by its lower-case name, to its PostgreSQL text. The helpers below
// write straight to out, so a branch checks its arguments with require before it writes.
void Transformer::EmitFunction(const Expr& e, std::string& out) {
    std::string name = Lower(e.text);
    auto args = [&](size_t from = 0) {
        for (size_t i = from; i < e.args.size(); ++i) {
            if (i > from) out += ", ";
            EmitExprTo(*e.args[i], out);
        }
    };
    // Refuses the star form whatever the limits are, so count(*) has to be handled before this is
    // called.
    auto require = [&](size_t lo, size_t hi) {
        if (e.star || e.args.size() < lo || e.args.size() > hi)
            Fail("wrong number of arguments to " + e.text, e.line);
    };
    auto call = [&](std::string_view pg_name) {
        out += pg_name;
        out += '(';
        args();
        out += ')';
    };
    if (name == "isnull") {
        // dbo.tsql_isnull() keeps the type of the first argument. A NULL first argument has
        // no type to keep, and a parameter marker would take its type from whichever overload
        // PostgreSQL settles on, so those keep coalesce() and its common type.
        require(2, 2);
        // Parentheses are looked through, so ISNULL((?), 0) counts as a marker as well and becomes
        // coalesce((?), 0).
        auto untyped = [](const Expr* a) {
            while (a->kind == ExprKind::kParen) a = a->args[0].get();
            return a->kind == ExprKind::kNull || a->kind == ExprKind::kParam;
        };
        if (untyped(e.args[0].get()) || untyped(e.args[1].get())) return call("coalesce");
        return call("dbo.tsql_isnull");
    }
    if (name == "coalesce" || name == "nullif") {
        require(2, 64);
        return call(name);
    }
    if (name == "len") {
        require(1, 1);
        // LEN leaves trailing blanks out of the count, giving 2 for 'ab ', where PostgreSQL's
        // length() gives 3 for the same text.
        return call("dbo.len");
    }
    if (name == "substring") {
        require(3, 3);
        return call("substring");
    }
    if (name == "upper" || name == "lower" || name == "ltrim" || name == "rtrim") {
        require(1, 1);
        return call(name);
    }
    if (name == "left" || name == "right") {
        // T-SQL refuses a negative length; PostgreSQL's left() and right() would cut that
        // many characters from the other end instead.
        require(2, 2);
        if (name == "right") return call("dbo.tsql_right");
        // LEFT(s, 3) becomes substring(s, 1, 3). PostgreSQL's substring() raises an error for a
        // negative length, which matches T-SQL's refusal.
        out += "substring(";
        EmitExprTo(*e.args[0], out);
        out += ", 1, ";
        EmitExprTo(*e.args[1], out);
        out += ')';
        return;
    }
    if (name == "year" || name == "month" || name == "day") {
        require(1, 1);
        return call("dbo." + name);
    }
    if (name == "getdate") {
        require(0, 0);
        out += "LOCALTIMESTAMP(3)";
        return;
    }
    if (name == "round") {
        require(2, 3);
        bool truncate = false;
        if (e.args.size() == 3) {
            const Expr& f = *e.args[2];
            if (f.kind != ExprKind::kNumber) Fail("unsupported ROUND function argument", e.line);
            // A third argument other than 0 asks for cutting instead of rounding: ROUND(2.567, 2,
            // 1) becomes trunc(2.567, 2) and gives 2.56, while 0 gives 2.57. It must be a literal
            // because it selects the function that is written.
            truncate = f.text != "0";
        }
        out += truncate ? "trunc(" : "round(";
        EmitExprTo(*e.args[0], out);
        out += ", ";
        EmitExprTo(*e.args[1], out);
        out += ')';
        return;
    }
    if (name == "abs" || name == "floor" || name == "sign") {
        require(1, 1);
        return call(name);
    }
    if (name == "ceiling") {
        require(1, 1);
        return call("ceil");
    }
    if (name == "sum" || name == "min" || name == "max" || name == "count") {
        if (e.star) {
            if (name != "count") Fail("wrong number of arguments to " + e.text, e.line);
            out += "count(*)";
            return;
        }
        require(1, 1);
        out += name;
        out += e.distinct ? "(DISTINCT " : "(";
        args();
        out += ')';
        return;
    }
    if (name == "grouping") {
        require(1, 1);
        return call("GROUPING");
    }
    if (name == "object_id") {
        require(1, 1);
        return call("dbo.object_id");
    }
    // A name not handled above is refused rather than passed on, since PostgreSQL may have a
    // function of that name with another meaning.
    Fail("unsupported function " + e.text, e.line);
}

}  // namespace arp::tsql
