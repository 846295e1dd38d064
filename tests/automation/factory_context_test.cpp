// The class factory, its scoped override, the object context with its votes, and yields.
#include <gtest/gtest.h>

#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/automation/yield.h"
#include "support/error_number.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;

// Checks object creation by ProgID, per-activity votes and the yield hook, using two tiny object
// types whose identity and value are easy to tell apart. An override puts a creator under a ProgID
// until its scope ends; CreateObject runs it, CreateObjectAs also demands a type, and the
// context's CreateInstance takes the same route. Overrides, activities and hooks are undone by
// their destructors, so they must be held in named variables for as long as the test needs them.
struct Fake : Object {
    explicit Fake(int v = 0) : value(v) {}
    std::string_view TypeName() const override { return "Fake"; }
    int value;
};
// Shares only the base class with Fake, so asking for it as a Fake must fail.
struct Other : Object {
    std::string_view TypeName() const override { return "Other"; }
};

TEST(Factory, CreatesByProgIdWithoutRegardToCase) {
    ScopedClassOverride o(
        "Test.Fake", [] { return std::make_shared<Fake>(3); }, "{1}");
    EXPECT_EQ(CreateObjectAs<Fake>("TEST.FAKE")->value, 3);
    // Compares pointers. Both objects are alive until the comparison is done, so a reused address
    // cannot make two objects look like one.
    EXPECT_NE(CreateObject("test.fake"), CreateObject("test.fake"))
        << "each call makes a new object";
    EXPECT_EQ(FindClassById("{1}")->progid, "Test.Fake");
}

TEST(Factory, UnknownOrFailingClassRaises429) {
    EXPECT_EQ(ErrorNumberOf([] { CreateObject("No.Such.Class"); }), kErrCannotCreate);
    // A creator that returns null counts as a failed creation and gives the same error number as
    // an unknown ProgID.
    ScopedClassOverride o("Test.Broken", [] { return ObjectPtr(); });
    EXPECT_EQ(ErrorNumberOf([] { CreateObject("Test.Broken"); }), kErrCannotCreate);
}

TEST(Factory, WrongInterfaceRaises13) {
    ScopedClassOverride o("Test.Other", [] { return std::make_shared<Other>(); });
    // Here creation succeeds and only the requested type is wrong, hence a type mismatch and not
    // kErrCannotCreate.
    EXPECT_EQ(ErrorNumberOf([] { CreateObjectAs<Fake>("Test.Other"); }), kErrTypeMismatch);
}

TEST(Factory, OverrideRestoresWhatWasThere) {
    ScopedClassOverride outer("Test.Layer", [] { return std::make_shared<Fake>(1); });
    {
        // The other spelling names the same entry, so this hides the outer class instead of
        // registering a second one.
        ScopedClassOverride inner("test.layer", [] { return std::make_shared<Fake>(2); });
        EXPECT_EQ(CreateObjectAs<Fake>("Test.Layer")->value, 2);
    }
    EXPECT_EQ(CreateObjectAs<Fake>("Test.Layer")->value, 1) << "the outer class must come back";
}

TEST(Factory, OverrideOfUnregisteredNameLeavesNothingBehind) {
    {
        ScopedClassOverride o("Test.Gone", [] { return std::make_shared<Fake>(); });
    }
    // There was no earlier class to bring back, so the entry itself must go when the scope ends.
    EXPECT_FALSE(FindClass("Test.Gone"));
}

TEST(Factory, PublicClassesCanBeReplacedForATest) {
    ScopedClassOverride o("nuvArpAmountCheck.clsPublic", [] { return std::make_shared<Fake>(9); });
    EXPECT_EQ(CreateObjectAs<Fake>("nuvArpAmountCheck.clsPublic")->value, 9);
}

TEST(ObjectContext, NoneOutsideAnActivity) {
    // Outside an activity GetObjectContext answers null, while RequireObjectContext raises, for
    // code that cannot go on without a context.
    EXPECT_EQ(GetObjectContext(), nullptr);
    EXPECT_EQ(ErrorNumberOf([] { RequireObjectContext(); }), kErrObjectNotSet);
}

TEST(ObjectContext, VotesAreRecordedInOrderPerActivity) {
    ActivityScope outer;
    ASSERT_EQ(GetObjectContext(), &outer.Context());
    GetObjectContext()->SetComplete();
    {
        ActivityScope inner;
        // This vote belongs to the inner activity alone. The SetAbort found in the outer list at
        // the end comes from the call made after the inner scope has closed.
        GetObjectContext()->SetAbort();
        EXPECT_EQ(inner.Context().VoteNames(), std::vector<std::string>{"SetAbort"});
    }
    EXPECT_EQ(GetObjectContext(), &outer.Context()) << "the enclosing activity must come back";
    GetObjectContext()->SetAbort();
    EXPECT_EQ(outer.Context().VoteNames(), (std::vector<std::string>{"SetComplete", "SetAbort"}));
    EXPECT_EQ(outer.Context().LastVote(), Vote::Abort);
}

TEST(ObjectContext, CreateInstanceGoesThroughTheFactory) {
    ScopedClassOverride o("Test.Fake", [] { return std::make_shared<Fake>(5); });
    ActivityScope scope;
    EXPECT_EQ(scope.Context().CreateInstanceAs<Fake>("Test.Fake")->value, 5);
    EXPECT_EQ(ErrorNumberOf([&] { scope.Context().CreateInstance("No.Such"); }), kErrCannotCreate);
}

TEST(Yield, CallsTheThreadHookOnlyWhileSet) {
    YieldToMessageQueue();  // no hook: nothing happens
    int calls = 0;
    {
        // The hook holds a reference to calls, so the counter is declared outside this scope and
        // outlives it. Of the four yields, only the two inside are counted.
        ScopedYieldHook hook([&] { ++calls; });
        YieldToMessageQueue();
        YieldToMessageQueue();
    }
    YieldToMessageQueue();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace arp
