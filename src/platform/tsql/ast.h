// Syntax tree of the T-SQL subset: expressions, queries and statements.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace arp::tsql {

struct Query;

// One part of a name as written: a bare word, a [bracketed] name or a #temp name.
struct Ident {
    std::string text;
    bool quoted = false;
    bool temp = false;
};

// A possibly qualified object name: [db.][schema.]object.
struct ObjName {
    std::vector<Ident> parts;
    int line = 0;
    const Ident& Last() const { return parts.back(); }
};

struct TypeName {
    std::string name;               // lower case, as T-SQL spells it
    std::vector<std::string> args;  // precision, scale, length or "max"
};

enum class ExprKind {
    kColumn,    // name: [qualifier.]column
    kStar,      // name: optional qualifier
    kVariable,  // text: @name
    kString,    // text: literal with quotes
    kNumber,    // text
    kNull,
    kParam,     // ?
    kUnary,     // op, args[0]
    kBinary,    // op, args[0], args[1]
    kNot,       // args[0]
    kFunc,      // text: function name, args; distinct; star (count(*))
    kCast,      // args[0], type
    kConvert,   // type, args[0], args[1] = style (optional)
    kCase,      // args[0] = operand or null, then when/then pairs, else_expr
    kIn,        // args[0], then list items; or query; negated
    kExists,    // query
    kBetween,   // args[0..2]; negated
    kLike,      // args[0], args[1], args[2] = escape (optional); negated
    kIsNull,    // args[0]; negated
    kSubquery,  // query
    kParen,     // args[0]
};

struct Expr {
    ExprKind kind;
    int line = 0;
    std::string text;
    std::string op;
    ObjName name;
    TypeName type;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Expr> else_expr;
    std::shared_ptr<Query> query;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool national = false;
    bool has_operand = false;  // simple CASE

    explicit Expr(ExprKind k, int l = 0) : kind(k), line(l) {}
    ~Expr();
};
using ExprPtr = std::unique_ptr<Expr>;

// An operator chain a + b + c ... is as deep as it is long down its left operands; it is taken
// apart link by link, each link destroyed without its left operand, so that no length of
// chain runs out of stack. Everything else nests no deeper than the parser allows.
inline Expr::~Expr() {
    while (kind == ExprKind::kBinary && !args.empty() && args[0] &&
           args[0]->kind == ExprKind::kBinary) {
        ExprPtr link = std::move(args[0]);
        args[0] = std::move(link->args[0]);
    }
}

struct TableRef;
using TableRefPtr = std::unique_ptr<TableRef>;

enum class TableRefKind { kTable, kDerived, kJoin };
enum class JoinKind { kInner, kLeft, kRight, kFull, kCross };

struct TableRef {
    TableRefKind kind;
    int line = 0;
    ObjName table;                 // kTable
    std::shared_ptr<Query> query;  // kDerived
    std::string alias;             // kTable, kDerived (as written)
    JoinKind join = JoinKind::kInner;
    TableRefPtr left, right;     // kJoin
    ExprPtr on;                  // kJoin
    bool parenthesized = false;  // kJoin written inside parentheses

    explicit TableRef(TableRefKind k) : kind(k) {}
    ~TableRef();
};

// A join chain t1 join t2 join t3 ... is taken apart as an operator chain is (see ~Expr).
inline TableRef::~TableRef() {
    while (kind == TableRefKind::kJoin && left && left->kind == TableRefKind::kJoin) {
        TableRefPtr link = std::move(left);
        left = std::move(link->left);
    }
}

struct SelectItem {
    ExprPtr expr;
    std::string alias;  // empty when none
    bool alias_quoted = false;
    std::string variable;  // @v = expr
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

struct SelectCore {
    int line = 0;
    bool distinct = false;
    ExprPtr top;  // TOP n
    std::vector<SelectItem> items;
    std::optional<ObjName> into;
    std::vector<TableRefPtr> from;
    ExprPtr where;
    std::vector<ExprPtr> group_by;
    bool rollup = false;
    ExprPtr having;
    std::vector<OrderItem> order_by;  // only when the core stands alone in parentheses
};

struct QueryTerm {
    std::unique_ptr<SelectCore> core;  // or
    std::shared_ptr<Query> nested;     // a parenthesized query
};

struct Query {
    int line = 0;
    std::vector<QueryTerm> terms;
    std::vector<std::string> set_ops;  // between terms: "UNION", "UNION ALL", "EXCEPT", "INTERSECT"
    std::vector<OrderItem> order_by;
};

enum class StmtKind {
    kSelect,
    kInsert,
    kUpdate,
    kCreateTable,
    kCreateIndex,
    kDropTable,
    kDeclare,
    kSetVar,
    kSetNoCount,
    kSetIsolation,
    kIf,
    kBlock,
};

struct ColumnDef {
    std::string name;
    TypeName type;
    bool identity = false;
    std::string identity_seed, identity_step;
    bool primary_key = false;
    bool unique = false;
    std::optional<bool> not_null;
    ExprPtr default_value;
    std::vector<std::string> comments;  // comments written inside the definition
};

struct Assignment {
    ObjName column;  // possibly qualified; or a variable (text in column.parts[0])
    std::string op;  // "=", "+=", ...
    ExprPtr value;
};

struct DeclaredVar {
    std::string name;  // @name as written
    TypeName type;
    ExprPtr init;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

struct Stmt {
    StmtKind kind;
    int line = 0;
    std::vector<std::string> comments;  // comments before and inside the statement

    // kSelect, and the source of kInsert
    std::shared_ptr<Query> query;
    // kInsert
    ObjName table;
    std::vector<std::string> columns;
    std::vector<std::vector<ExprPtr>> values;
    // kUpdate
    std::vector<Assignment> sets;
    std::vector<TableRefPtr> from;
    ExprPtr where;
    // kCreateTable
    std::vector<ColumnDef> column_defs;
    std::vector<std::string> table_primary_key;
    // kCreateIndex
    std::string index_name;
    bool unique = false;
    std::vector<std::pair<std::string, bool>> index_columns;  // name, descending
    // kDropTable
    std::vector<ObjName> tables;
    bool if_exists = false;
    // kDeclare
    std::vector<DeclaredVar> vars;
    // kSetVar
    Assignment assign;
    // kSetIsolation
    std::string isolation;
    // kIf
    ExprPtr cond;
    StmtPtr then_stmt, else_stmt;
    // kBlock
    std::vector<StmtPtr> body;

    explicit Stmt(StmtKind k, int l = 0) : kind(k), line(l) {}
};

}  // namespace arp::tsql
