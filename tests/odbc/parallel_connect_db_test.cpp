// Connections opened by many threads at once. The PostgreSQL driver sets the process's locale
// while it connects and reads back the name setlocale gave it; two connects at once freed that
// name under each other (a use after free the address sanitizer reports), so the data layer lets
// the driver connect one thread at a time. (Under the C locale the name is never freed, and the
// test passes either way.)
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/odbc/odbc.h"
#include "support/test_db.h"

namespace arp {
namespace {

class ParallelConnect : public testing::DbTest {};

TEST_F(ParallelConnect, SixteenThreadsConnectAtOnce) {
    constexpr int kThreads = 16;
    constexpr int kConnects = 25;
    std::vector<std::string> errors(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            try {
                for (int i = 0; i < kConnects; ++i) {
                    odbc::Connection cn;
                    cn.Connect(db_.ConnectString());
                    cn.Disconnect();
                }
            } catch (const Error& e) {
                errors[t] = e.Description();
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(errors[t], "") << "thread " << t;
}

}  // namespace
}  // namespace arp
