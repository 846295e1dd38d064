// Calls by name and by dispatch id through a table: argument conversion, by-reference write-back,
// optional defaults and the errors of a wrong call.
#include "platform/automation/dispatch.h"

#include <gtest/gtest.h>

namespace arp {
namespace {

// Calls a small object through its dispatch table and checks what comes back to the caller. The
// table pairs a name and an id with a member and its declared parameters; Invoke looks the member
// up, converts the arguments to the declared types, supplies defaults and writes by-reference
// arguments back into the caller's vector. The members are built to make these effects visible,
// and the later tests cover wrong calls and tables that do not match their members.
class Sample : public Object {
  public:
    std::string_view TypeName() const override { return "Sample"; }
    const DispatchTable* Dispatch() const override;

    // Appends to the text, counts in the dictionary, answers the sum.
    int32_t Touch(std::string& text, const DictionaryPtr& d, int32_t a, int32_t b = 7) {
        text += "!";
        // An Empty or Nothing argument arrives here as a null pointer, hence the test. On a new
        // dictionary "n" reads as Empty, which converts to 0, so the first call stores 1.
        if (d) d->SetItem("n", d->Item("n").ToLong() + 1);
        return a + b;
    }
    // Writes the by-reference flag, then fails.
    bool SetThenFail(bool& flag) {
        flag = true;
        // Raise leaves by exception, so no result is returned and the changed flag is the only
        // thing the caller can see.
        Raise(kErrTypeMismatch, "Sample", "failed after writing");
    }
    std::string Echo(const std::string& s) { return s; }
};

// The table is a local static, built on the first call and shared afterwards. Binding checks the
// declared parameters against the member, so a mismatch surfaces as a logic_error at that first
// use.
const DispatchTable& SampleTable() {
    using T = DispType;
    // The default 7 for b is repeated here because a member pointer carries no default arguments;
    // keep it equal to the one in Touch. The id 0x60030003 has to stay unassigned, as the unknown
    // id case depends on it.
    static const DispatchTable table(
        "Sample", "_Sample", "",
        {BindMethod<&Sample::Touch>(
             "Touch", 0x60030001,
             {ByRef("text", T::String), ByVal("d", T::Dictionary), ByVal("a", T::Long),
              Optional("b", T::Long, Variant(int32_t{7}))},
             T::Long),
         BindMethod<&Sample::SetThenFail>("SetThenFail", 0x60030002, {ByRef("flag", T::Boolean)},
                                          T::Boolean),
         BindMethod<&Sample::Echo>("Echo", 0x60030005, {ByVal("s", T::String)}, T::String)});
    return table;
}

const DispatchTable* Sample::Dispatch() const { return &SampleTable(); }

TEST(Dispatch, ByNameIgnoresCaseAndWritesBackByRefArguments) {
    Sample s;
    auto d = NewDictionary();
    // With b given as 1 the answer is 5 + 1 = 6; the default would have made it 12.
    std::vector<Variant> args{Variant("ab"), Variant(d), Variant("5"), Variant(int32_t{1})};
    Variant r = Invoke(s, "tOUCH", args);
    EXPECT_EQ(r, Variant(int32_t{6})) << "the text \"5\" must convert to Long 5";
    EXPECT_EQ(args[0], Variant("ab!")) << "by-reference text must come back written";
    EXPECT_EQ(args[2], Variant("5")) << "a by-value argument stays as the caller gave it";
    EXPECT_EQ(d->Item("n").ToLong(), 1)
        << "a dictionary passed by value is still the caller's object";
}

TEST(Dispatch, EmptyPassesAsNothingToAnObjectParameter) {
    Sample s;
    // The Empty second argument gives Touch a null dictionary, so it skips the counting and
    // answers 1 + 7 = 8.
    std::vector<Variant> args{Variant(""), Variant(), Variant(int32_t{1})};
    EXPECT_EQ(Invoke(s, "Touch", args), Variant(int32_t{8}));
}

TEST(Dispatch, ByIdReachesTheSameMember) {
    Sample s;
    std::vector<Variant> args{Variant("x")};
    EXPECT_EQ(Invoke(s, 0x60030005, args), Variant("x"));
}

TEST(Dispatch, OmittedOptionalTakesItsDefault) {
    Sample s;
    std::vector<Variant> args{Variant(""), Variant::Nothing(), Variant(int32_t{1})};
    EXPECT_EQ(Invoke(s, "Touch", args), Variant(int32_t{8}));
    // Invoke extends the caller's vector: three arguments went in and four come out, the default
    // in the last place.
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[3], Variant(int32_t{7}));
}

TEST(Dispatch, ByRefArgumentIsWrittenBackWhenTheMemberRaises) {
    Sample s;
    std::vector<Variant> args{Variant(false)};
    EXPECT_THROW(Invoke(s, "SetThenFail", args), Error);
    EXPECT_EQ(args[0], Variant(true)) << "a write made before the error must reach the caller";
}

TEST(Dispatch, WrongCallsRaiseNumberedErrors) {
    Sample s;
    struct Case {
        std::string what;
        std::function<void()> call;
        int32_t number;
    };
    // Each call fills a named vector because Invoke may write into its arguments.
    const Case cases[] = {
        {"unknown name",
         [&] {
             std::vector<Variant> a;
             Invoke(s, "Nope", a);
         },
         kErrNoSuchMember},
        {"unknown id",
         [&] {
             std::vector<Variant> a;
             Invoke(s, 0x60030003, a);
         },
         kErrNoSuchMember},
        {"too few",
         [&] {
             // Only the text is given, and both d and a are required; b alone may be left out.
             std::vector<Variant> a{Variant("")};
             Invoke(s, "Touch", a);
         },
         kErrArgNotOptional},
        {"too many",
         [&] {
             std::vector<Variant> a{Variant("a"), Variant("b")};
             Invoke(s, "Echo", a);
         },
         450},
        {"text for Long",
         [&] {
             std::vector<Variant> a{Variant(""), Variant::Nothing(), Variant("abc")};
             Invoke(s, "Touch", a);
         },
         kErrTypeMismatch},
        {"number for Dictionary",
         [&] {
             // A number is refused for a Dictionary parameter, although Empty and Nothing are
             // accepted there as no object.
             std::vector<Variant> a{Variant(""), Variant(int32_t{1}), Variant(int32_t{1})};
             Invoke(s, "Touch", a);
         },
         kErrTypeMismatch},
        {"Null for String",
         [&] {
             std::vector<Variant> a{Variant::Null()};
             Invoke(s, "Echo", a);
         },
         kErrInvalidNull},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.what << ": " << e.Description();
        }
    }
}

TEST(Dispatch, MissingArgumentErrorNamesTheParameter) {
    Sample s;
    std::vector<Variant> a{Variant("")};
    try {
        Invoke(s, "Touch", a);
        FAIL();
    } catch (const Error& e) {
        // Both d and a are missing here; the message has to name the first of them.
        EXPECT_NE(e.Description().find("`d`"), std::string::npos) << e.Description();
    }
}

TEST(Dispatch, ConversionErrorNamesTheArgument) {
    Sample s;
    std::vector<Variant> a{Variant(""), Variant::Nothing(), Variant("abc")};
    try {
        Invoke(s, "Touch", a);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrTypeMismatch);
        // The message counts arguments from 1, so a, at index 2 of the vector, is argument 3.
        EXPECT_NE(e.Description().find("argument 3 `a` of Touch"), std::string::npos)
            << e.Description();
    }
}

TEST(Dispatch, TableThatDisagreesWithTheMemberIsRefused) {
    using T = DispType;
    // The checks happen while binding, so a wrong declaration throws before any call is made.
    EXPECT_THROW(BindMethod<&Sample::Echo>("Echo", 1, {ByRef("s", T::String)}, T::String),
                 std::logic_error)
        << "by-reference flag differs from the member";
    EXPECT_THROW(BindMethod<&Sample::Echo>("Echo", 1, {}, T::String), std::logic_error)
        << "count differs";
    EXPECT_THROW(BindMethod<&Sample::Echo>("Echo", 1, {ByVal("s", T::Long)}, T::String),
                 std::logic_error)
        << "type differs";
    // Each binding is right on its own and the ids differ. The constructor must still refuse them,
    // because lookup ignores case and could not tell "Echo" from "echo".
    EXPECT_THROW(
        DispatchTable("X", "_X", "",
                      {BindMethod<&Sample::Echo>("Echo", 1, {ByVal("s", T::String)}, T::String),
                       BindMethod<&Sample::Echo>("echo", 2, {ByVal("s", T::String)}, T::String)}),
        std::logic_error)
        << "two members of one name";
}

TEST(Dispatch, ObjectWithoutTableCannotBeCalledByName) {
    // Count exists as a C++ method, but without a table it cannot be reached by name, and the
    // error is the same as for an unknown member.
    Dictionary d;
    std::vector<Variant> a;
    try {
        Invoke(d, "Count", a);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrNoSuchMember);
    }
}

}  // namespace
}  // namespace arp
