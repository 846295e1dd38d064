// "MtxSpm.SharedPropertyGroupManager.1": the transaction service's shared property groups.
//
// A group is a named set of variant properties that every object and thread of the process
// shares; its properties are reached by name or by an integer position (two separate sets). A
// group made with release mode "process" lives until the process ends; one made with release
// mode "standard" goes when the last reference to it is released. Under lock mode "set/get"
// every single read and write of a property is serialised with the group's other reads and
// writes; a sequence of them is not, so two callers may both find a property unset and both
// write it. Whoever fills a group in several writes marks it complete in a last write of its
// own (the data source writes "Connected").
//
// Every manager object answers the same process-wide groups. Group and property names compare
// without regard to case, like the platform's other names.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace arp {

inline constexpr const char* kSharedPropertyGroupManagerProgId =
    "MtxSpm.SharedPropertyGroupManager.1";

enum SharedPropertyLockMode : int32_t {
    LockSetGet = 0,  // each read and write on its own
    LockMethod = 1,  // the whole group for the caller's method (not offered by this stand-in)
};
enum SharedPropertyReleaseMode : int32_t {
    Standard = 0,  // the group goes with its last reference
    Process = 1,   // the group lasts as long as the process
};

namespace detail {
struct SharedGroupState;
}  // namespace detail

class SharedProperty : public Object {
  public:
    // The group's lock, which the property shares with its group's other properties.
    explicit SharedProperty(std::shared_ptr<std::mutex> group_lock);
    std::string_view TypeName() const override { return "SharedProperty"; }

    // Empty until the first write.
    Variant Value() const;
    void SetValue(Variant value);

  private:
    std::shared_ptr<std::mutex> group_lock_;
    Variant value_;
};

using SharedPropertyPtr = std::shared_ptr<SharedProperty>;

class SharedPropertyGroup : public Object {
  public:
    explicit SharedPropertyGroup(std::shared_ptr<detail::SharedGroupState> state);
    std::string_view TypeName() const override { return "SharedPropertyGroup"; }

    // The property under the name, made (Empty) when there was none; exists tells which.
    SharedPropertyPtr CreateProperty(std::string_view name, bool& exists);
    SharedPropertyPtr CreatePropertyByPosition(int32_t position, bool& exists);
    // An existing property; error 5 when there is none.
    SharedPropertyPtr Property(std::string_view name) const;
    SharedPropertyPtr PropertyByPosition(int32_t position) const;

  private:
    std::shared_ptr<detail::SharedGroupState> state_;
};

using SharedPropertyGroupPtr = std::shared_ptr<SharedPropertyGroup>;

class SharedPropertyGroupManager : public Object {
  public:
    std::string_view TypeName() const override { return "SharedPropertyGroupManager"; }

    // The group under the name, made with the modes asked for when there was none. When it
    // existed, exists is True and the two modes are set to those it was made with. Error 5 for
    // an empty name, a mode outside the two sets, or lock mode LockMethod.
    SharedPropertyGroupPtr CreatePropertyGroup(std::string_view name, int32_t& lock_mode,
                                               int32_t& release_mode, bool& exists);
    // An existing group; error 5 when there is none.
    SharedPropertyGroupPtr Group(std::string_view name) const;
};

using SharedPropertyGroupManagerPtr = std::shared_ptr<SharedPropertyGroupManager>;

// Enters the manager into the class factory under its ProgID.
void RegisterSharedPropertyGroupManager();

}  // namespace arp
