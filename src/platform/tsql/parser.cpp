// Recursive-descent parser of the T-SQL subset. Every construct it does not know ends in the
// translator's error naming the construct and its line; nothing is skipped over.
#include "platform/tsql/parser.h"

#include <algorithm>

#include "platform/tsql/translate.h"

namespace arp::tsql {
namespace {

// Words that end an expression or a table source, so they are never taken as an alias.

class Parser {
  public:
    // Lexing is already done when a Parser exists: it takes over the token and comment lists and
    // walks them once from front to back. Statement methods call the query and expression methods,
    // which call each other down to single tokens, and each one leaves pos_ on the first token it
    // did not use. src is held by reference and must outlive the parser.
    Parser(LexResult lex, const SourceText& src) : lex_(std::move(lex)), src_(src) {}

    // Statements need no separator: ParseStatement stops where its grammar stops and the loop
    // starts the next one there. Tokens a statement leaves over, such as a stray comma, are
    // therefore read as the start of a new statement and fail in ParseStatementBody.
    Batch Run() {
        Batch batch;
        while (!AtEnd()) {
            // A bare semicolon is an empty statement and adds nothing to the batch, so ";;SELECT
            // 1" yields one statement.
            if (Peek().IsOp(";")) {
                ++pos_;
                continue;
            }
            batch.statements.push_back(ParseStatement());
        }
        // Whatever no statement claimed goes to the batch, such as a comment after the last
        // statement or the whole comment list of a text that holds no statements.
        for (; next_comment_ < lex_.comments.size(); ++next_comment_)
            batch.trailing_comments.push_back(lex_.comments[next_comment_].text);
        return batch;
    }

  private:
    // The token list is not changed after construction. Methods rely on this when they keep a
    // reference from Peek() and read it after pos_ has moved on.
    LexResult lex_;
    const SourceText& src_;
    // Index of the next unread token. Direct changes to it are made after the tokens being skipped
    // have been checked, which keeps it from running past the end token.
    size_t pos_ = 0;
    // Index of the first comment not yet handed out. It moves forward only, so a comment lands in
    // one place and source order is kept.
    size_t next_comment_ = 0;
    // Number of Nest objects alive now, of all kinds together. "SELECT 1" peaks at 3 (statement,
    // query, expression) and "SELECT (1)" at 4, because the parenthesis enters ParseExpr again.
    int depth_ = 0;

    // One level of nesting for as long as it lives. Every construct the grammar takes apart
    // by recursion holds one, so that a text nested without end raises the translator's
    // error long before the stack runs out, whatever thread the caller runs it on.
    class Nest {
      public:
        // Two limits are checked at each level: the fixed count kMaxNesting and, through
        // CheckStack, the stack itself. Any new method that can reach itself again without passing
        // through an existing Nest needs one of its own.
        explicit Nest(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxNesting) p_.src_.FailTooDeep(p_.Line());
            p_.src_.CheckStack(p_.Line());
        }
        ~Nest() { --p_.depth_; }
        // A copy would run the destructor twice for one increment and leave depth_ too low, so
        // copying is ruled out.
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

      private:
        Parser& p_;
    };

    // Looking past the end gives the last token instead of reading out of bounds, so callers can
    // test Peek(1) without checking the length. The list must hold at least one token, since
    // size() - 1 would wrap around on an empty one.
    const Token& Peek(size_t ahead = 0) const {
        size_t i = std::min(pos_ + ahead, lex_.tokens.size() - 1);
        return lex_.tokens[i];
    }
    bool AtEnd() const { return Peek().kind == TokKind::kEnd; }
    // Returns the token that was current and then steps past it. At the end token it stays put, so
    // repeated calls keep returning the end token.
    const Token& Next() {
        const Token& t = Peek();
        if (!AtEnd()) ++pos_;
        return t;
    }
    int Line() const { return Peek().line; }

    // Reports the current token as the culprit, so call it before stepping past the offending
    // token. The end token gets its own wording in place of a quoted text. Many methods have no
    // return after this call and depend on src_.Fail not coming back.
    [[noreturn]] void Fail(std::string_view what) const {
        const Token& t = Peek();
        if (t.kind == TokKind::kEnd) src_.Fail(std::string(what) + " (end of text)", t.line);
        src_.Fail(std::string(what) + " near '" + t.text + "'", t.line);
    }
    // For constructs that are recognized but not translated. The caller passes the line, because
    // by then pos_ may have moved beyond the place where the construct began.
    [[noreturn]] void Unsupported(std::string_view construct, int line) const {
        src_.Fail("unsupported " + std::string(construct), line);
    }

    // Consumes the word if it is next and otherwise leaves pos_ alone. Ignoring the result is how
    // optional noise words such as INTO, ASC or ALL are skipped.
    bool AcceptWord(std::string_view w) {
        if (Peek().IsWord(w)) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool AcceptOp(std::string_view o) {
        if (Peek().IsOp(o)) {
            ++pos_;
            return true;
        }
        return false;
    }
    void ExpectWord(std::string_view w) {
        if (!AcceptWord(w)) Fail("expected " + Upper(w));
    }
    void ExpectOp(std::string_view o) {
        if (!AcceptOp(o)) Fail("expected '" + std::string(o) + "'");
    }
    // Changes only the letters a to z, independent of locale; other bytes, including those of
    // multi-byte characters, pass through unchanged. For 'd' the sum is 'd' - 'a' + 'A', which is
    // 'D'.
    static std::string Upper(std::string_view s) {
        std::string u(s);
        for (char& c : u)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return u;
    }

    // Hands over the unclaimed comments that stand before the token at pos_. The <= matters: a
    // comment directly in front of a statement has before_token equal to the index of its first
    // token.
    void TakeComments(std::vector<std::string>& into) {
        while (next_comment_ < lex_.comments.size() &&
               lex_.comments[next_comment_].before_token <= pos_) {
            into.push_back(lex_.comments[next_comment_].text);
            ++next_comment_;
        }
    }

    // ---- statements -------------------------------------------------------------------

    StmtPtr ParseStatement() {
        Nest nest(*this);  // blocks and IF bodies
        std::vector<std::string> leading;
        // Must run before the body is parsed. Inside a block or IF, the inner statements call
        // ParseStatement themselves and would otherwise take the comments that belong in front of
        // the outer one.
        TakeComments(leading);
        StmtPtr s = ParseStatementBody();
        s->comments.insert(s->comments.begin(), leading.begin(), leading.end());
        // Comments inside the statement (a column list, a join) travel with it.
        while (next_comment_ < lex_.comments.size() &&
               lex_.comments[next_comment_].before_token < pos_) {
            // The bound is < here, unlike in TakeComments. If a statement covers tokens 0 to 3,
            // pos_ is 4 afterwards: a comment before token 3 is inside and is added, while one
            // before token 4 is left for whatever follows. A comment in front of END goes to the
            // block, because END belongs to the block and not to its last inner statement.
            s->comments.push_back(lex_.comments[next_comment_].text);
            ++next_comment_;
        }
        // The statement takes its own terminator, which lets ParseIf find an ELSE after "IF @a = 1
        // SELECT 1;".
        AcceptOp(";");
        return s;
    }

    // Chooses the statement by its first word alone; the chosen method reads that word again with
    // ExpectWord. An opening parenthesis can only begin a query here. Any other word is named as
    // unsupported, and a token that is not a word is a plain syntax error.
    StmtPtr ParseStatementBody() {
        const Token& t = Peek();
        int line = t.line;
        if (t.IsWord("select") || t.IsOp("(")) {
            auto s = std::make_unique<Stmt>(StmtKind::kSelect, line);
            s->query = ParseQuery();
            return s;
        }
        if (t.IsWord("insert")) return ParseInsert();
        if (t.IsWord("update")) return ParseUpdate();
        if (t.IsWord("create")) return ParseCreate();
        if (t.IsWord("drop")) return ParseDrop();
        if (t.IsWord("declare")) return ParseDeclare();
        if (t.IsWord("set")) return ParseSet();
        if (t.IsWord("if")) return ParseIf();
        if (t.IsWord("begin")) return ParseBlock();
        if (t.kind == TokKind::kWord) Unsupported("statement " + Upper(t.text), line);
        Fail("expected a statement");
    }

    StmtPtr ParseBlock() {
        int line = Line();
        ExpectWord("begin");
        // BEGIN also opens transactions and TRY sections. They must be caught before the loop,
        // which would take their second word for the first statement of a block.
        if (Peek().IsWord("tran") || Peek().IsWord("transaction") || Peek().IsWord("try") ||
            Peek().IsWord("distributed"))
            Unsupported("BEGIN " + Upper(Peek().text), line);
        auto s = std::make_unique<Stmt>(StmtKind::kBlock, line);
        while (!Peek().IsWord("end")) {
            // Gives a missing END its own message; without this check ParseStatement would report
            // the end of the text as "expected a statement".
            if (AtEnd()) Fail("expected END of the BEGIN block");
            if (AcceptOp(";")) continue;
            s->body.push_back(ParseStatement());
        }
        ExpectWord("end");
        return s;
    }

    StmtPtr ParseIf() {
        int line = Line();
        ExpectWord("if");
        auto s = std::make_unique<Stmt>(StmtKind::kIf, line);
        s->cond = ParseExpr();
        s->then_stmt = ParseStatement();
        // An ELSE goes to the nearest IF, since the inner ParseStatement sees it first: in "IF a
        // IF b s1 ELSE s2", s2 belongs to "IF b". A branch of several statements arrives as one
        // kBlock.
        if (AcceptWord("else")) s->else_stmt = ParseStatement();
        return s;
    }

    StmtPtr ParseDeclare() {
        int line = Line();
        ExpectWord("declare");
        auto s = std::make_unique<Stmt>(StmtKind::kDeclare, line);
        do {
            if (Peek().kind != TokKind::kVariable) Fail("expected a variable name");
            DeclaredVar v;
            v.name = Next().text;
            AcceptWord("as");
            // ParseType accepts any word as a type name, so TABLE and CURSOR have to be refused
            // before it is called.
            if (Peek().IsWord("table") || Peek().IsWord("cursor"))
                Unsupported("DECLARE of a " + Upper(Peek().text), line);
            v.type = ParseType();
            // Without "=" the initial value stays unset, which is how a bare declaration differs
            // from one with "= NULL".
            if (AcceptOp("=")) v.init = ParseExpr();
            s->vars.push_back(std::move(v));
        } while (AcceptOp(","));
        return s;
    }

    // Handles three forms, told apart by the token after SET: a variable, NOCOUNT, or TRANSACTION
    // ISOLATION LEVEL. Any other option is refused by name.
    StmtPtr ParseSet() {
        int line = Line();
        ExpectWord("set");
        const Token& t = Peek();
        if (t.kind == TokKind::kVariable) {
            auto s = std::make_unique<Stmt>(StmtKind::kSetVar, line);
            Ident id;
            id.text = Next().text;
            // The variable's name is stored as a one-part column name, so SET @x and the SET list
            // of an UPDATE share the same Assignment structure.
            s->assign.column.parts.push_back(id);
            s->assign.column.line = line;
            s->assign.op = ParseAssignOp();
            s->assign.value = ParseExpr();
            return s;
        }
        if (t.IsWord("nocount")) {
            ++pos_;
            // One of the two words must be there, but which one is not recorded: ON and OFF give
            // the same node.
            if (!AcceptWord("on") && !AcceptWord("off")) Fail("expected ON or OFF");
            return std::make_unique<Stmt>(StmtKind::kSetNoCount, line);
        }
        if (t.IsWord("transaction")) {
            ++pos_;
            ExpectWord("isolation");
            ExpectWord("level");
            auto s = std::make_unique<Stmt>(StmtKind::kSetIsolation, line);
            if (AcceptWord("read")) {
                if (AcceptWord("uncommitted"))
                    s->isolation = "READ UNCOMMITTED";
                else if (AcceptWord("committed"))
                    s->isolation = "READ COMMITTED";
                else
                    Fail("expected COMMITTED or UNCOMMITTED");
            } else if (AcceptWord("repeatable")) {
                ExpectWord("read");
                s->isolation = "REPEATABLE READ";
            } else if (AcceptWord("serializable")) {
                s->isolation = "SERIALIZABLE";
            } else {
                Unsupported("isolation level " + Upper(Peek().text), line);
            }
            return s;
        }
        Unsupported("SET " + Upper(t.text), line);
    }

    // Returns the operator as written, compound forms included, so "+=" reaches the tree as "+="
    // and is not expanded into an addition here.
    std::string ParseAssignOp() {
        const Token& t = Peek();
        if (t.kind == TokKind::kOp && (t.text == "=" || t.text == "+=" || t.text == "-=" ||
                                       t.text == "*=" || t.text == "/=" || t.text == "%=" ||
                                       t.text == "&=" || t.text == "|=" || t.text == "^=")) {
            return Next().text;
        }
        Fail("expected '='");
    }

    StmtPtr ParseDrop() {
        int line = Line();
        ExpectWord("drop");
        if (!AcceptWord("table")) Unsupported("DROP " + Upper(Peek().text), line);
        auto s = std::make_unique<Stmt>(StmtKind::kDropTable, line);
        // Both words are checked before either is consumed.
        if (Peek().IsWord("if") && Peek(1).IsWord("exists")) {
            pos_ += 2;
            s->if_exists = true;
        }
        do {
            s->tables.push_back(ParseObjName());
        } while (AcceptOp(","));
        return s;
    }

    StmtPtr ParseCreate() {
        int line = Line();
        ExpectWord("create");
        // CREATE is already consumed at this point, so its line is passed on for the node that
        // ParseCreateTable builds.
        if (AcceptWord("table")) return ParseCreateTable(line);
        bool unique = AcceptWord("unique");
        // At most one of the two words is consumed and neither is kept in the node. UNIQUE is
        // kept, in the flag read just before.
        if (!AcceptWord("clustered")) AcceptWord("nonclustered");
        if (AcceptWord("index")) {
            auto s = std::make_unique<Stmt>(StmtKind::kCreateIndex, line);
            s->unique = unique;
            s->index_name = ParseIdent().text;
            ExpectWord("on");
            s->table = ParseObjName();
            ExpectOp("(");
            do {
                std::string col = ParseIdent().text;
                bool desc = false;
                if (AcceptWord("desc"))
                    desc = true;
                else
                    AcceptWord("asc");
                // Each entry pairs a column with its descending flag, in key order: "(a DESC, b)"
                // gives (a, true) and (b, false).
                s->index_columns.emplace_back(col, desc);
            } while (AcceptOp(","));
            ExpectOp(")");
            // Checked here so that the error names the index option; otherwise the word would be
            // taken for the start of the next statement.
            if (Peek().IsWord("with") || Peek().IsWord("on") || Peek().IsWord("include"))
                Unsupported("index option " + Upper(Peek().text), Line());
            return s;
        }
        Unsupported("CREATE " + Upper(Peek().text), line);
    }

    StmtPtr ParseCreateTable(int line) {
        auto s = std::make_unique<Stmt>(StmtKind::kCreateTable, line);
        s->table = ParseObjName();
        ExpectOp("(");
        do {
            if (Peek().IsOp(")")) break;  // a trailing comma before ")"
            // A table-level key may stand anywhere among the columns. Its columns go to
            // table_primary_key, whereas a key written on a column sets primary_key on that
            // column. The constraint's name is read and dropped.
            if (Peek().IsWord("primary") || Peek().IsWord("constraint")) {
                if (AcceptWord("constraint")) ParseIdent();
                ExpectWord("primary");
                ExpectWord("key");
                if (!AcceptWord("clustered")) AcceptWord("nonclustered");
                ExpectOp("(");
                do {
                    s->table_primary_key.push_back(ParseIdent().text);
                } while (AcceptOp(","));
                ExpectOp(")");
                // In a do-while loop, continue jumps to the condition, so the comma after the
                // constraint is still consumed and the next element is read.
                continue;
            }
            ColumnDef c;
            c.name = ParseIdent().text;
            c.type = ParseType();
            // Column options come in any order and number, so they are read until a word fits none
            // of them. If NULL and NOT NULL both appear, the later one wins.
            for (;;) {
                if (AcceptWord("identity")) {
                    c.identity = true;
                    // The seed and step in parentheses are optional. When they are missing, both
                    // fields keep whatever ColumnDef starts with.
                    if (AcceptOp("(")) {
                        c.identity_seed = ParseSignedNumber();
                        ExpectOp(",");
                        c.identity_step = ParseSignedNumber();
                        ExpectOp(")");
                    }
                } else if (AcceptWord("primary")) {
                    ExpectWord("key");
                    if (!AcceptWord("clustered")) AcceptWord("nonclustered");
                    c.primary_key = true;
                } else if (AcceptWord("unique")) {
                    c.unique = true;
                } else if (AcceptWord("not")) {
                    ExpectWord("null");
                    c.not_null = true;
                } else if (AcceptWord("null")) {
                    c.not_null = false;
                } else if (AcceptWord("default")) {
                    // ParseUnary reads a single operand, so "DEFAULT 0 NOT NULL" takes 0 and
                    // leaves NOT NULL to this loop. Calls, signed numbers and anything in
                    // parentheses also fit.
                    c.default_value = ParseUnary();
                } else if (Peek().IsWord("constraint") || Peek().IsWord("collate") ||
                           Peek().IsWord("check") || Peek().IsWord("references") ||
                           Peek().IsWord("foreign")) {
                    Unsupported("column option " + Upper(Peek().text), Line());
                } else {
                    break;
                }
            }
            s->column_defs.push_back(std::move(c));
        } while (AcceptOp(","));
        ExpectOp(")");
        return s;
    }

    // The number stays text, so no digits are lost to a conversion: "-1" comes back as "-1". A
    // leading plus sign is not accepted.
    std::string ParseSignedNumber() {
        std::string sign;
        if (AcceptOp("-")) sign = "-";
        if (Peek().kind != TokKind::kNumber) Fail("expected a number");
        return sign + Next().text;
    }

    // Name and arguments are put in lower case and arguments stay text: "DECIMAL(18, 2)" gives
    // "decimal" with "18" and "2", and "VARCHAR(MAX)" gives "varchar" with "max". Whether the type
    // exists is not checked here.
    TypeName ParseType() {
        if (Peek().kind != TokKind::kWord) Fail("expected a data type");
        TypeName t;
        t.name = Lower(Next().text);
        if (AcceptOp("(")) {
            do {
                if (Peek().kind == TokKind::kNumber || Peek().IsWord("max"))
                    t.args.push_back(Lower(Next().text));
                else
                    Fail("expected a type length");
            } while (AcceptOp(","));
            ExpectOp(")");
        }
        return t;
    }

    StmtPtr ParseInsert() {
        int line = Line();
        ExpectWord("insert");
        AcceptWord("into");
        auto s = std::make_unique<Stmt>(StmtKind::kInsert, line);
        s->table = ParseObjName();
        // A parenthesis after the table can open the column list or a query, and the word behind
        // it decides. An empty columns vector means that no list was written.
        if (Peek().IsOp("(") && !Peek(1).IsWord("select")) {
            ++pos_;
            do {
                s->columns.push_back(ParseIdent().text);
            } while (AcceptOp(","));
            ExpectOp(")");
        }
        if (AcceptWord("values")) {
            // Each parenthesized row becomes one entry of values. Row lengths are compared neither
            // with each other nor with the column list here.
            do {
                ExpectOp("(");
                std::vector<ExprPtr> row;
                do {
                    row.push_back(ParseExpr());
                } while (AcceptOp(","));
                ExpectOp(")");
                s->values.push_back(std::move(row));
            } while (AcceptOp(","));
            return s;
        }
        if (Peek().IsWord("select") || Peek().IsOp("(")) {
            s->query = ParseQuery();
            return s;
        }
        if (Peek().IsWord("default")) Unsupported("INSERT DEFAULT VALUES", line);
        if (Peek().IsWord("exec") || Peek().IsWord("execute")) Unsupported("INSERT ... EXEC", line);
        Fail("expected VALUES or SELECT");
    }

    StmtPtr ParseUpdate() {
        int line = Line();
        ExpectWord("update");
        if (Peek().IsWord("top")) Unsupported("UPDATE TOP", line);
        auto s = std::make_unique<Stmt>(StmtKind::kUpdate, line);
        s->table = ParseObjName();
        if (Peek().IsWord("with")) Unsupported("table hint", Line());
        ExpectWord("set");
        do {
            Assignment a;
            if (Peek().kind == TokKind::kVariable)
                Unsupported("variable assignment in UPDATE", Line());
            // The target is read as a full object name, because the column may be qualified, as in
            // "SET t.a = 1".
            a.column = ParseObjName();
            a.op = ParseAssignOp();
            a.value = ParseExpr();
            s->sets.push_back(std::move(a));
        } while (AcceptOp(","));
        if (Peek().IsWord("output")) Unsupported("OUTPUT clause", Line());
        if (AcceptWord("from")) s->from = ParseFromList();
        if (AcceptWord("where")) {
            if (Peek().IsWord("current")) Unsupported("WHERE CURRENT OF", Line());
            s->where = ParseExpr();
        }
        if (Peek().IsWord("option")) Unsupported("OPTION clause", Line());
        return s;
    }

    // ---- names ------------------------------------------------------------------------

    Ident ParseIdent() {
        const Token& t = Peek();
        Ident id;
        if (t.kind == TokKind::kWord) {
            id.text = t.text;
        } else if (t.kind == TokKind::kQuoted) {
            id.text = t.text;
            id.quoted = true;
        } else if (t.kind == TokKind::kTemp) {
            id.text = t.text;
            id.temp = true;
        } else {
            Fail("expected a name");
        }
        ++pos_;
        return id;
    }

    // Parts are kept in written order and not counted here. "db..t" gives three parts: db, an
    // empty one and t.
    ObjName ParseObjName() {
        ObjName n;
        n.line = Line();
        n.parts.push_back(ParseIdent());
        while (Peek().IsOp(".")) {
            ++pos_;
            if (Peek().IsOp(".")) {  // db..table
                Ident empty;
                n.parts.push_back(empty);
                // The second dot is not consumed here. The loop condition sees it again, steps
                // over it and reads the name behind it.
                continue;
            }
            n.parts.push_back(ParseIdent());
        }
        return n;
    }

    // ---- queries ----------------------------------------------------------------------

    std::shared_ptr<Query> ParseQuery() {
        Nest nest(*this);  // subqueries, derived tables, parenthesized queries
        auto q = std::make_shared<Query>();
        q->line = Line();
        q->terms.push_back(ParseQueryTerm());
        for (;;) {
            if (AcceptWord("union")) {
                q->set_ops.push_back(AcceptWord("all") ? "UNION ALL" : "UNION");
            } else if (AcceptWord("except")) {
                q->set_ops.push_back("EXCEPT");
            } else if (AcceptWord("intersect")) {
                q->set_ops.push_back("INTERSECT");
            } else {
                break;
            }
            q->terms.push_back(ParseQueryTerm());
        }
        // ORDER BY is read after the whole chain and therefore belongs to the combined result. To
        // order a single term, the query has to put it inside that term's parentheses.
        if (Peek().IsWord("order") && Peek(1).IsWord("by")) {
            pos_ += 2;
            q->order_by = ParseOrderList();
        }
        if (Peek().IsWord("for") || Peek().IsWord("option"))
            Unsupported(Upper(Peek().text) + " clause", Line());
        return q;
    }

    // Fills exactly one of the two: nested for a parenthesized query, core for a plain SELECT.
    QueryTerm ParseQueryTerm() {
        QueryTerm t;
        if (AcceptOp("(")) {
            t.nested = ParseQuery();
            ExpectOp(")");
            return t;
        }
        t.core = ParseSelectCore();
        return t;
    }

    std::vector<OrderItem> ParseOrderList() {
        std::vector<OrderItem> items;
        do {
            OrderItem o;
            o.expr = ParseExpr();
            if (AcceptWord("desc"))
                o.desc = true;
            else
                AcceptWord("asc");
            items.push_back(std::move(o));
        } while (AcceptOp(","));
        return items;
    }

    // Clauses are read in the one order the grammar allows: TOP, items, INTO, FROM, WHERE, GROUP
    // BY, HAVING. A clause out of place is not consumed and fails in the caller. Clauses that are
    // not written stay unset.
    std::unique_ptr<SelectCore> ParseSelectCore() {
        auto c = std::make_unique<SelectCore>();
        c->line = Line();
        ExpectWord("select");
        if (AcceptWord("distinct"))
            c->distinct = true;
        else
            AcceptWord("all");
        if (AcceptWord("top")) {
            int line = Line();
            if (AcceptOp("(")) {
                c->top = ParseExpr();
                ExpectOp(")");
            } else {
                // Without parentheses only a bare number is taken. A full expression would read
                // "TOP 10 * FROM t" as the start of a multiplication by 10.
                if (Peek().kind != TokKind::kNumber) Fail("expected a number after TOP");
                c->top = std::make_unique<Expr>(ExprKind::kNumber, line);
                c->top->text = Next().text;
            }
            if (Peek().IsWord("percent")) Unsupported("TOP ... PERCENT", line);
            if (Peek().IsWord("with") && Peek(1).IsWord("ties"))
                Unsupported("TOP ... WITH TIES", line);
        }
        do {
            c->items.push_back(ParseSelectItem());
        } while (AcceptOp(","));
        if (AcceptWord("into")) c->into = ParseObjName();
        if (AcceptWord("from")) c->from = ParseFromList();
        if (AcceptWord("where")) c->where = ParseExpr();
        if (Peek().IsWord("group") && Peek(1).IsWord("by")) {
            pos_ += 2;
            if (Peek().IsWord("all")) Unsupported("GROUP BY ALL", Line());
            // The parenthesis is part of the test, so that without it the word goes to ParseExpr
            // as an ordinary grouping expression.
            if ((Peek().IsWord("rollup") || Peek().IsWord("cube")) && Peek(1).IsOp("(")) {
                if (Peek().IsWord("cube")) Unsupported("GROUP BY CUBE", Line());
                pos_ += 2;
                c->rollup = true;
                do {
                    c->group_by.push_back(ParseExpr());
                } while (AcceptOp(","));
                ExpectOp(")");
            } else {
                do {
                    c->group_by.push_back(ParseExpr());
                } while (AcceptOp(","));
                if (Peek().IsWord("with")) {
                    if (Peek(1).IsWord("rollup")) {
                        pos_ += 2;
                        // "GROUP BY a, b WITH ROLLUP" and "GROUP BY ROLLUP(a, b)" end in the same
                        // tree: group_by holds a and b, and rollup is set.
                        c->rollup = true;
                    } else {
                        Unsupported("GROUP BY ... WITH " + Upper(Peek(1).text), Line());
                    }
                }
            }
        }
        if (AcceptWord("having")) c->having = ParseExpr();
        return c;
    }

    SelectItem ParseSelectItem() {
        SelectItem item;
        const Token& t = Peek();
        int line = t.line;
        // Must come before ParseExpr, which would read "@v = a" as a comparison and lose the
        // assignment.
        if (t.kind == TokKind::kVariable && Peek(1).kind == TokKind::kOp &&
            (Peek(1).text == "=" || Peek(1).text == "+=")) {
            if (Peek(1).text != "=") Unsupported("compound assignment in SELECT", line);
            item.variable = Next().text;
            ++pos_;
            item.expr = ParseExpr();
            return item;
        }
        if ((t.kind == TokKind::kWord && !t.reserved) || t.kind == TokKind::kQuoted) {
            // The same ambiguity for a name: at the start of a select item "total = a + b" names
            // the column total and compares nothing. For a comparison the name would have to be
            // inside a larger expression, such as a CASE.
            if (Peek(1).IsOp("=")) {  // alias = expression
                item.alias = t.text;
                item.alias_quoted = t.kind == TokKind::kQuoted;
                pos_ += 2;
                item.expr = ParseExpr();
                return item;
            }
        }
        if (t.kind == TokKind::kString && Peek(1).IsOp("=")) {
            Unsupported("string alias", line);
        }
        if (t.IsOp("*")) {
            ++pos_;
            item.expr = std::make_unique<Expr>(ExprKind::kStar, line);
            return item;
        }
        item.expr = ParseExpr();
        ParseAlias(item.alias, item.alias_quoted);
        return item;
    }

    // [AS] alias; returns false when none follows.
    bool ParseAlias(std::string& alias, bool& quoted) {
        // The alias may follow without AS, so only an unreserved word or a quoted name counts.
        // This is what stops "SELECT a FROM t" from taking FROM as the alias of a. After AS an
        // alias is required.
        bool as = AcceptWord("as");
        const Token& t = Peek();
        if ((t.kind == TokKind::kWord && !t.reserved) || t.kind == TokKind::kQuoted) {
            alias = t.text;
            quoted = t.kind == TokKind::kQuoted;
            ++pos_;
            return true;
        }
        if (t.kind == TokKind::kString && as) Unsupported("string alias", t.line);
        if (as) Fail("expected an alias after AS");
        return false;
    }

    // Entries separated by commas stay separate in the list, and each may itself be a whole join
    // tree.
    std::vector<TableRefPtr> ParseFromList() {
        std::vector<TableRefPtr> list;
        do {
            list.push_back(ParseJoined());
        } while (AcceptOp(","));
        return list;
    }

    // Builds a left-deep tree: "a JOIN b ON x JOIN c ON y" becomes a join of (a JOIN b) with c.
    // Long chains are handled by the loop and add no nesting; only parentheses recurse.
    TableRefPtr ParseJoined() {
        Nest nest(*this);  // parenthesized joins
        TableRefPtr left = ParseTablePrimary();
        for (;;) {
            // Taken before the join words are consumed, so the node and any error carry the line
            // where the join begins.
            int line = Line();
            JoinKind kind;
            if (AcceptWord("join")) {
                kind = JoinKind::kInner;
            } else if (Peek().IsWord("inner") && Peek(1).IsWord("join")) {
                pos_ += 2;
                kind = JoinKind::kInner;
            } else if (Peek().IsWord("left") || Peek().IsWord("right") || Peek().IsWord("full")) {
                kind = Peek().IsWord("left")    ? JoinKind::kLeft
                       : Peek().IsWord("right") ? JoinKind::kRight
                                                : JoinKind::kFull;
                ++pos_;
                AcceptWord("outer");
                ExpectWord("join");
            } else if (Peek().IsWord("cross")) {
                ++pos_;
                if (Peek().IsWord("apply")) Unsupported("CROSS APPLY", line);
                ExpectWord("join");
                kind = JoinKind::kCross;
            } else if (Peek().IsWord("outer") && Peek(1).IsWord("apply")) {
                Unsupported("OUTER APPLY", line);
            } else if ((Peek().IsWord("inner") || Peek().IsWord("left") ||
                        Peek().IsWord("right")) &&
                       (Peek(1).IsWord("loop") || Peek(1).IsWord("hash") ||
                        Peek(1).IsWord("merge"))) {
                Unsupported("join hint", line);
            } else {
                break;
            }
            auto j = std::make_unique<TableRef>(TableRefKind::kJoin);
            j->line = line;
            j->join = kind;
            j->left = std::move(left);
            // The right side is a single table, derived table or parenthesized join, so the next
            // JOIN keyword continues the outer chain.
            j->right = ParseTablePrimary();
            // CROSS JOIN has no condition; every other kind must have ON.
            if (kind != JoinKind::kCross) {
                ExpectWord("on");
                j->on = ParseExpr();
            }
            left = std::move(j);
        }
        return left;
    }

    TableRefPtr ParseTablePrimary() {
        int line = Line();
        if (Peek().IsOp("(")) {
            // A parenthesis in FROM opens either a derived table or a grouped join. "((SELECT 1)
            // UNION (SELECT 2)) d" is a query because SELECT comes first after the parentheses,
            // while "((a JOIN b ON x) JOIN c ON y)" is a join.
            bool is_query =
                Peek(1).IsWord("select") || (Peek(1).IsOp("(") && LooksLikeQueryAt(pos_ + 1));
            ++pos_;
            if (is_query) {
                auto d = std::make_unique<TableRef>(TableRefKind::kDerived);
                d->line = line;
                d->query = ParseQuery();
                ExpectOp(")");
                bool quoted = false;
                if (!ParseAlias(d->alias, quoted))
                    src_.Fail("derived table without an alias", line);
                if (Peek().IsOp("(")) Unsupported("column aliases of a derived table", Line());
                return d;
            }
            TableRefPtr inner = ParseJoined();
            ExpectOp(")");
            // Records the written grouping for joins. Around a single table the parentheses mean
            // nothing and are dropped.
            if (inner->kind == TableRefKind::kJoin) inner->parenthesized = true;
            return inner;
        }
        if (Peek().kind == TokKind::kVariable) Unsupported("table variable", line);
        auto t = std::make_unique<TableRef>(TableRefKind::kTable);
        t->line = line;
        t->table = ParseObjName();
        if (Peek().IsOp("(")) Unsupported("table-valued function", line);
        bool quoted = false;
        ParseAlias(t->alias, quoted);
        // WITH counts as a hint only when a parenthesis follows; otherwise it is left unread for
        // the caller.
        if (Peek().IsWord("with") && Peek(1).IsOp("(")) Unsupported("table hint", Line());
        return t;
    }

    // Skips any run of opening parentheses from token i and tests the word behind them. It only
    // looks and does not move pos_.
    bool LooksLikeQueryAt(size_t i) const {
        while (i < lex_.tokens.size() && lex_.tokens[i].IsOp("(")) ++i;
        return i < lex_.tokens.size() && lex_.tokens[i].IsWord("select");
    }

    // ---- expressions ------------------------------------------------------------------

    ExprPtr MakeBinary(std::string op, ExprPtr l, ExprPtr r, int line) {
        auto e = std::make_unique<Expr>(ExprKind::kBinary, line);
        e->op = std::move(op);
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    // Parentheses, function arguments, CASE and every other operand written inside another.
    ExprPtr ParseExpr() {
        // Entry point for a full expression. Precedence comes from the call chain, loosest first:
        // OR, AND, NOT, predicates, additive, multiplicative, unary, primary. Code that must stop
        // before AND or a comparison calls a lower level directly.
        Nest nest(*this);
        return ParseOr();
    }

    // "a OR b AND c" becomes OR(a, AND(b, c)), as each operand is a complete ParseAnd. A run of
    // ORs is folded to the left by the loop, without recursion.
    ExprPtr ParseOr() {
        ExprPtr l = ParseAnd();
        while (Peek().IsWord("or")) {
            int line = Next().line;
            l = MakeBinary("OR", std::move(l), ParseAnd(), line);
        }
        return l;
    }

    ExprPtr ParseAnd() {
        ExprPtr l = ParseNot();
        while (Peek().IsWord("and")) {
            int line = Next().line;
            l = MakeBinary("AND", std::move(l), ParseNot(), line);
        }
        return l;
    }

    // NOT covers the whole predicate behind it: "NOT a = b" is NOT(a = b). It calls itself for
    // repeated NOTs, which is why it holds a Nest of its own, and only when a NOT is really there.
    ExprPtr ParseNot() {
        if (Peek().IsWord("not")) {
            Nest nest(*this);
            int line = Next().line;
            auto e = std::make_unique<Expr>(ExprKind::kNot, line);
            e->args.push_back(ParseNot());
            return e;
        }
        return ParsePredicate();
    }

    // Reads one operand and at most one predicate after it. Comparisons do not chain: in "a = b =
    // c" the second "=" is left unread for the caller. If no predicate follows, the operand itself
    // is returned.
    ExprPtr ParsePredicate() {
        int line = Line();
        if (Peek().IsWord("exists")) {
            ++pos_;
            ExpectOp("(");
            auto e = std::make_unique<Expr>(ExprKind::kExists, line);
            e->query = ParseQuery();
            ExpectOp(")");
            return e;
        }
        ExprPtr l = ParseAdditive();
        const Token& t = Peek();
        if (t.kind == TokKind::kOp) {
            std::string op;
            if (t.text == "=" || t.text == "<" || t.text == ">" || t.text == "<=" ||
                t.text == ">=" || t.text == "<>")
                op = t.text;
            else if (t.text == "!=")
                op = "<>";
            else if (t.text == "!<")
                op = ">=";
            else if (t.text == "!>")
                op = "<=";
            if (!op.empty()) {
                ++pos_;
                if (Peek().IsWord("all") || Peek().IsWord("any") || Peek().IsWord("some"))
                    Unsupported("quantified comparison " + Upper(Peek().text), line);
                return MakeBinary(op, std::move(l), ParseAdditive(), line);
            }
            // Another operator, such as a closing parenthesis or a comma, ends the operand and
            // belongs to the caller.
            return l;
        }
        bool negated = false;
        // NOT is consumed only if IN, LIKE or BETWEEN comes next. In other places, such as a
        // column's NOT NULL, it must stay for the caller.
        if (t.IsWord("not") &&
            (Peek(1).IsWord("in") || Peek(1).IsWord("like") || Peek(1).IsWord("between"))) {
            negated = true;
            ++pos_;
        }
        if (AcceptWord("in")) {
            auto e = std::make_unique<Expr>(ExprKind::kIn, line);
            e->negated = negated;
            // args[0] is the tested value. A list adds its elements behind it; a subquery goes
            // into query instead and leaves args with that one entry.
            e->args.push_back(std::move(l));
            ExpectOp("(");
            if (Peek().IsWord("select")) {
                e->query = ParseQuery();
            } else {
                if (Peek().IsOp(")")) Fail("empty IN list");
                do {
                    e->args.push_back(ParseExpr());
                } while (AcceptOp(","));
            }
            ExpectOp(")");
            return e;
        }
        if (AcceptWord("like")) {
            auto e = std::make_unique<Expr>(ExprKind::kLike, line);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(ParseAdditive());
            // args holds the value and the pattern, plus a third entry only when ESCAPE is
            // written.
            if (AcceptWord("escape")) e->args.push_back(ParseAdditive());
            return e;
        }
        if (AcceptWord("between")) {
            auto e = std::make_unique<Expr>(ExprKind::kBetween, line);
            e->negated = negated;
            e->args.push_back(std::move(l));
            // The bounds are read below the AND level, otherwise the first bound would swallow the
            // AND between them. "x BETWEEN 1 AND 5 AND y = 2" gives args x, 1, 5 and leaves "AND y
            // = 2" to ParseAnd.
            e->args.push_back(ParseAdditive());
            ExpectWord("and");
            e->args.push_back(ParseAdditive());
            return e;
        }
        if (negated) Fail("expected IN, LIKE or BETWEEN");
        if (AcceptWord("is")) {
            auto e = std::make_unique<Expr>(ExprKind::kIsNull, line);
            // IS NOT NULL is the same node with negated set.
            e->negated = AcceptWord("not");
            ExpectWord("null");
            e->args.push_back(std::move(l));
            return e;
        }
        return l;
    }

    // The bitwise operators &, | and ^ share one level with + and -, as in T-SQL. The loop folds
    // to the left, so "a - b - c" is (a - b) - c and not a - (b - c).
    ExprPtr ParseAdditive() {
        ExprPtr l = ParseMultiplicative();
        for (;;) {
            const Token& t = Peek();
            if (t.kind == TokKind::kOp && (t.text == "+" || t.text == "-" || t.text == "&" ||
                                           t.text == "|" || t.text == "^")) {
                std::string op = t.text;
                int line = Next().line;
                l = MakeBinary(op, std::move(l), ParseMultiplicative(), line);
            } else {
                return l;
            }
        }
    }

    ExprPtr ParseMultiplicative() {
        ExprPtr l = ParseUnary();
        for (;;) {
            const Token& t = Peek();
            if (t.kind == TokKind::kOp && (t.text == "*" || t.text == "/" || t.text == "%")) {
                std::string op = t.text;
                int line = Next().line;
                // The right operand is one level tighter, which keeps the fold to the left: "8 / 4
                // / 2" becomes (8 / 4) / 2, that is 1.
                l = MakeBinary(op, std::move(l), ParseUnary(), line);
            } else {
                return l;
            }
        }
    }

    // A sign binds tighter than multiplication: "-a * b" is (-a) * b. The sign stays a node of its
    // own and is not merged into a number. Repeated signs recurse, hence the Nest.
    ExprPtr ParseUnary() {
        const Token& t = Peek();
        if (t.kind == TokKind::kOp && (t.text == "-" || t.text == "+" || t.text == "~")) {
            Nest nest(*this);
            std::string op = t.text;
            int line = Next().line;
            auto e = std::make_unique<Expr>(ExprKind::kUnary, line);
            e->op = op;
            e->args.push_back(ParseUnary());
            return e;
        }
        return ParsePrimary();
    }

    ExprPtr ParsePrimary() {
        const Token& t = Peek();
        int line = t.line;
        switch (t.kind) {
            case TokKind::kNumber: {
                auto e = std::make_unique<Expr>(ExprKind::kNumber, line);
                e->text = Next().text;
                return e;
            }
            case TokKind::kString: {
                auto e = std::make_unique<Expr>(ExprKind::kString, line);
                // The national flag is copied along with the text, since the text alone would not
                // show that the literal was marked.
                e->national = t.national;
                e->text = Next().text;
                return e;
            }
            case TokKind::kVariable: {
                auto e = std::make_unique<Expr>(ExprKind::kVariable, line);
                e->text = Next().text;
                return e;
            }
            case TokKind::kParam:
                ++pos_;
                // The node carries no name or number, so parameters can be told apart only by
                // their order in the text.
                return std::make_unique<Expr>(ExprKind::kParam, line);
            case TokKind::kOp:
                if (t.text == "(") {
                    ++pos_;
                    // A parenthesis followed by SELECT is a subquery used as a value. Anything
                    // else is kept as a kParen node, so the written grouping stays visible in the
                    // tree.
                    if (Peek().IsWord("select")) {
                        auto e = std::make_unique<Expr>(ExprKind::kSubquery, line);
                        e->query = ParseQuery();
                        ExpectOp(")");
                        return e;
                    }
                    auto e = std::make_unique<Expr>(ExprKind::kParen, line);
                    e->args.push_back(ParseExpr());
                    ExpectOp(")");
                    return e;
                }
                Fail("expected an expression");
            case TokKind::kWord:
            case TokKind::kQuoted:
            case TokKind::kTemp:
                break;
            case TokKind::kEnd:
                Fail("expected an expression");
        }
        if (t.kind == TokKind::kWord) {
            if (t.IsWord("null")) {
                ++pos_;
                return std::make_unique<Expr>(ExprKind::kNull, line);
            }
            if (t.IsWord("case")) return ParseCase();
            if (t.IsWord("cast") && Peek(1).IsOp("(")) return ParseCast();
            if ((t.IsWord("convert") || t.IsWord("try_convert")) && Peek(1).IsOp("(")) {
                if (t.IsWord("try_convert")) Unsupported("TRY_CONVERT", line);
                return ParseConvert();
            }
            // A reserved word cannot be a column name, but some are also functions, such as
            // LEFT(s, 3), so it is let through when a parenthesis follows.
            if (t.reserved && !Peek(1).IsOp("(")) Fail("expected an expression");
            if (Peek(1).IsOp("(") && !t.IsWord("exists")) return ParseFunction();
        }
        // A column reference, possibly qualified; "t.*" in select lists and count(*).
        auto e = std::make_unique<Expr>(ExprKind::kColumn, line);
        e->name.line = line;
        e->name.parts.push_back(ParseIdent());
        while (Peek().IsOp(".")) {
            ++pos_;
            if (Peek().IsOp("*")) {
                ++pos_;
                // The node turns from a column into a star while name keeps the qualifier: "t.*"
                // has the single part t, and a bare "*" has none.
                e->kind = ExprKind::kStar;
                return e;
            }
            e->name.parts.push_back(ParseIdent());
        }
        if (Peek().IsOp("(")) Unsupported("qualified function call", line);
        return e;
    }

    // Any name is accepted and kept as written; the argument count is not checked here. "count(*)"
    // sets star and has no args, while "getdate()" has neither.
    ExprPtr ParseFunction() {
        int line = Line();
        auto e = std::make_unique<Expr>(ExprKind::kFunc, line);
        e->text = Next().text;
        ExpectOp("(");
        if (AcceptOp("*")) {
            e->star = true;
        } else if (!Peek().IsOp(")")) {
            if (AcceptWord("distinct"))
                e->distinct = true;
            else
                AcceptWord("all");
            do {
                e->args.push_back(ParseExpr());
            } while (AcceptOp(","));
        }
        ExpectOp(")");
        // OVER and WITHIN follow the closing parenthesis, so they can be recognized only now.
        // Unchecked, the call would pass for an ordinary one.
        if (Peek().IsWord("over")) Unsupported("window function", line);
        if (Peek().IsWord("within")) Unsupported("WITHIN GROUP", line);
        return e;
    }

    ExprPtr ParseCast() {
        int line = Line();
        // Steps over the name and the parenthesis, both of which ParsePrimary has already checked;
        // calling this from elsewhere needs the same check.
        pos_ += 2;
        auto e = std::make_unique<Expr>(ExprKind::kCast, line);
        e->args.push_back(ParseExpr());
        ExpectWord("as");
        e->type = ParseType();
        ExpectOp(")");
        return e;
    }

    ExprPtr ParseConvert() {
        int line = Line();
        pos_ += 2;
        auto e = std::make_unique<Expr>(ExprKind::kConvert, line);
        // The type comes first here, the reverse of CAST, but args[0] is the value in both nodes.
        // A style, if given, becomes args[1].
        e->type = ParseType();
        ExpectOp(",");
        e->args.push_back(ParseExpr());
        if (AcceptOp(",")) e->args.push_back(ParseExpr());
        ExpectOp(")");
        return e;
    }

    // args has a fixed layout: entry 0 is the operand, followed by pairs of WHEN and THEN. "CASE x
    // WHEN 1 THEN 'a' WHEN 2 THEN 'b' END" gives five entries. ELSE is kept apart in else_expr and
    // stays unset when it is missing.
    ExprPtr ParseCase() {
        int line = Line();
        ExpectWord("case");
        auto e = std::make_unique<Expr>(ExprKind::kCase, line);
        if (!Peek().IsWord("when")) {
            e->has_operand = true;
            e->args.push_back(ParseExpr());
        } else {
            // A CASE without an operand still fills entry 0, with a null pointer, so the pairs
            // start at index 1 in both forms. Code walking args must expect this null.
            e->args.push_back(nullptr);
        }
        // At least one WHEN is required; without this check the loop below would accept a CASE
        // with no branches.
        if (!Peek().IsWord("when")) Fail("expected WHEN");
        while (AcceptWord("when")) {
            e->args.push_back(ParseExpr());
            ExpectWord("then");
            e->args.push_back(ParseExpr());
        }
        if (AcceptWord("else")) e->else_expr = ParseExpr();
        ExpectWord("end");
        return e;
    }
};

}  // namespace

// src has to describe the same text as sql, as the parser takes tokens from one and reports errors
// through the other. The first error ends the whole batch, so no partial result is returned.
Batch ParseBatch(std::string_view sql, const SourceText& src) {
    Parser p(Lex(sql), src);
    return p.Run();
}

}  // namespace arp::tsql
