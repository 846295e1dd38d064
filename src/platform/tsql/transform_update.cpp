// UPDATE, including T-SQL's UPDATE ... FROM with joins.
//
// T-SQL updates the row of the FROM list that the target names (by alias, or by table name
// when the table occurs once), each target row once, and a row that an outer join leaves
// unmatched still takes its new values (NULLs from the missing side). PostgreSQL's
// UPDATE ... FROM cannot name the target inside the FROM list: copied literally the target
// would be joined with a second copy of itself and every row updated. So:
//  - inner joins only: the target becomes the UPDATE's own table under its alias and the
//    join conditions move to WHERE, which means the same;
//  - any outer join: the whole FROM list is evaluated as written in a subquery that carries
//    the target row's ctid and the new values, and the target rows are updated by ctid.
#include <vector>

#include "platform/tsql/transformer.h"

namespace arp::tsql {
namespace {

// Leaves and ON conditions of a join tree made of inner and cross joins only; false when
// the tree holds an outer join.
bool FlattenInner(const TableRef& t, std::vector<const TableRef*>& leaves,
                  std::vector<const Expr*>& conds) {
    if (t.kind != TableRefKind::kJoin) {
        leaves.push_back(&t);
        return true;
    }
    const std::vector<const TableRef*> spine = JoinSpine(t);
    for (const TableRef* j : spine)
        if (j->join != JoinKind::kInner && j->join != JoinKind::kCross) return false;
    leaves.push_back(spine.back()->left.get());
    for (size_t i = spine.size(); i-- > 0;) {
        if (!FlattenInner(*spine[i]->right, leaves, conds)) return false;
        if (spine[i]->on) conds.push_back(spine[i]->on.get());
    }
    return true;
}

void CollectLeaves(const TableRef& t, std::vector<const TableRef*>& leaves) {
    if (t.kind != TableRefKind::kJoin) {
        leaves.push_back(&t);
        return;
    }
    const std::vector<const TableRef*> spine = JoinSpine(t);
    leaves.push_back(spine.back()->left.get());
    for (size_t i = spine.size(); i-- > 0;) CollectLeaves(*spine[i]->right, leaves);
}

bool SameName(const ObjName& a, const ObjName& b) {
    return EqualsNoCase(a.Last().text, b.Last().text) && a.Last().temp == b.Last().temp;
}

// A value read twice would be evaluated twice: a subquery once more per row, a parameter
// marker twice in the text, which the caller binds once.
bool ReadsOnce(const Expr& root) {
    std::vector<const Expr*> pending{&root};
    while (!pending.empty()) {
        const Expr& e = *pending.back();
        pending.pop_back();
        if (e.query || e.kind == ExprKind::kParam) return false;
        for (const auto& a : e.args)
            if (a) pending.push_back(a.get());
        if (e.else_expr) pending.push_back(e.else_expr.get());
    }
    return true;
}

// SET c = c, by the column's own name.
bool AssignsItself(const Assignment& a) {
    const Expr& v = *a.value;
    return a.op == "=" && v.kind == ExprKind::kColumn && v.name.parts.size() == 1 &&
           EqualsNoCase(v.name.parts[0].text, a.column.parts.back().text);
}

}  // namespace

// The FROM item the UPDATE's target names, or none when the target stands outside the FROM
// list.
const TableRef* Transformer::BoundTarget(const Stmt& s) const {
    const ObjName& target = s.table;
    std::vector<const TableRef*> leaves;
    for (const auto& f : s.from) CollectLeaves(*f, leaves);
    const TableRef* bound = nullptr;
    if (target.parts.size() == 1 && !target.Last().temp) {
        for (const TableRef* l : leaves) {
            if (!l->alias.empty() && EqualsNoCase(l->alias, target.Last().text)) {
                if (bound) Fail("ambiguous UPDATE target " + target.Last().text, s.line);
                bound = l;
            }
        }
    }
    if (!bound) {
        std::vector<const TableRef*> by_name;
        for (const TableRef* l : leaves) {
            if (l->kind == TableRefKind::kTable && SameName(l->table, target)) by_name.push_back(l);
        }
        if (by_name.size() == 1) {
            bound = by_name[0];
        } else if (by_name.size() > 1) {
            for (const TableRef* l : by_name) {
                if (l->alias.empty()) {
                    if (bound) Fail("ambiguous UPDATE target " + target.Last().text, s.line);
                    bound = l;
                }
            }
            if (!bound) Fail("ambiguous UPDATE target " + target.Last().text, s.line);
        }
    }
    if (bound && bound->kind != TableRefKind::kTable)
        Fail("unsupported UPDATE of a derived table", s.line);
    return bound;
}

const ObjName& Transformer::UpdatedTable(const Stmt& s) const {
    const TableRef* bound = BoundTarget(s);
    return bound ? bound->table : s.table;
}

// T-SQL writes every row an UPDATE names, new values or not; PostgreSQL writes a new version
// of each such row and of its index entries. A row of a temporary table that already holds
// every new value is left as it is: the table is the session's own (no trigger, no other
// reader, no lock anyone waits on), so nothing can tell. Old and new values are compared as
// texts, which tell apart what equality does not (1.0 and 1.00, 'a' and 'A' in citext, 0 and
// -0): the same text means that the value stored would be the one already there. Only an
// UPDATE of every row (no FROM, no WHERE) is filtered: it evaluates every value on every row
// either way, so the filter can neither hide an error nor raise a new one.
std::string Transformer::UnchangedRowsFilter(const Stmt& s, const std::vector<std::string>& columns,
                                             const std::vector<std::string>& values) const {
    std::string old_values, new_values;
    size_t compared = 0;
    for (size_t i = 0; i < s.sets.size(); ++i) {
        if (!ReadsOnce(*s.sets[i].value)) return {};
        if (AssignsItself(s.sets[i])) continue;
        if (compared++) {
            old_values += ", ";
            new_values += ", ";
        }
        old_values += "CAST(" + columns[i] + " AS text)";
        new_values += "CAST(" + values[i] + " AS text)";
    }
    if (compared == 0) return " WHERE false";  // nothing but c = c
    if (compared == 1) return " WHERE " + old_values + " IS DISTINCT FROM " + new_values;
    return " WHERE (" + old_values + ") IS DISTINCT FROM (" + new_values + ")";
}

std::string Transformer::EmitUpdate(const Stmt& s) {
    const ObjName& target = s.table;
    const TableRef* bound = BoundTarget(s);
    const ObjName& physical = bound ? bound->table : target;
    std::string table = EmitObjName(physical);
    std::string ref_name =
        bound && !bound->alias.empty() ? QuoteIdentifier(Lower(bound->alias)) : table;

    // SET columns: a qualifier must name the target.
    std::vector<std::string> columns;
    std::vector<std::string> values;
    for (const Assignment& a : s.sets) {
        const auto& p = a.column.parts;
        if (p.size() > 1) {
            const Ident& q = p[p.size() - 2];
            bool ok = EqualsNoCase(q.text, target.Last().text) ||
                      EqualsNoCase(q.text, physical.Last().text) ||
                      (bound && !bound->alias.empty() && EqualsNoCase(q.text, bound->alias));
            if (!ok)
                Fail("SET column " + q.text + "." + p.back().text + " outside the target", s.line);
        }
        std::string col = QuoteIdentifier(Lower(p.back().text));
        std::string value = EmitExpr(*a.value);
        if (a.op != "=") {
            std::string op = a.op.substr(0, 1);
            if (op == "^") op = "#";
            std::string self = bound ? ref_name + "." + col : col;
            value = self + " " + op + " (" + value + ")";
        }
        columns.push_back(col);
        values.push_back(value);
    }

    if (!bound) {
        std::string out = "UPDATE " + table + " SET ";
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) out += ", ";
            out += columns[i] + " = " + values[i];
        }
        if (!s.from.empty()) out += " FROM " + EmitFrom(s.from);
        if (s.where) out += " WHERE " + EmitExpr(*s.where);
        if (s.from.empty() && !s.where && physical.Last().temp)
            out += UnchangedRowsFilter(s, columns, values);
        return out;
    }

    std::vector<const TableRef*> inner_leaves;
    std::vector<const Expr*> conds;
    bool inner_only = true;
    for (const auto& f : s.from) {
        if (!FlattenInner(*f, inner_leaves, conds)) {
            inner_only = false;
            break;
        }
    }

    if (inner_only) {
        std::string out = "UPDATE " + table;
        if (!bound->alias.empty()) out += " AS " + ref_name;
        out += " SET ";
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) out += ", ";
            out += columns[i] + " = " + values[i];
        }
        std::string from;
        for (const TableRef* l : inner_leaves) {
            if (l == bound) continue;
            if (!from.empty()) from += ", ";
            from += EmitTableRef(*l);
        }
        if (!from.empty()) out += " FROM " + from;
        std::vector<std::string> where;
        for (const Expr* c : conds) where.push_back(EmitExpr(*c));
        if (s.where) where.push_back(EmitExpr(*s.where));
        for (size_t i = 0; i < where.size(); ++i) {
            out += i ? " AND (" : " WHERE (";
            out += where[i] + ")";
        }
        return out;
    }

    std::string sub = "SELECT " + ref_name + ".ctid AS tsql_row";
    for (size_t i = 0; i < values.size(); ++i)
        sub += ", " + values[i] + " AS tsql_v" + std::to_string(i + 1);
    sub += " FROM " + EmitFrom(s.from);
    if (s.where) sub += " WHERE " + EmitExpr(*s.where);
    std::string out = "UPDATE " + table + " AS tsql_t SET ";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ", ";
        out += columns[i] + " = tsql_u.tsql_v" + std::to_string(i + 1);
    }
    out += " FROM (" + sub + ") AS tsql_u WHERE tsql_t.ctid = tsql_u.tsql_row";
    return out;
}

}  // namespace arp::tsql
