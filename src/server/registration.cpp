#include <atomic>

#include "platform/components/file_system.h"
#include "platform/components/inventory_profile.h"
#include "platform/components/register_components.h"
#include "server/cls_check.h"
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"
#include "server/type_library.h"

namespace arp::server {
namespace {

std::atomic<long> live_objects{0};

// The factory enters the built-in classes on its first use; this names the function that does.
[[maybe_unused]] const bool kBuiltinsNamed =
    (detail::SetBuiltinClassesEntry(&RegisterServerClasses), true);

// A new object whose release is counted, so that the library can tell when it may be unloaded.
template <class T>
ObjectFactory CountedFactory() {
    return []() -> ObjectPtr {
        std::shared_ptr<T> object(new T, [](T* p) {
            delete p;
            --live_objects;
        });
        ++live_objects;
        return object;
    };
}

}  // namespace

const std::vector<ServerClass>& ServerClasses() {
    static const std::vector<ServerClass> classes = {
        {"clsInitBalCheck", clsInitBalCheck::kProgId, "{5AE7767E-EE4C-45E1-94E3-0E29A057E778}",
         &ClsInitBalCheckTable, CountedFactory<clsInitBalCheck>()},
        {"clsPublic", clsPublic::kProgId, "{A5A4CFB3-75C3-4EBD-9FFC-B20F2D1804AE}", &ClsPublicTable,
         CountedFactory<clsPublic>()},
        {"clsCheck", clsCheck::kProgId, "{2D020AAB-B8A1-4AAA-8B10-76744C4593EF}", &ClsCheckTable,
         CountedFactory<clsCheck>()},
    };
    return classes;
}

long LiveServerObjects() { return live_objects.load(); }

void RegisterServerClasses() {
    for (const ServerClass& c : ServerClasses())
        detail::RegisterBuiltinClass(std::string(c.progid), std::string(c.clsid), c.create);
    // Built-in stand-ins of outside components are entered here as well (one call per
    // component family, each defined with its component).
    components::RegisterInventoryProfile();
    RegisterFileSystemObject();
    components::RegisterCommonComponents();
}

}  // namespace arp::server
