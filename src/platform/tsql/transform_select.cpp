// Queries: SELECT cores, set operations, FROM lists, ORDER BY, TOP and SELECT ... INTO.
#include "platform/tsql/transformer.h"

namespace arp::tsql {

std::string Transformer::EmitOrderBy(const std::vector<OrderItem>& items) {
    // T-SQL sorts NULL before every value in ascending order, PostgreSQL after.
    std::string out = " ORDER BY ";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += EmitExpr(*items[i].expr);
        out += items[i].desc ? " DESC NULLS LAST" : " NULLS FIRST";
    }
    return out;
}

std::string Transformer::EmitFrom(const std::vector<TableRefPtr>& from) {
    std::string out;
    for (size_t i = 0; i < from.size(); ++i) {
        if (i) out += ", ";
        out += EmitTableRef(*from[i]);
    }
    return out;
}

std::vector<const TableRef*> JoinSpine(const TableRef& join) {
    std::vector<const TableRef*> spine{&join};
    while (spine.back()->left->kind == TableRefKind::kJoin)
        spine.push_back(spine.back()->left.get());
    return spine;
}

std::string Transformer::EmitTableRef(const TableRef& t) {
    src_.CheckStack(t.line);
    switch (t.kind) {
        case TableRefKind::kTable: {
            std::string out = EmitObjName(t.table);
            if (!t.alias.empty()) out += " " + QuoteIdentifier(Lower(t.alias));
            return out;
        }
        case TableRefKind::kDerived:
            return "(" + EmitQuery(*t.query) + ") " + QuoteIdentifier(Lower(t.alias));
        case TableRefKind::kJoin: {
            const std::vector<const TableRef*> spine = JoinSpine(t);
            std::string out;
            for (const TableRef* j : spine)
                if (j->parenthesized) out += '(';
            out += EmitTableRef(*spine.back()->left);
            for (size_t i = spine.size(); i-- > 0;) {
                const TableRef& j = *spine[i];
                switch (j.join) {
                    case JoinKind::kInner:
                        out += " INNER JOIN ";
                        break;
                    case JoinKind::kLeft:
                        out += " LEFT JOIN ";
                        break;
                    case JoinKind::kRight:
                        out += " RIGHT JOIN ";
                        break;
                    case JoinKind::kFull:
                        out += " FULL JOIN ";
                        break;
                    case JoinKind::kCross:
                        out += " CROSS JOIN ";
                        break;
                }
                out += EmitTableRef(*j.right);
                if (j.on) out += " ON " + EmitExpr(*j.on);
                if (j.parenthesized) out += ')';
            }
            return out;
        }
    }
    Fail("unsupported table source", t.line);
}

std::string Transformer::EmitSelectCore(const SelectCore& c, bool as_term,
                                        const std::vector<OrderItem>* order, bool allow_into) {
    if (c.into && !allow_into) Fail("unsupported SELECT ... INTO inside a query", c.line);
    std::string out = "SELECT ";
    if (c.distinct) out += "DISTINCT ";
    for (size_t i = 0; i < c.items.size(); ++i) {
        const SelectItem& item = c.items[i];
        if (!item.variable.empty())
            Fail("unsupported variable assignment inside a query", item.expr->line);
        if (i) out += ", ";
        out += EmitExpr(*item.expr);
        if (!item.alias.empty()) out += " AS " + QuoteIdentifier(Lower(item.alias));
    }
    if (!c.from.empty()) out += " FROM " + EmitFrom(c.from);
    if (c.where) out += " WHERE " + EmitExpr(*c.where);
    if (!c.group_by.empty()) {
        std::string keys;
        for (size_t i = 0; i < c.group_by.size(); ++i) {
            // PostgreSQL reads a number there as a position in the select list; the original
            // server refuses a key without a column.
            if (c.group_by[i]->kind == ExprKind::kNumber)
                Fail("unsupported GROUP BY of a constant", c.group_by[i]->line);
            if (i) keys += ", ";
            keys += EmitExpr(*c.group_by[i]);
        }
        out += c.rollup ? " GROUP BY ROLLUP (" + keys + ")" : " GROUP BY " + keys;
    }
    if (c.having) out += " HAVING " + EmitExpr(*c.having);
    const std::vector<OrderItem>* own_order = order && !order->empty() ? order : nullptr;
    if (own_order) {
        out += EmitOrderBy(*own_order);
    } else if (c.rollup && !as_term) {
        // Without ORDER BY the original server streams a rollup sorted by its keys, each
        // subtotal after the rows it sums and the grand total last; identity values of an
        // INSERT ... SELECT follow that order, so it is written out here.
        // A bare name in ORDER BY means the output column of that name first; a key named
        // like an alias of the select list is wrapped so that the key itself sorts.
        auto named_like_an_alias = [&](const Expr& key) {
            if (key.kind != ExprKind::kColumn || key.name.parts.size() != 1) return false;
            for (const SelectItem& item : c.items) {
                if (EqualsNoCase(item.alias, key.name.parts[0].text)) return true;
            }
            return false;
        };
        out += " ORDER BY ";
        for (size_t i = 0; i < c.group_by.size(); ++i) {
            if (i) out += ", ";
            std::string k = EmitExpr(*c.group_by[i]);
            std::string sort_key = named_like_an_alias(*c.group_by[i]) ? "coalesce(" + k + ")" : k;
            out += "GROUPING(" + k + "), " + sort_key + " NULLS FIRST";
        }
    }
    if (c.top) {
        std::string n = EmitExpr(*c.top);
        out += " LIMIT " + (c.top->kind == ExprKind::kNumber ? n : "(" + n + ")");
    }
    return out;
}

// A branch of a set operation: one with TOP keeps its own LIMIT inside parentheses.
std::string Transformer::EmitSetBranch(const QueryTerm& t) {
    if (!t.core) return "(" + EmitQuery(*t.nested) + ")";
    std::string s = EmitSelectCore(*t.core, true, nullptr, false);
    return t.core->top ? "(" + s + ")" : s;
}

std::string Transformer::EmitQuery(const Query& q) {
    src_.CheckStack(q.line);
    if (q.terms.size() == 1) {
        const QueryTerm& t = q.terms[0];
        if (t.core) return EmitSelectCore(*t.core, false, &q.order_by, false);
        std::string out = "(" + EmitQuery(*t.nested) + ")";
        if (!q.order_by.empty()) out += EmitOrderBy(q.order_by);
        return out;
    }
    std::string out;
    for (size_t i = 0; i < q.terms.size(); ++i) {
        if (i) out += " " + q.set_ops[i - 1] + " ";
        out += EmitSetBranch(q.terms[i]);
    }
    if (!q.order_by.empty()) out += EmitOrderBy(q.order_by);
    return out;
}

std::string Transformer::EmitSelectStatement(const Stmt& s) {
    const Query& q = *s.query;
    const SelectCore* first = q.terms[0].core.get();
    for (size_t i = 1; i < q.terms.size(); ++i) {
        if (q.terms[i].core && q.terms[i].core->into)
            Fail("unsupported INTO in a later branch of a UNION", q.terms[i].core->line);
    }
    if (first && first->into) {
        // SELECT ... INTO makes the table from the query's rows.
        const ObjName& target = *first->into;
        bool temp = target.Last().temp;
        std::string body;
        if (q.terms.size() == 1) {
            body = EmitSelectCore(*first, false, &q.order_by, true);
        } else {
            body = EmitSelectCore(*first, true, nullptr, true);
            if (first->top) body = "(" + body + ")";
            for (size_t i = 1; i < q.terms.size(); ++i) {
                body += " " + q.set_ops[i - 1] + " ";
                body += EmitSetBranch(q.terms[i]);
            }
            if (!q.order_by.empty()) body += EmitOrderBy(q.order_by);
        }
        return std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + EmitObjName(target) +
               " AS " + body;
    }
    return EmitQuery(q);
}

}  // namespace arp::tsql
