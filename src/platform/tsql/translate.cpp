// Entry point of the translation: parse the batch, then emit it as plain statements or,
// when it uses variables or control flow, as one DO block.
#include "platform/tsql/translate.h"

#include <algorithm>
#include <vector>

#include "platform/tsql/parser.h"
#include "platform/tsql/transformer.h"

namespace arp::tsql {

std::string Transformer::EmitStatement(const Stmt& s) {
    switch (s.kind) {
        case StmtKind::kSelect:
            return EmitSelectStatement(s);
        case StmtKind::kInsert:
            return EmitInsert(s);
        case StmtKind::kUpdate:
            return EmitUpdate(s);
        case StmtKind::kCreateTable:
            return EmitCreateTable(s);
        case StmtKind::kCreateIndex:
            return EmitCreateIndex(s);
        case StmtKind::kDropTable:
            return EmitDropTable(s);
        case StmtKind::kSetIsolation:
            // The level holds for the session on the original server, not one transaction.
            return "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL " + s.isolation;
        case StmtKind::kSetNoCount:
            return {};
        default:
            break;
    }
    Fail("unsupported statement", s.line);
}

std::string Transformer::TransformBatch(const Batch& batch) {
    if (IsProcedural(batch)) return EmitProcedural(batch);
    std::string out;
    bool any = false;
    // The original server keeps statistics of a temporary table as rows arrive; PostgreSQL
    // never analyses temporary tables by itself, and a plan made for a table of no rows joins
    // thousands of them by nested loops. Each temporary table that the batch fills is analysed
    // once at its end.
    std::vector<std::string> filled;
    for (const auto& s : batch.statements) {
        std::string sql = EmitStatement(*s);
        if (sql.empty()) continue;
        if (any) out += ";\n";
        for (const auto& c : s->comments) out += c + "\n";
        out += sql;
        any = true;
        if (s->kind == StmtKind::kInsert && !s->table.parts.empty() && s->table.Last().temp) {
            std::string name = EmitObjName(s->table);
            if (std::find(filled.begin(), filled.end(), name) == filled.end())
                filled.push_back(name);
        }
    }
    if (!any) return {};
    for (const auto& name : filled) out += ";\nANALYZE " + name;
    for (const auto& c : batch.trailing_comments) out += "\n" + c;
    return out;
}

std::string TranslateToPostgres(std::string_view tsql_batch) {
    SourceText src(tsql_batch);
    Batch batch = ParseBatch(tsql_batch, src);
    Transformer t(src);
    return t.TransformBatch(batch);
}

}  // namespace arp::tsql
