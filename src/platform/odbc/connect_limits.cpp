// What the driver manager and the PostgreSQL driver take in a connection string. Beyond these
// limits they do not fail cleanly: the driver manager copies the Driver value into a buffer of
// 1000 bytes and the process aborts on a longer one; it crashes outright on a DMEnvAttr
// setting; a text longer than a signed 16-bit length either fails or, past 65535 units, is
// silently cut; and the driver cuts its server, database and user names at 255 bytes and the
// port at 9, which would connect somewhere else than was named. Each is refused here, naming
// the attribute but never its value (which may be a secret).
#include <cstddef>
#include <string>

#include "platform/odbc/odbc.h"

namespace arp::odbc {

namespace {

constexpr const char* kSource = "ODBC";

struct Limit {
    const char* key;
    size_t max_bytes;
    bool postgres_only;
};

// unixODBC: INI_MAX_PROPERTY_VALUE for the driver's name or file, SQL_MAX_DSN_LENGTH for a data
// source name. The PostgreSQL driver: MEDIUM_REGISTRY_LEN - 1 and SMALL_REGISTRY_LEN - 1.
constexpr Limit kLimits[] = {
    {"Driver", 1000, false},   {"DSN", SQL_MAX_DSN_LENGTH, false},
    {"Servername", 255, true}, {"Server", 255, true},
    {"Database", 255, true},   {"Username", 255, true},
    {"UID", 255, true},        {"Port", 9, true},
};

// A signed 16-bit count of UTF-16 units: what SQLDriverConnectW is given the length in.
constexpr size_t kMaxTextUnits = 32767;

[[noreturn]] void Refuse(const std::string& why) {
    Raise(kErrConnectFailed, kSource, "The connection string cannot be used: " + why + ".");
}

}  // namespace

void CheckConnectLimits(const std::vector<ConnectAttribute>& attrs, size_t wide_length,
                        bool postgres) {
    for (const auto& a : attrs) {
        if (EqualsNoCase(a.key, "DMEnvAttr")) {
            Refuse("the driver manager fails on a DMEnvAttr setting in a connection string");
        }
        for (const Limit& limit : kLimits) {
            if ((limit.postgres_only && !postgres) || !EqualsNoCase(a.key, limit.key)) continue;
            if (a.value.size() > limit.max_bytes) {
                Refuse("its " + std::string(limit.key) + " value is " +
                       std::to_string(a.value.size()) + " bytes long, and at most " +
                       std::to_string(limit.max_bytes) + " are taken");
            }
        }
    }
    if (wide_length > kMaxTextUnits) {
        Refuse("it is " + std::to_string(wide_length) + " characters long with its settings, and " +
               "the driver manager takes at most " + std::to_string(kMaxTextUnits));
    }
}

}  // namespace arp::odbc
