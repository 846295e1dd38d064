// The base of every automation object: public classes, foundation collections, recordsets and
// the outside components. Objects are shared: a callee that writes into an object it was handed
// changes the caller's object.
#pragma once

#include <memory>
#include <string_view>

namespace arp {

class DispatchTable;

class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object() = default;
    // The class name as the type library or the component would report it.
    virtual std::string_view TypeName() const = 0;
    // The table through which the object can be called by name or dispatch id; objects that are
    // only called early-bound have none.
    virtual const DispatchTable* Dispatch() const { return nullptr; }
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace arp
