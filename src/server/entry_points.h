// The four entry points of the component, exported unmangled from libnuvArpAmountCheck.so.
//
// Answers are result codes in the platform's form: 0 success, negative (high bit set) failure
// (numbered in platform/automation/error.h); a failed (un)registration leaves its reason in the
// thread's error state (arp::Err()).
//   DllRegisterServer     writes the classes, interfaces and type library into the registry file.
//   DllUnregisterServer   removes what DllRegisterServer wrote.
//   DllGetClassObject     for a class id (text, braces optional) and the class-factory or base
//                         interface id (or null), stores in *ppv a pointer to the class's
//                         arp::server::ServerClass entry (owned by the library; its `create` makes
//                         objects).
//   DllCanUnloadNow       0 when no object of the library is alive, 1 otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/error.h"

namespace arp::server {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kFalse = 1;

inline constexpr const char* kIidUnknown = "{00000000-0000-0000-C000-000000000046}";
inline constexpr const char* kIidClassFactory = "{00000001-0000-0000-C000-000000000046}";

// The file registered as the classes' in-process server.
std::string ComponentFilePath();

}  // namespace arp::server

extern "C" {
__attribute__((visibility("default"))) int32_t DllRegisterServer();
__attribute__((visibility("default"))) int32_t DllUnregisterServer();
__attribute__((visibility("default"))) int32_t DllGetClassObject(const char* clsid, const char* iid,
                                                                 void** ppv);
__attribute__((visibility("default"))) int32_t DllCanUnloadNow();
}
