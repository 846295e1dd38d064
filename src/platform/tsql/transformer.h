// The rewrite of a parsed batch into PostgreSQL text: one Transformer per batch, its methods
// spread over one file per statement kind (transform_*.cpp) and one for expressions.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/tsql/ast.h"
#include "platform/tsql/error_util.h"
#include "platform/tsql/parser.h"

namespace arp::tsql {

// The joins down the left side of a join tree, the given one first. A chain t1 join t2 join
// t3 ... is a tree as deep as the chain is long; walking it by this list rather than by
// recursion lets the chain run to any length.
std::vector<const TableRef*> JoinSpine(const TableRef& join);

class Transformer {
  public:
    explicit Transformer(const SourceText& src) : src_(src) {}

    std::string TransformBatch(const Batch& batch);

    // Expressions (transform_expr.cpp)
    std::string EmitExpr(const Expr& e);
    void EmitExprTo(const Expr& e, std::string& out);
    std::string EmitIdent(const Ident& id) const;
    std::string EmitObjName(const ObjName& n) const;
    std::string EmitType(const TypeName& t, int line, bool in_cast) const;
    static std::string QuoteIdentifier(std::string_view lower_name);

    // Queries (transform_select.cpp)
    std::string EmitQuery(const Query& q);
    std::string EmitFrom(const std::vector<TableRefPtr>& from);
    std::string EmitTableRef(const TableRef& t);
    std::string EmitSelectStatement(const Stmt& s);

    // Statements
    std::string EmitInsert(const Stmt& s);       // transform_insert.cpp
    std::string EmitUpdate(const Stmt& s);       // transform_update.cpp
    std::string EmitCreateTable(const Stmt& s);  // transform_ddl.cpp
    std::string EmitCreateIndex(const Stmt& s);
    std::string EmitDropTable(const Stmt& s);

    // Procedural batches (transform_procedural.cpp)
    bool IsProcedural(const Batch& batch) const;
    std::string EmitProcedural(const Batch& batch);

    [[noreturn]] void Fail(std::string_view construct, int line) const {
        src_.Fail(construct, line);
    }

  private:
    friend struct ProceduralEmitter;

    std::string EmitSelectCore(const SelectCore& c, bool as_term,
                               const std::vector<OrderItem>* order, bool allow_into);
    std::string EmitOrderBy(const std::vector<OrderItem>& items);
    std::string EmitSetBranch(const QueryTerm& t);
    void EmitComparisonOperand(const Expr& e, std::string& out);
    void EmitBinary(const Expr& e, std::string& out);
    void EmitFunction(const Expr& e, std::string& out);
    void EmitConvert(const Expr& e, std::string& out);
    std::string EmitStatement(const Stmt& s);  // one non-procedural statement, without ";"
    const TableRef* BoundTarget(const Stmt& s) const;
    const ObjName& UpdatedTable(const Stmt& s) const;
    std::string UnchangedRowsFilter(const Stmt& s, const std::vector<std::string>& columns,
                                    const std::vector<std::string>& values) const;

    const SourceText& src_;
    bool procedural_ = false;
    std::map<std::string, std::string> variables_;  // lower @name -> plpgsql name
};

}  // namespace arp::tsql
