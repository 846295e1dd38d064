// Shared property groups: one set of groups for every manager of the process, properties by name
// and by position, the two release modes, refused modes, and single reads and writes from many
// threads at once. Groups outlive the test that made them, so each test names its own.
#include "platform/automation/shared_property.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "platform/automation/factory.h"
#include "support/error_number.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;

// Asks for a new object by its registered name at each call, so a test that calls this twice
// speaks to two managers and can show that they share one set of groups.
SharedPropertyGroupManagerPtr Manager() {
    return CreateObjectAs<SharedPropertyGroupManager>("MTxSpm.SharedPropertyGroupManager.1");
}

// The manager takes both modes by reference and may write the group's real modes into them. Here
// they land in local copies, so a caller sees just the group and, when it passes a pointer,
// whether the group was already there. A test that needs the returned modes calls
// CreatePropertyGroup itself.
SharedPropertyGroupPtr Open(std::string_view name, int32_t release = Process,
                            bool* existed = nullptr) {
    int32_t lock_mode = LockSetGet;
    bool exists = false;
    auto group = Manager()->CreatePropertyGroup(name, lock_mode, release, exists);
    if (existed) *existed = exists;
    return group;
}

TEST(SharedPropertyGroups, EveryManagerAnswersTheSameGroups) {
    // Starts as the opposite of the expected answer, so the check below also fails if the call
    // leaves the flag alone. The other flags in these tests are preset for the same reason.
    bool existed = true;
    auto first = Open("SpgSame", Process, &existed);
    EXPECT_FALSE(existed) << "the first request makes the group";

    bool exists = true;
    first->CreateProperty("Connected", exists)->SetValue(true);
    EXPECT_FALSE(exists);

    // Another manager object, the name in other letter case, other modes asked for: the same
    // group, and the modes it was made with come back.
    int32_t lock_mode = LockSetGet;
    // Standard is asked for on a group made as Process, and the call must replace this variable
    // with Process. A result of Standard would mean the request was echoed back or the group
    // changed.
    int32_t release_mode = Standard;
    auto second = Manager()->CreatePropertyGroup("SPGSAME", lock_mode, release_mode, exists);
    EXPECT_TRUE(exists);
    EXPECT_EQ(release_mode, Process) << "an existing group keeps its release mode";
    EXPECT_EQ(second->Property("connected")->Value(), Variant(true));
    EXPECT_EQ(Manager()->Group("spgsame")->CreateProperty("CONNECTED", exists)->Value(),
              Variant(true));
    EXPECT_TRUE(exists);
}

TEST(SharedPropertyGroups, NamesAndPositionsAreSeparate) {
    auto group = Open("SpgPositions");
    bool exists = true;
    auto at3 = group->CreatePropertyByPosition(3, exists);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(at3->Value().IsEmpty()) << "a new property is Empty";
    at3->SetValue("three");
    // From here the group holds two properties that a shared key space would merge: position 3
    // with "three" and name "3" with "by name". The read by position that follows shows the second
    // write left the first alone.
    group->CreateProperty("3", exists)->SetValue("by name");
    EXPECT_FALSE(exists) << "the name \"3\" is not position 3";
    EXPECT_EQ(group->PropertyByPosition(3)->Value(), Variant("three"));
    // Compares addresses rather than values: a second request must hand out the very same property
    // object, not a copy that holds an equal value.
    EXPECT_EQ(group->CreatePropertyByPosition(3, exists).get(), at3.get());
    EXPECT_TRUE(exists);
    // Negative positions are positions like any other.
    group->CreatePropertyByPosition(-1000, exists)->SetValue(1);
    EXPECT_EQ(group->PropertyByPosition(-1000)->Value(), Variant(1));
}

TEST(SharedPropertyGroups, AbsentGroupsAndPropertiesRaise5) {
    auto group = Open("SpgAbsent");
    EXPECT_EQ(ErrorNumberOf([&] { group->Property("Nothing"); }), kErrInvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { group->PropertyByPosition(7); }), kErrInvalidCall);
    EXPECT_EQ(ErrorNumberOf([] { Manager()->Group("SpgNeverMade"); }), kErrInvalidCall);
    // The same lookup is repeated on purpose. If the first one had made the group while raising
    // its error, this one would succeed and return no error number.
    EXPECT_EQ(ErrorNumberOf([] { Manager()->Group("SpgNeverMade"); }), kErrInvalidCall)
        << "looking a group up does not make it";
}

TEST(SharedPropertyGroups, RefusedModesAndNames) {
    struct Case {
        const char* name;
        int32_t lock_mode, release_mode;
    };
    // Each row breaks one rule and keeps the other arguments valid, so an error can be laid to
    // that one value. The release mode is tried on both sides of its range, with 2 and with -1.
    const Case cases[] = {
        {"", LockSetGet, Process},            // no name
        {"SpgRefused", LockMethod, Process},  // method locking is not offered
        {"SpgRefused", 2, Process},          {"SpgRefused", LockSetGet, 2},
        {"SpgRefused", LockSetGet, -1},
    };
    for (const Case& c : cases) {
        // The modes are copied out of the constant row because CreatePropertyGroup needs variables
        // it can write to.
        int32_t lock_mode = c.lock_mode, release_mode = c.release_mode;
        bool exists = false;
        EXPECT_EQ(ErrorNumberOf([&] {
                      Manager()->CreatePropertyGroup(c.name, lock_mode, release_mode, exists);
                  }),
                  kErrInvalidCall)
            << "name \"" << c.name << "\", lock " << c.lock_mode << ", release " << c.release_mode;
    }
    // Runs after all the refused requests, so it covers every row that used this name: none may
    // have stored a group before its modes were checked.
    EXPECT_EQ(ErrorNumberOf([] { Manager()->Group("SpgRefused"); }), kErrInvalidCall)
        << "a refused request makes no group";
    bool exists = false;
    // An empty property name is refused like an empty group name, while the group around it is
    // made normally.
    EXPECT_EQ(ErrorNumberOf([&] { Open("SpgNamed")->CreateProperty("", exists); }),
              kErrInvalidCall);
}

TEST(SharedPropertyGroups, StandardGroupGoesWithItsLastReference) {
    bool existed = true;
    auto group = Open("SpgStandard", Standard, &existed);
    EXPECT_FALSE(existed);
    bool exists = false;
    group->CreateProperty("p", exists)->SetValue(1);
    // Process is asked for here, but the group was made as Standard and stays so. If the request
    // changed the mode, the group would survive the two resets below and the later check for a new
    // group would fail.
    auto again = Open("SpgStandard", Process, &existed);
    EXPECT_TRUE(existed) << "held by a reference, the group is still there";
    // Both pointers refer to one group, so both have to be dropped before its last reference is
    // gone.
    group.reset();
    again.reset();
    auto fresh = Open("SpgStandard", Standard, &existed);
    EXPECT_FALSE(existed) << "the last reference took the group with it";
    // The new group shares just the name with the old one. The property "p" written above must not
    // come back with it.
    EXPECT_EQ(ErrorNumberOf([&] { fresh->Property("p"); }), kErrInvalidCall);

    // The returned pointer is a temporary that dies at the end of this statement, so no test
    // variable holds the group when the next line asks for it again.
    Open("SpgProcess", Process);
    Open("SpgProcess", Process, &existed);
    EXPECT_TRUE(existed) << "a process group outlives every reference";
}

TEST(SharedPropertyGroups, ConcurrentRequestsMakeOneGroupAndOnePropertyEach) {
    constexpr int kThreads = 16;
    constexpr int kWrites = 200;
    std::vector<SharedPropertyGroupPtr> groups(kThreads);
    std::vector<const SharedProperty*> shared(kThreads);
    // Each thread writes its own element in these vectors, so they need no lock. Flags are kept as
    // int because std::vector<bool> packs several into one word, and neighbouring threads would
    // then race on it.
    std::vector<int> new_groups(kThreads), new_properties(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Holds each thread until all 16 have arrived, so the requests for the group and for
            // "Common" really collide. Without it the first thread could be finished before the
            // last one starts.
            start.arrive_and_wait();
            bool existed = true;
            groups[t] = Open("SpgThreads", Process, &existed);
            new_groups[t] = existed ? 0 : 1;
            bool exists = true;
            auto common = groups[t]->CreateProperty("Common", exists);
            shared[t] = common.get();
            // Recorded before the loop, because the loop passes the same flag to other calls and
            // overwrites it.
            new_properties[t] = exists ? 0 : 1;
            // Each thread also fills a property of its own and reads the common one back.
            for (int i = 0; i < kWrites; ++i) {
                groups[t]->CreatePropertyByPosition(t, exists)->SetValue(i);
                // Thread 0 writes 64 times 'a', thread 15 writes 64 times 'p'. All values have the
                // same length and each consists of one letter, so a read of another length, or a
                // final value with two letters, reveals a torn write.
                common->SetValue(std::string(64, static_cast<char>('a' + t)));
                std::string seen = common->Value().ToString();
                // A failed ASSERT leaves the thread's lambda, not the test. The other threads go
                // on and are still joined, and this thread's own property then stops short of its
                // last value.
                ASSERT_EQ(seen.size(), 64u) << "a read must see one whole write";
            }
        });
    }
    // The results are read after all joins, which is what makes the threads' plain writes visible
    // here.
    for (auto& th : threads) th.join();

    int made_groups = 0, made_properties = 0;
    for (int t = 0; t < kThreads; ++t) {
        made_groups += new_groups[t];
        made_properties += new_properties[t];
        EXPECT_EQ(shared[t], shared[0]) << "thread " << t << " got another \"Common\"";
        // Every thread counted its own position from 0 to 199, so 199 must be left in each. A
        // lower value would mean that a write was lost or went to another thread's property.
        EXPECT_EQ(groups[0]->PropertyByPosition(t)->Value(), Variant(kWrites - 1)) << t;
    }
    EXPECT_EQ(made_groups, 1) << "one request made the group, the others found it";
    EXPECT_EQ(made_properties, 1);
    std::string last = groups[0]->Property("Common")->Value().ToString();
    EXPECT_EQ(std::set<char>(last.begin(), last.end()).size(), 1u) << "no mix of two writes";
}

}  // namespace
}  // namespace arp
