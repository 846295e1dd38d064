/*
 * Keeps one process-wide list of classes behind a mutex and makes objects from it by ProgID.
 * Registrations and lookups reach the list through Table(), which first runs the built-in
 * registration once; that registration writes through RawTable() instead. Lookups hand out copies
 * of entries, so what a caller holds stays valid when another thread changes the list.
 */
#include "platform/automation/factory.h"

#include <atomic>
#include <mutex>

#include "platform/automation/variant.h"

namespace arp {
namespace {

struct ClassTable {
    std::mutex mutex;
    std::vector<ClassEntry> entries;

    // Takes no lock: the caller must hold the mutex, which is not recursive, and drop the pointer
    // before releasing it, as a later push_back or erase can move the entries.
    ClassEntry* Find(std::string_view progid) {
        for (auto& e : entries)
            if (EqualsNoCase(e.progid, progid)) return &e;
        return nullptr;
    }
    // Replacing in place keeps one entry per ProgID whatever its letter case: putting "a.b" over
    // "A.B" leaves a single entry, now spelled "a.b".
    void Put(ClassEntry entry) {
        std::lock_guard lock(mutex);
        if (ClassEntry* e = Find(entry.progid))
            *e = std::move(entry);
        else
            entries.push_back(std::move(entry));
    }
};

ClassTable& RawTable() {
    static ClassTable table;
    return table;
}

// Per thread, so that only the thread running the registration skips the once-flag; others wait in
// call_once until it is done.
thread_local bool entering_builtins = false;

// Constant-initialised, so it is set whichever static initialiser runs first.
std::atomic<void (*)()> builtin_entry{nullptr};

ClassTable& Table() {
    // A built-in registration that calls back into the factory must not wait for itself.
    if (entering_builtins) return RawTable();
    static std::once_flag once;
    // While no function is named the once-flag stays unused, so one named later still runs on the
    // next call.
    if (void (*enter)() = builtin_entry.load()) {
        std::call_once(once, [enter] {
            entering_builtins = true;
            try {
                enter();
            } catch (...) {
                // An exception leaves the once-flag unset and the next call tries again, which it
                // would skip if this stayed true.
                entering_builtins = false;
                throw;
            }
            entering_builtins = false;
        });
    }
    return RawTable();
}

std::string_view StripBraces(std::string_view id) {
    if (id.size() >= 2 && id.front() == '{' && id.back() == '}') id = id.substr(1, id.size() - 2);
    return id;
}

}  // namespace

void detail::SetBuiltinClassesEntry(void (*enter)()) { builtin_entry.store(enter); }

void detail::RegisterBuiltinClass(std::string progid, std::string clsid, ObjectFactory factory) {
    RawTable().Put({std::move(progid), std::move(clsid), std::move(factory)});
}

void RegisterClass(std::string progid, std::string clsid, ObjectFactory factory) {
    Table().Put({std::move(progid), std::move(clsid), std::move(factory)});
}

bool UnregisterClass(std::string_view progid) {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
        if (EqualsNoCase(it->progid, progid)) {
            t.entries.erase(it);
            return true;
        }
    }
    return false;
}

std::optional<ClassEntry> FindClass(std::string_view progid) {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (ClassEntry* e = t.Find(progid)) return *e;
    return std::nullopt;
}

std::optional<ClassEntry> FindClassById(std::string_view clsid) {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    // Entries without a class id are passed over, or an empty clsid would match them.
    for (auto& e : t.entries)
        if (!e.clsid.empty() && EqualsNoCase(StripBraces(e.clsid), StripBraces(clsid))) return e;
    return std::nullopt;
}

std::vector<ClassEntry> RegisteredClasses() {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    return t.entries;
}

ObjectPtr CreateObject(std::string_view progid) {
    // The factory runs outside the lock: a constructor may itself create objects.
    std::optional<ClassEntry> entry = FindClass(progid);
    // Calling an empty std::function would throw std::bad_function_call instead of error 429.
    if (!entry || !entry->factory)
        Raise(kErrCannotCreate, std::string(progid),
              "ActiveX component can't create object: " + std::string(progid));
    ObjectPtr object = entry->factory();
    if (!object)
        Raise(kErrCannotCreate, std::string(progid),
              "ActiveX component can't create object: " + std::string(progid));
    return object;
}

// progid_ is declared before previous_, so the lookup sees the name already moved in.
ScopedClassOverride::ScopedClassOverride(std::string progid, ObjectFactory factory,
                                         std::string clsid)
    : progid_(std::move(progid)), previous_(FindClass(progid_)) {
    // Keeping the replaced class's id lets FindClassById reach the override too.
    if (clsid.empty() && previous_) clsid = previous_->clsid;
    RegisterClass(progid_, std::move(clsid), std::move(factory));
}

// Nested overrides of one ProgID must end in reverse order, since each puts back what it found.
ScopedClassOverride::~ScopedClassOverride() {
    if (previous_)
        Table().Put(std::move(*previous_));
    else
        UnregisterClass(progid_);
}

}  // namespace arp
