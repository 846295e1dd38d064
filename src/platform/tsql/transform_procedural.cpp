// Procedural batches (variables, IF/ELSE, BEGIN/END) become one DO block.
//
// - @name becomes v_name: plpgsql folds the case of names as T-SQL compares them, and the
//   prefix keeps a variable from clashing with a column of the same name.
// - SELECT @v = expr FROM ... assigns once per row, so the last row wins and no row leaves
//   @v as it was; a FOR loop over the query does exactly that.
// - A DO block returns no rows: the first result set the batch produces is kept in the
//   temporary table "#tsql_result" and selected after the block (a batch that produced
//   none gives a result without columns). Later result sets are still evaluated, for their
//   errors, but their rows are not kept.
// - Statements are planned only when they run, so a branch that is not taken may name a
//   table that does not exist, as on the original server.
#include <map>
#include <vector>

#include "platform/tsql/transformer.h"

namespace arp::tsql {
namespace {

bool ItemsAssign(const Query& q) {
    for (const auto& t : q.terms) {
        if (t.core) {
            for (const auto& item : t.core->items)
                if (!item.variable.empty()) return true;
        }
    }
    return false;
}

bool StmtIsProcedural(const Stmt& s) {
    switch (s.kind) {
        case StmtKind::kDeclare:
        case StmtKind::kSetVar:
        case StmtKind::kIf:
        case StmtKind::kBlock:
            return true;
        case StmtKind::kSelect:
            return ItemsAssign(*s.query);
        default:
            return false;
    }
}

bool ProducesResult(const Stmt& s) {
    if (s.kind != StmtKind::kSelect) return false;
    const SelectCore* first = s.query->terms[0].core.get();
    return !(first && first->into) && !ItemsAssign(*s.query);
}

void Indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth) * 4, ' '); }

}  // namespace

bool Transformer::IsProcedural(const Batch& batch) const {
    for (const auto& s : batch.statements)
        if (StmtIsProcedural(*s)) return true;
    return false;
}

struct ProceduralEmitter {
    Transformer& t;
    std::string declarations;
    std::map<std::string, TypeName> types;  // plpgsql name -> declared type
    bool has_result_sites = false;
    bool uses_record = false;

    void Declare(const Stmt& s) {
        for (const DeclaredVar& v : s.vars) {
            std::string key = Lower(v.name);
            if (t.variables_.count(key)) t.Fail("variable " + v.name + " declared twice", s.line);
            std::string name = "v_" + key.substr(1);
            t.variables_[key] = name;
            types[name] = v.type;
            declarations += "    " + name + " " + t.EmitType(v.type, s.line, false) + ";\n";
        }
    }

    // Declarations hold for the whole batch, wherever they are written.
    void CollectDeclarations(const Stmt& s) {
        if (s.kind == StmtKind::kDeclare) Declare(s);
        if (s.kind == StmtKind::kSelect && ProducesResult(s)) has_result_sites = true;
        if (s.kind == StmtKind::kSelect && ItemsAssign(*s.query)) uses_record = true;
        if (s.then_stmt) CollectDeclarations(*s.then_stmt);
        if (s.else_stmt) CollectDeclarations(*s.else_stmt);
        for (const auto& b : s.body) CollectDeclarations(*b);
    }

    // T-SQL converts a value to the variable's type on assignment: integers are cut towards
    // zero and texts cut to the declared length, where plpgsql would round or refuse.
    std::string Assign(const std::string& var, const std::string& value, int line) {
        const TypeName& type = types[var];
        if (type.name == "int" || type.name == "integer")
            return var + " := dbo.tsql_int(" + value + ");\n";
        if (type.name == "varchar" || type.name == "nvarchar" || type.name == "char" ||
            type.name == "nchar")
            return var + " := CAST(" + value + " AS " + t.EmitType(type, line, false) + ");\n";
        return var + " := " + value + ";\n";
    }

    std::string Variable(const std::string& name, int line) {
        auto it = t.variables_.find(Lower(name));
        if (it == t.variables_.end()) t.Fail("undeclared variable " + name, line);
        return it->second;
    }

    void Comments(const Stmt& s, std::string& out, int depth) {
        for (const auto& c : s.comments) {
            Indent(out, depth);
            out += c + "\n";
        }
    }

    void Emit(const Stmt& s, std::string& out, int depth) {
        t.src_.CheckStack(s.line);
        Comments(s, out, depth);
        switch (s.kind) {
            case StmtKind::kDeclare:
                for (const DeclaredVar& v : s.vars) {
                    if (!v.init) continue;
                    Indent(out, depth);
                    out += Assign(Variable(v.name, s.line), t.EmitExpr(*v.init), s.line);
                }
                return;
            case StmtKind::kSetVar: {
                std::string var = Variable(s.assign.column.parts[0].text, s.line);
                std::string value = t.EmitExpr(*s.assign.value);
                if (s.assign.op != "=") {
                    std::string op = s.assign.op.substr(0, 1);
                    if (op == "^") op = "#";
                    value = var + " " + op + " (" + value + ")";
                }
                Indent(out, depth);
                out += Assign(var, value, s.line);
                return;
            }
            case StmtKind::kSetNoCount:
                return;
            case StmtKind::kIf: {
                Indent(out, depth);
                out += "IF " + t.EmitExpr(*s.cond) + " THEN\n";
                EmitBody(*s.then_stmt, out, depth + 1);
                if (s.else_stmt) {
                    Indent(out, depth);
                    out += "ELSE\n";
                    EmitBody(*s.else_stmt, out, depth + 1);
                }
                Indent(out, depth);
                out += "END IF;\n";
                return;
            }
            case StmtKind::kBlock:
                for (const auto& b : s.body) Emit(*b, out, depth);
                return;
            case StmtKind::kSelect:
                if (ItemsAssign(*s.query)) {
                    EmitAssigningSelect(s, out, depth);
                    return;
                }
                if (ProducesResult(s)) {
                    std::string q = t.EmitQuery(*s.query);
                    Indent(out, depth);
                    out += "IF NOT tsql_has_result THEN\n";
                    Indent(out, depth + 1);
                    out += "CREATE TEMP TABLE \"#tsql_result\" AS " + q + ";\n";
                    Indent(out, depth + 1);
                    out += "tsql_has_result := true;\n";
                    Indent(out, depth);
                    out += "ELSE\n";
                    Indent(out, depth + 1);
                    out += "PERFORM 1 FROM (" + q + ") AS tsql_q;\n";
                    Indent(out, depth);
                    out += "END IF;\n";
                    return;
                }
                break;
            default:
                break;
        }
        Indent(out, depth);
        out += t.EmitStatement(s) + ";\n";
    }

    void EmitBody(const Stmt& s, std::string& out, int depth) {
        size_t before = out.size();
        Emit(s, out, depth);
        if (out.size() == before || IsOnlyComments(std::string_view(out).substr(before))) {
            Indent(out, depth);
            out += "NULL;\n";
        }
    }

    static bool IsOnlyComments(std::string_view text) {
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + pos, end - pos);
            size_t i = line.find_first_not_of(' ');
            if (i != std::string_view::npos && line.substr(i, 2) != "--" &&
                line.substr(i, 2) != "/*")
                return false;
            pos = end + 1;
        }
        return true;
    }

    void EmitAssigningSelect(const Stmt& s, std::string& out, int depth) {
        const Query& q = *s.query;
        if (q.terms.size() != 1 || !q.terms[0].core)
            t.Fail("unsupported variable assignment from a UNION", s.line);
        const SelectCore& c = *q.terms[0].core;
        std::vector<std::string> targets;
        for (const auto& item : c.items) {
            if (item.variable.empty())
                t.Fail("SELECT that both assigns variables and returns columns", s.line);
            targets.push_back(Variable(item.variable, s.line));
        }
        if (c.into) t.Fail("unsupported SELECT @variable ... INTO", s.line);
        // An expression that reads a variable assigned by the same SELECT would see each
        // row's earlier assignment on the original server; a loop over a query cannot.
        // A list of operands still to look at rather than recursion: an operator chain is as
        // deep as it is long.
        auto reads = [&](const Expr& root) {
            std::vector<const Expr*> pending{&root};
            while (!pending.empty()) {
                const Expr& e = *pending.back();
                pending.pop_back();
                if (e.kind == ExprKind::kVariable) {
                    for (const auto& other : c.items)
                        if (EqualsNoCase(other.variable, e.text)) return true;
                }
                for (const auto& a : e.args)
                    if (a) pending.push_back(a.get());
                if (e.else_expr) pending.push_back(e.else_expr.get());
            }
            return false;
        };
        for (const auto& item : c.items) {
            if (reads(*item.expr))
                t.Fail("unsupported SELECT that reads a variable it assigns", s.line);
        }
        std::string query = "SELECT ";
        for (size_t i = 0; i < c.items.size(); ++i) {
            if (i) query += ", ";
            query += t.EmitExpr(*c.items[i].expr) + " AS tsql_c" + std::to_string(i + 1);
        }
        if (!c.from.empty()) query += " FROM " + t.EmitFrom(c.from);
        if (c.where) query += " WHERE " + t.EmitExpr(*c.where);
        if (!c.group_by.empty()) {
            query += c.rollup ? " GROUP BY ROLLUP (" : " GROUP BY ";
            for (size_t i = 0; i < c.group_by.size(); ++i) {
                if (i) query += ", ";
                query += t.EmitExpr(*c.group_by[i]);
            }
            if (c.rollup) query += ")";
        }
        if (c.having) query += " HAVING " + t.EmitExpr(*c.having);
        if (!q.order_by.empty()) query += t.EmitOrderBy(q.order_by);
        if (c.top) query += " LIMIT " + t.EmitExpr(*c.top);
        Indent(out, depth);
        out += "FOR tsql_r IN " + query + " LOOP\n";
        for (size_t i = 0; i < targets.size(); ++i) {
            Indent(out, depth + 1);
            out += Assign(targets[i], "tsql_r.tsql_c" + std::to_string(i + 1), s.line);
        }
        Indent(out, depth);
        out += "END LOOP;\n";
    }
};

std::string Transformer::EmitProcedural(const Batch& batch) {
    procedural_ = true;
    ProceduralEmitter p{*this, {}, {}, false, false};
    for (const auto& s : batch.statements) p.CollectDeclarations(*s);
    std::string body;
    for (const auto& s : batch.statements) p.Emit(*s, body, 1);
    if (p.has_result_sites) {
        body += "    IF NOT tsql_has_result THEN\n";
        body += "        CREATE TEMP TABLE \"#tsql_result\" ();\n";
        body += "    END IF;\n";
    }
    for (const auto& c : batch.trailing_comments) body += "    " + c + "\n";
    std::string decl = p.declarations;
    if (p.uses_record) decl += "    tsql_r record;\n";
    if (p.has_result_sites) decl += "    tsql_has_result boolean := false;\n";

    // A dollar quote that occurs nowhere in the body.
    std::string tag = "$tsql$";
    for (int i = 1; body.find(tag) != std::string::npos || decl.find(tag) != std::string::npos; ++i)
        tag = "$tsql" + std::to_string(i) + "$";

    std::string out;
    if (p.has_result_sites) out += "DROP TABLE IF EXISTS \"#tsql_result\";\n";
    out += "DO " + tag + "\n";
    if (!decl.empty()) out += "DECLARE\n" + decl;
    out += "BEGIN\n" + body + "END\n" + tag + ";\n";
    if (p.has_result_sites) {
        out += "SELECT * FROM \"#tsql_result\";\n";
        out += "DROP TABLE \"#tsql_result\"";
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ';')) out.pop_back();
    return out;
}

}  // namespace arp::tsql
