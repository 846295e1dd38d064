/*
 * Holds the process's shared property groups in one table and hands out light objects that refer
 * to them. A manager has no state of its own: it finds or makes a group's state in the table and
 * wraps it in a new SharedPropertyGroup. Two levels of locking apply: the table's mutex covers
 * finding and making groups, and each group's own mutex covers its two property maps and the
 * values in them. The methods here never hold both at once.
 */
#include "platform/automation/shared_property.h"

#include <map>
#include <utility>

#include "platform/automation/error.h"
#include "platform/automation/factory.h"

namespace arp {

namespace detail {

// Shared by the SharedPropertyGroup objects made for one name. The properties receive a copy of
// the lock pointer, so a property kept after its group has gone still has a valid mutex.
struct SharedGroupState {
    int32_t lock_mode = LockSetGet;
    int32_t release_mode = Process;
    // Serialises every read and write of the group's properties and of the two maps.
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::map<std::string, SharedPropertyPtr> by_name;  // keyed by the lower-cased name
    std::map<int32_t, SharedPropertyPtr> by_position;
};

}  // namespace detail

namespace {

constexpr const char* kSource = "SharedPropertyGroupManager";

// The groups of the process. A process group is held here for good; a standard one only
// weakly, so that it goes with the last group object handed out.
struct GroupTable {
    // `seen` is set for both kinds of group and is what Find looks at; `held` stays null for a
    // standard group, so the table does not keep that one alive.
    struct Entry {
        std::shared_ptr<detail::SharedGroupState> held;
        std::weak_ptr<detail::SharedGroupState> seen;
    };
    std::mutex mutex;
    std::map<std::string, Entry> groups;  // keyed by the lower-cased name

    // The live group under the key; a standard group that went is forgotten. Call under mutex.
    std::shared_ptr<detail::SharedGroupState> Find(const std::string& key) {
        auto it = groups.find(key);
        if (it == groups.end()) return nullptr;
        // Locking the weak pointer tests and takes the reference in one step, so the state cannot
        // vanish between the check and its use.
        if (auto state = it->second.seen.lock()) return state;
        groups.erase(it);
        return nullptr;
    }
};

GroupTable& Groups() {
    // Built on the first call; the language makes that initialisation safe when several threads
    // arrive together.
    static GroupTable table;
    return table;
}

template <class Key>
SharedPropertyPtr FindOrMake(std::map<Key, SharedPropertyPtr>& properties, const Key& key,
                             const std::shared_ptr<std::mutex>& lock, bool& exists) {
    // One lookup both finds and reserves the slot, and the property is built only for a new slot.
    // The caller must hold the group's lock, since the map may change here.
    auto [it, made] = properties.try_emplace(key, nullptr);
    if (made) it->second = std::make_shared<SharedProperty>(lock);
    exists = !made;
    return it->second;
}

}  // namespace

SharedProperty::SharedProperty(std::shared_ptr<std::mutex> group_lock)
    : group_lock_(std::move(group_lock)) {}

Variant SharedProperty::Value() const {
    // The copy for the caller is finished before the guard lets go, so a concurrent write cannot
    // be seen half done.
    std::lock_guard guard(*group_lock_);
    return value_;
}

void SharedProperty::SetValue(Variant value) {
    // The old value is released outside the lock: it may be the last reference to an object.
    Variant old;
    {
        std::lock_guard guard(*group_lock_);
        // Destroying an object may run code that uses a property of this same group, and locking
        // this mutex twice on one thread would hang. The swap therefore only moves the old value
        // out.
        old = std::exchange(value_, std::move(value));
    }
}

SharedPropertyGroup::SharedPropertyGroup(std::shared_ptr<detail::SharedGroupState> state)
    : state_(std::move(state)) {}

SharedPropertyPtr SharedPropertyGroup::CreateProperty(std::string_view name, bool& exists) {
    if (name.empty()) Raise(kErrInvalidCall, kSource, "A shared property needs a name.");
    std::lock_guard guard(*state_->lock);
    // The key is folded to lower case, so "Rate" and "RATE" reach one property; the second call
    // answers it with exists set to true.
    return FindOrMake(state_->by_name, ToLowerAscii(name), state_->lock, exists);
}

SharedPropertyPtr SharedPropertyGroup::CreatePropertyByPosition(int32_t position, bool& exists) {
    std::lock_guard guard(*state_->lock);
    return FindOrMake(state_->by_position, position, state_->lock, exists);
}

SharedPropertyPtr SharedPropertyGroup::Property(std::string_view name) const {
    std::lock_guard guard(*state_->lock);
    auto it = state_->by_name.find(ToLowerAscii(name));
    if (it == state_->by_name.end())
        Raise(kErrInvalidCall, kSource, "No shared property \"" + std::string(name) + "\".");
    return it->second;
}

SharedPropertyPtr SharedPropertyGroup::PropertyByPosition(int32_t position) const {
    std::lock_guard guard(*state_->lock);
    auto it = state_->by_position.find(position);
    if (it == state_->by_position.end())
        Raise(kErrInvalidCall, kSource,
              "No shared property at position " + std::to_string(position) + ".");
    return it->second;
}

SharedPropertyGroupPtr SharedPropertyGroupManager::CreatePropertyGroup(std::string_view name,
                                                                       int32_t& lock_mode,
                                                                       int32_t& release_mode,
                                                                       bool& exists) {
    if (name.empty()) Raise(kErrInvalidCall, kSource, "A shared property group needs a name.");
    // The modes are checked before the lookup, so an invalid mode raises even when the group
    // already exists and its own modes would have been used.
    if (lock_mode == LockMethod)
        Raise(kErrInvalidCall, kSource, "Lock mode 1 (method) is not offered; use 0 (set/get).");
    if (lock_mode != LockSetGet)
        Raise(kErrInvalidCall, kSource, "Unknown lock mode " + std::to_string(lock_mode) + ".");
    if (release_mode != Standard && release_mode != Process)
        Raise(kErrInvalidCall, kSource,
              "Unknown release mode " + std::to_string(release_mode) + ".");

    GroupTable& table = Groups();
    std::string key = ToLowerAscii(name);
    // Held from the lookup to the insertion, so two threads asking for the same new name get one
    // state and only one of them sees exists as false.
    std::lock_guard guard(table.mutex);
    auto state = table.Find(key);
    exists = state != nullptr;
    if (state) {
        lock_mode = state->lock_mode;
        release_mode = state->release_mode;
    } else {
        state = std::make_shared<detail::SharedGroupState>();
        state->lock_mode = lock_mode;
        state->release_mode = release_mode;
        // For a standard group the table stores only the weak pointer. The local `state` keeps it
        // alive until the group object returned below takes it over.
        table.groups[key] = {release_mode == Process ? state : nullptr, state};
    }
    return std::make_shared<SharedPropertyGroup>(std::move(state));
}

SharedPropertyGroupPtr SharedPropertyGroupManager::Group(std::string_view name) const {
    GroupTable& table = Groups();
    std::lock_guard guard(table.mutex);
    auto state = table.Find(ToLowerAscii(name));
    if (!state)
        Raise(kErrInvalidCall, kSource, "No shared property group \"" + std::string(name) + "\".");
    return std::make_shared<SharedPropertyGroup>(std::move(state));
}

void RegisterSharedPropertyGroupManager() {
    detail::RegisterBuiltinClass(kSharedPropertyGroupManagerProgId,
                                 "{3B8E51C4-9A27-4D60-B1F3-7C25E0A94D86}",
                                 [] { return std::make_shared<SharedPropertyGroupManager>(); });
}

}  // namespace arp
