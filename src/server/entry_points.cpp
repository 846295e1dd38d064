/*
 * Registers the library's classes, removes them again, and hands out class entries on request.
 * Registration and removal both walk ServerClasses() and build the same key paths, so a key added
 * to one needs its counterpart in the other. The exported functions turn C++ exceptions from
 * registry work into result codes.
 */
#include "server/entry_points.h"

#include <filesystem>

#include "platform/automation/module_file.h"
#include "platform/automation/registry_file.h"
#include "server/type_library.h"

namespace arp::server {
namespace {

const std::string kRoot = "HKEY_CLASSES_ROOT\\";

std::string TypeLibKey() { return kRoot + "TypeLib\\" + std::string(kTypeLibraryId); }

// Links each class both ways: the program id leads to the class id, and the class id back to the
// program id, the server file and the type library.
void WriteClasses(RegistryData& reg, const std::string& file) {
    const std::string libid(kTypeLibraryId);
    reg.SetValue(TypeLibKey() + "\\1.0", "", std::string(kTypeLibraryName));
    reg.SetValue(TypeLibKey() + "\\1.0\\0\\linux", "", file);
    for (const ServerClass& c : ServerClasses()) {
        const std::string progid(c.progid), clsid(c.clsid);
        const DispatchTable& t = c.table();
        reg.SetValue(kRoot + progid, "", std::string(c.name));
        reg.SetValue(kRoot + progid + "\\CLSID", "", clsid);
        const std::string ck = kRoot + "CLSID\\" + clsid;
        reg.SetValue(ck, "", progid);
        reg.SetValue(ck + "\\InprocServer32", "", file);
        reg.SetValue(ck + "\\InprocServer32", "ThreadingModel", "Apartment");
        reg.SetValue(ck + "\\ProgID", "", progid);
        reg.SetValue(ck + "\\TypeLib", "", libid);
        // A table without an interface id gets no Interface key.
        if (!t.InterfaceId().empty()) {
            const std::string ik = kRoot + "Interface\\" + t.InterfaceId();
            reg.SetValue(ik, "", t.InterfaceName());
            reg.SetValue(ik + "\\TypeLib", "", libid);
        }
    }
}

void RemoveClasses(RegistryData& reg) {
    // Deletes from the library id downwards, which takes the 1.0 branch and its linux entry along.
    reg.DeleteTree(TypeLibKey());
    for (const ServerClass& c : ServerClasses()) {
        reg.DeleteTree(kRoot + std::string(c.progid));
        reg.DeleteTree(kRoot + "CLSID\\" + std::string(c.clsid));
        // With an empty id the path would end at "Interface\" and no longer name a single
        // interface.
        if (!c.table().InterfaceId().empty())
            reg.DeleteTree(kRoot + "Interface\\" + c.table().InterfaceId());
    }
}

bool EqualIds(std::string_view a, std::string_view b) {
    auto strip = [](std::string_view s) {
        // Strips one outer pair of braces, so "{AB}" and "ab" compare equal; the size test also
        // keeps front() and back() off an empty text.
        if (s.size() >= 2 && s.front() == '{' && s.back() == '}') s = s.substr(1, s.size() - 2);
        return s;
    };
    return EqualsNoCase(strip(a), strip(b));
}

}  // namespace

std::string ComponentFilePath() {
    const std::string own = ModuleFilePath();
    const std::filesystem::path exe = ProgramFilePath();
    std::error_code ec;
    // Linked into an executable (a test), the component's file is the shared object beside it
    // when there is one.
    if (!exe.empty() && (own.empty() || std::filesystem::equivalent(own, exe, ec))) {
        // A test program thus registers the library rather than itself, falling back to its own
        // path when no such file exists.
        auto so = exe.parent_path() / "libnuvArpAmountCheck.so";
        if (std::filesystem::exists(so, ec)) return so.string();
        return exe.string();
    }
    return own;
}

}  // namespace arp::server

using namespace arp;
using namespace arp::server;

int32_t DllRegisterServer() {
    try {
        // Found before the update starts, so the callback only writes keys.
        const std::string file = ComponentFilePath();
        arp::UpdateRegistry([&](arp::RegistryData& reg) { WriteClasses(reg, file); });
        return kOk;
    } catch (const arp::Error& e) {
        arp::Err().Set(e);  // the reason, for a caller that wants more than the code
        return kErrSelfRegClass;
    } catch (...) {
        return kErrSelfRegClass;
    }
}

int32_t DllUnregisterServer() {
    try {
        arp::UpdateRegistry([](arp::RegistryData& reg) { RemoveClasses(reg); });
        return kOk;
    } catch (const arp::Error& e) {
        arp::Err().Set(e);
        return kErrSelfRegClass;
    } catch (...) {
        return kErrSelfRegClass;
    }
}

int32_t DllGetClassObject(const char* clsid, const char* iid, void** ppv) {
    if (!ppv) return kErrPointer;
    *ppv = nullptr;
    // Checked after *ppv is cleared, so every failure past the first test leaves the caller a null
    // pointer; EqualIds could not take a null text.
    if (!clsid) return kErrClassNotAvailable;
    for (const ServerClass& c : ServerClasses()) {
        if (!EqualIds(c.clsid, clsid)) continue;
        // A null iid skips the interface test; either accepted interface yields the same entry
        // pointer.
        if (iid && !EqualIds(iid, kIidClassFactory) && !EqualIds(iid, kIidUnknown))
            return kErrNoInterface;
        *ppv = const_cast<ServerClass*>(&c);
        return kOk;
    }
    return kErrClassNotAvailable;
}

int32_t DllCanUnloadNow() { return LiveServerObjects() == 0 ? kOk : kFalse; }
