// A PostgreSQL cluster of one test's own, for tests that stop, freeze or end sessions of the
// server: doing that to the run's shared cluster would break the tests running beside it. It
// holds one database, "arp", with the schema and the demo books of db/demo.sql, and it is
// observed through psql, apart from the data layer under test and its session pool.
//
//     testing::PrivateCluster cluster;
//     cluster.Stop();   ... the call fails ...   cluster.Start();
//     EXPECT_EQ(cluster.Sessions(), 0);
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace arp::testing {

class PrivateCluster {
  public:
    PrivateCluster();
    // Thaws, stops and removes the cluster.
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    // The ODBC connection string of the database "arp".
    const std::string& ConnectString() const { return connect_string_; }
    // "ConnectString={...};SubID=AR;LANGUAGE=chs;UserID=1".
    std::string PropsString() const;

    // Stops the server, ending its sessions, and starts it again.
    void Stop();
    void Start();
    // Stops the server's main process (SIGSTOP) and lets it go on (SIGCONT): a server that
    // takes connections and never answers them; the sessions it runs go on.
    void Freeze();
    void Thaw();

    // The first value psql prints for the SQL, run in "arp" ("" when it prints nothing).
    std::string Psql(std::string_view sql) const;
    // Client sessions on "arp", and temporary tables there.
    int Sessions() const;
    int TempTables() const;
    // Waits until a session of "arp" waits for a lock; its process id, or 0 after 10 s.
    int AwaitLockWait() const;

    // A psql of its own holding a lock on a table of "arp" until the object goes.
    class Lock {
      public:
        Lock(const PrivateCluster& cluster, std::string_view table);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        pid_t pid_ = -1;
        int input_ = -1;
    };

  private:
    std::string Script(const std::string& args) const;
    // Stops the server and removes its folder.
    void Remove();
    std::string folder_;
    std::string user_;
    std::string connect_string_;
    bool frozen_ = false;
};

}  // namespace arp::testing
