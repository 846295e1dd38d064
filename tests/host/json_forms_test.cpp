// The JSON forms of the host's arguments and output: every kind in and out, exact decimals,
// recordsets, and the argument texts that must be refused.
#include <gtest/gtest.h>

#include "json_variant.h"
#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"

namespace arp::host {
namespace {

// The table fixes how a number's spelling picks its kind: plain digits are expected as a Long,
// while a decimal point or an exponent makes a Double even when the value is whole, as in 2.0 and
// 1e3. Tagged objects with one $ key stand for the kinds that JSON has no literal for.
TEST(JsonForms, ScalarArgumentsTakeTheirKinds) {
    struct Case {
        const char* text;
        Variant expected;
    };
    const Case cases[] = {
        {R"("abc")", Variant("abc")},
        {R"("")", Variant("")},
        {"42", Variant(int32_t{42})},
        {"-5", Variant(int32_t{-5})},
        {"2147483647", Variant(int32_t{2147483647})},
        {"1.5", Variant(1.5)},
        {"2.0", Variant(2.0)},
        {"1e3", Variant(1000.0)},
        {"true", Variant(true)},
        {"false", Variant(false)},
        {"null", Variant::Null()},
        {R"({"$empty": true})", Variant()},
        {R"({"$nothing": true})", Variant::Nothing()},
        {R"({"$date": "2024-02-29"})", Variant(Date::FromYmd(2024, 2, 29))},
        {R"({"$date": "2024-02-29 13:05:09"})", Variant(Date::FromParts({2024, 2, 29, 13, 5, 9}))},
        {R"({"$decimal": "123.4500"})", Variant(*Decimal::Parse("123.4500"))},
        {R"("中文")", Variant("中文")},
    };
    for (const auto& c : cases) EXPECT_EQ(VariantFromArgument(c.text), c.expected) << c.text;
}

TEST(JsonForms, DecimalKeepsEveryDigitAndItsScale) {
    // None of these would survive a detour through a double, which holds about 17 significant
    // digits and no scale: 123.4500 would lose its trailing zeros and the 28-digit number its
    // tail.
    for (const char* digits :
         {"123.4500", "-999999999999999999999999.9999", "0.0000", "1234567890123456789012345678"}) {
        Variant v = VariantFromArgument(std::string(R"({"$decimal": ")") + digits + "\"}");
        // The assertion ends the whole test at the first text of another kind, so later texts are
        // not tried.
        ASSERT_EQ(v.Type(), VarType::Decimal) << digits;
        // The digits are compared as a JSON string, so a zero that came back as 0 instead of
        // 0.0000 would fail.
        EXPECT_EQ(JsonFromVariant(v), Json({{"$decimal", digits}}))
            << "digits must come back exactly";
    }
}

TEST(JsonForms, ObjectsBecomeDictionariesInKeyOrderAndArraysVectors) {
    Variant v = VariantFromArgument(
        R"({"zeta": 1, "Alpha": [1, "x", {"$date": "2024-01-31"}], "m": {"k": null}})");
    auto d = v.As<Dictionary>();
    ASSERT_EQ(d->Count(), 3);
    EXPECT_EQ(d->Key(1), "zeta") << "keys must keep the order written, not sorted";
    EXPECT_EQ(d->Key(2), "Alpha");
    // The key was written "Alpha" and is looked up as "alpha": lookup ignores case, while Key(2)
    // above still gives the spelling as written. Positions in dictionaries and vectors count from
    // 1, so Item(3) below is the date.
    auto list = d->Item("alpha").As<Vector>();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Item(3), Variant(Date::FromYmd(2024, 1, 31)));
    EXPECT_TRUE(d->Item("M").As<Dictionary>()->Item("k").IsNull());
    // Writing the value back must give the same members in the same order, so the nested Null and
    // the tagged date are checked in both directions at once.
    EXPECT_EQ(JsonFromVariant(v).dump(),
              R"({"zeta":1,"Alpha":[1,"x",{"$date":"2024-01-31"}],"m":{"k":null}})");
}

TEST(JsonForms, RecordsetInAndOut) {
    const char* text =
        R"({"$recordset": {"fields": [{"name": "FBillNo", "type": 202}, {"name": "FAmount", "type": 131},
        {"name": "FDate", "type": 135}, {"name": "FQty", "type": 5}],
        "rows": [["A-1", {"$decimal": "10.5000"}, {"$date": "2024-03-01"}, 2.5], ["B-2", null, null, 0.0]]}})";
    // Cells use the same forms as whole arguments, so a row may mix plain values, tagged decimals
    // and dates, and null. Each row lists its values in the order of the fields.
    Variant v = VariantFromArgument(text);
    auto rs = v.As<ado::Recordset>();
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value("FBillNo"), Variant("A-1")) << "the first row must be current";
    // Field names are found regardless of case, and the amount keeps the four decimals it was
    // written with.
    EXPECT_EQ(rs->Value("famount").ToDecimal().ToString(), "10.5000");
    Json out = JsonFromVariant(v);
    EXPECT_EQ(out["$recordset"]["fields"],
              Json::parse(R"([{"name":"FBillNo","type":202},{"name":"FAmount","type":131},
                              {"name":"FDate","type":135},{"name":"FQty","type":5}])"));
    EXPECT_EQ(
        out["$recordset"]["rows"],
        Json::parse(
            R"([["A-1",{"$decimal":"10.5000"},{"$date":"2024-03-01"},2.5],["B-2",null,null,0.0]])"));
}

TEST(JsonForms, OutputTagsWhatJsonCannotSay) {
    auto d = NewDictionary();
    d->SetItem("self", Variant(d));  // a dictionary holding itself must not loop
    struct Case {
        Variant in;
        const char* json;
    };
    // A Vector is written as a bare JSON array, while a Variant array needs the $array tag to be
    // told apart from it. The Integer 3 carries no tag, so reading that output back would give a
    // Long. For the dictionary holding itself, the outer one is written in full and the inner
    // mention shrinks to its type name.
    const Case cases[] = {
        {Variant(), R"({"$empty":true})"},
        {Variant::Nothing(), R"({"$nothing":true})"},
        {Variant(int16_t{3}), "3"},
        {Variant::Array({Variant("a"), Variant(int32_t{1})}), R"({"$array":["a",1]})"},
        {Variant(NewVector()), "[]"},
        {Variant(d), R"({"self":{"$object":"Dictionary"}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonFromVariant(c.in).dump(), c.json);
    d->SetItem("self", Variant());  // break the cycle so that the dictionary is freed
}

TEST(JsonForms, RefusedArgumentsSayWhatIsWrong) {
    struct Case {
        const char* text;
        // A fragment the message must contain; the rest of the wording is free to change.
        const char* says;
    };
    // The two range rows lie one step outside the Long limits of 2147483647 and -2147483648, and
    // must be refused, not widened to a Double. Keys clash regardless of case, and the message
    // names the second spelling, as with "bYear" after "BYear". Clashes count within one object
    // only: in the last row the first two objects share a key without harm, and the third is
    // refused.
    const Case cases[] = {
        {"abc", "not a JSON value"},
        {"{bad", "not a JSON value"},
        {"2147483648", "outside the Long range"},
        {"-2147483649", "outside the Long range"},
        {R"({"$date": "2024-02-30"})", "not a date"},
        {R"({"$date": 5})", "$date needs"},
        {R"({"$decimal": "1.2.3"})", "not an exact decimal"},
        {R"({"$decimal": "1e5"})", "not an exact decimal"},
        {R"({"$decimal": 1.5})", "$decimal needs"},
        {R"({"$empty": false})", "takes the value true"},
        {R"({"$when": 1})", "unknown tagged form $when"},
        {R"({"$recordset": {"rows": []}})", "$recordset needs"},
        {R"({"$recordset": {"fields": [{"name": "a"}]}})", "integer \"type\""},
        {R"({"$recordset": {"fields": [{"name": "a", "type": 3}], "rows": [[1, 2]]}})",
         "array of 1 values"},
        {R"({"$recordset": {"fields": [{"name": "a", "type": 3}, {"name": "A", "type": 3}]}})",
         "cannot be built"},
        {R"({"$recordset": {"fields": [{"name": "a", "type": 3}], "rows": [["x"]]}})",
         "cannot be built"},
        {R"({"$recordset": {"fields": [{"name": "d", "type": 7}], "rows": [[2.2e80]]}})",
         "cannot be built"},
        {R"({"BYear": 2008, "bYear": 2009})", "\"bYear\" is given twice"},
        {R"({"BYear": 2008, "BYear": 2009})", "\"BYear\" is given twice"},
        {R"({"m": {"k": 1, "K": 2}})", "\"K\" is given twice"},
        {R"([{"k": 1}, {"K": 2}, {"k": 3, "k": 4}])", "\"k\" is given twice"},
    };
    for (const auto& c : cases) {
        try {
            VariantFromArgument(c.text);
            // This records the failure and goes on, so one run reports every row that was wrongly
            // accepted.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const JsonFormError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << c.text << ": " << e.what();
        }
    }
}

// Arrays and objects `levels` deep, each level written by `open` and `close` around the next.
std::string Nested(int levels, const std::string& open, const std::string& inner,
                   const std::string& close) {
    // Here `levels` counts repeats of `open`, not levels of JSON: Nested(2, "[", "1", "]") gives
    // [[1]], but an `open` of "[{" style adds two levels each time.
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

TEST(JsonForms, ArgumentsNestAtMostTheLimit) {
    const int limit = kMaxJsonNesting;
    struct Case {
        std::string text;
        bool accepted;
    };
    // The rows sit on both sides of the limit. With a limit of 200, 100 repeats of an array around
    // an object make exactly 200 levels and pass, while 51 nested recordsets make 204 and fail.
    // The unclosed text must also be refused for its depth, so the depth has to be noticed before
    // the end of the text is reached.
    const Case cases[] = {
        {Nested(limit, "[", "1", "]"), true},
        {Nested(limit, "{\"k\": ", "1", "}"), true},
        {Nested(limit / 2, "[{\"k\": ", "1", "}]"), true},
        {Nested(limit + 1, "[", "1", "]"), false},
        {Nested(limit + 1, "{\"k\": ", "1", "}"), false},
        // A recordset whose only cell holds the next one: four levels of JSON per recordset.
        {Nested(limit / 4 + 1,
                R"({"$recordset": {"fields": [{"name": "v", "type": 12}], "rows": [[)", "1",
                "]]}}"),
         false},
        // Deep enough to run the stack out of a reader that recursed; also unclosed.
        {Nested(20000, "[", "1", "]"), false},
        {Nested(20000, "{\"k\": [", "1", "]}"), false},
        {std::string(20000, '['), false},
    };
    for (const auto& c : cases) {
        // Some texts run past 40000 characters, so failure messages show only the start and the
        // size.
        const std::string shown =
            c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " characters)";
        if (c.accepted) {
            EXPECT_NO_THROW(VariantFromArgument(c.text)) << shown;
            continue;
        }
        try {
            VariantFromArgument(c.text);
            ADD_FAILURE() << shown << " was accepted";
        } catch (const JsonFormError& e) {
            // The expected text spells out 200, so it has to change together with kMaxJsonNesting;
            // the same holds for the output test below.
            EXPECT_NE(std::string(e.what()).find("nested deeper than 200 levels"),
                      std::string::npos)
                << shown << ": " << e.what();
        }
    }
    // The deepest argument taken comes back out whole.
    const std::string deepest = Nested(limit, "[", "1", "]");
    EXPECT_EQ(JsonText(VariantFromArgument(deepest)), Json::parse(deepest).dump());
}

// Vectors `levels` deep, the innermost holding 1; taken apart again from the top, one level at
// a time, so that freeing them does not recurse either.
class VectorChain {
  public:
    // `levels` must be at least 1, because back() below needs an element. Each new vector is put
    // into the one made before it, so the front of chain_ is the outermost.
    explicit VectorChain(int levels) {
        for (int i = 0; i < levels; ++i) {
            chain_.push_back(NewVector());
            if (i) chain_[i - 1]->Add(Variant(chain_[i]));
        }
        chain_.back()->Add(Variant(int32_t{1}));
    }
    ~VectorChain() {
        // Going from the outermost inward, each reset frees one vector, and the vector inside it
        // stays alive through its own entry in chain_. Freeing the top without those entries would
        // run one destructor inside another, 20000 deep in the largest test.
        for (auto& v : chain_) v.reset();
    }
    // The returned Variant shares the outermost vector and should be gone before the chain is, or
    // the vectors are freed through it, one inside another.
    Variant Top() const { return Variant(chain_.front()); }

  private:
    std::vector<VectorPtr> chain_;
};

TEST(JsonForms, OutputNestsAtMostTheLimit) {
    {
        VectorChain deepest(kMaxJsonNesting);
        EXPECT_EQ(JsonText(deepest.Top()), Nested(kMaxJsonNesting, "[", "1", "]"));
    }
    for (int levels : {kMaxJsonNesting + 1, 20000}) {
        VectorChain chain(levels);
        // The unary plus turns each lambda into a plain function pointer, which gives both the
        // same type so that they can stand in one list.
        for (auto write : {+[](const Variant& v) { return JsonText(v); },
                           +[](const Variant& v) { return DisplayText(v); }}) {
            try {
                write(chain.Top());
                ADD_FAILURE() << levels << " levels were written";
            } catch (const JsonFormError& e) {
                EXPECT_NE(std::string(e.what()).find("nested deeper than 200 levels"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

}  // namespace
}  // namespace arp::host
