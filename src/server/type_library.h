// The type library nuvArpAmountCheck: the three public classes with their class ids, ProgIDs
// and dispatch tables. Registration, the entry points and the host all read it from here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"

namespace arp::server {

inline constexpr std::string_view kTypeLibraryName = "nuvArpAmountCheck";
inline constexpr std::string_view kTypeLibraryId = "{BC15B841-D550-42AD-AD5E-BBBF944FFD00}";

struct ServerClass {
    std::string_view name;    // "clsPublic"
    std::string_view progid;  // "nuvArpAmountCheck.clsPublic"
    std::string_view clsid;   // "{A5A4CFB3-...}"
    const DispatchTable& (*table)();
    ObjectFactory create;  // a new object, counted while it lives
};

// The public classes in the order of the library.
const std::vector<ServerClass>& ServerClasses();

const DispatchTable& ClsInitBalCheckTable();
const DispatchTable& ClsPublicTable();
const DispatchTable& ClsCheckTable();

// Objects of the public classes alive now (DllCanUnloadNow answers from it).
long LiveServerObjects();

// Enters the public classes and the built-in stand-ins of outside components into the factory.
// The factory calls it once, on first use (registration.cpp names it to the factory).
void RegisterServerClasses();

}  // namespace arp::server
