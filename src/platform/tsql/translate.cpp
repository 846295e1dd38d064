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
    // thousands of them by nested loops. A temporary table that the batch fills is analysed
    // once at its end, for the statements of later batches that join and group it (the
    // batch's own were planned before): the work tables a batch builds for the batches after
    // it. A table the batch goes on to update after its last fill is the batch finishing its
    // own result, which is then read out as it stands; statistics would serve no plan there,
    // and gathering them over every row and its older versions costs more than the read.
    struct Filled {
        std::string name;
        bool updated_since = false;
    };
    std::vector<Filled> filled;
    auto find = [&](const std::string& name) {
        return std::find_if(filled.begin(), filled.end(),
                            [&](const Filled& f) { return f.name == name; });
    };
    for (const auto& s : batch.statements) {
        std::string sql = EmitStatement(*s);
        if (sql.empty()) continue;
        if (any) out += ";\n";
        for (const auto& c : s->comments) out += c + "\n";
        out += sql;
        any = true;
        if (s->kind == StmtKind::kInsert && !s->table.parts.empty() && s->table.Last().temp) {
            std::string name = EmitObjName(s->table);
            auto it = find(name);
            if (it == filled.end())
                filled.push_back({name});
            else
                it->updated_since = false;
        } else if (s->kind == StmtKind::kUpdate) {
            auto it = find(EmitObjName(UpdatedTable(*s)));
            if (it != filled.end()) it->updated_since = true;
        }
    }
    if (!any) return {};
    for (const auto& f : filled)
        if (!f.updated_since) out += ";\nANALYZE " + f.name;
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
