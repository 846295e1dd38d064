// The class factory: ProgID -> class id -> a function that makes a new object.
//
// Every object that the system creates by name goes through here: the three public classes of
// the component and every outside component (resource loader, period dates, security, ...), so a
// test can put a fake under any ProgID with ScopedClassOverride. ProgIDs compare without regard
// to case, as the platform's do.
//
// The built-in classes (the component's own and the stand-ins of outside components) are entered
// on first use of the factory, by the function that the component names while the program starts
// (SetBuiltinClassesEntry).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/error.h"
#include "platform/automation/object.h"

namespace arp {

using ObjectFactory = std::function<ObjectPtr()>;

struct ClassEntry {
    std::string progid;
    std::string clsid;
    ObjectFactory factory;
};

// Enters or replaces the class under `progid`.
void RegisterClass(std::string progid, std::string clsid, ObjectFactory factory);
// Removes the class; false when it was not registered.
bool UnregisterClass(std::string_view progid);

// The class under `progid`, or nullopt.
std::optional<ClassEntry> FindClass(std::string_view progid);
// The class whose class id is `clsid` (braces and letter case as written or not), or nullopt.
std::optional<ClassEntry> FindClassById(std::string_view clsid);
std::vector<ClassEntry> RegisteredClasses();

// A new object of the class; error 429 when the ProgID is unknown or the factory makes nothing.
ObjectPtr CreateObject(std::string_view progid);

// A new object of the class as interface T; error 429 when unknown, 13 when the object does not
// implement T.
template <class T>
std::shared_ptr<T> CreateObjectAs(std::string_view progid) {
    auto t = std::dynamic_pointer_cast<T>(CreateObject(progid));
    if (!t) Raise(kErrTypeMismatch, std::string(progid));
    return t;
}

// Puts `factory` under `progid` for the life of the scope, then restores what was there (or
// nothing). For tests: fakes of outside components, a component that cannot be created
// (pass a factory returning nullptr).
class ScopedClassOverride {
  public:
    ScopedClassOverride(std::string progid, ObjectFactory factory, std::string clsid = {});
    ~ScopedClassOverride();
    ScopedClassOverride(const ScopedClassOverride&) = delete;
    ScopedClassOverride& operator=(const ScopedClassOverride&) = delete;

  private:
    std::string progid_;
    std::optional<ClassEntry> previous_;
};

namespace detail {
// The function that enters the built-in classes, called once on the first use of the factory
// after it is named. Set by a static initialiser of the component.
void SetBuiltinClassesEntry(void (*enter)());
// Used by the built-in registration only: enters a class without first entering the built-ins.
void RegisterBuiltinClass(std::string progid, std::string clsid, ObjectFactory factory);
}  // namespace detail

}  // namespace arp
