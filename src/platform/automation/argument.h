// Object arguments that a member cannot do without.
//
// The dispatch layer hands Nothing and Empty on as a null pointer, since several members take
// an absent object as a state of their own (no switches, no destination rows). A member that
// needs the object reads it through RequiredArgument, which raises error 91 naming the
// parameter, as using an unset object variable does; a member with an error handler then
// answers its failure result as for any other error, and one without passes the error on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/automation/error.h"

namespace arp {

template <class T>
T& RequiredArgument(const std::shared_ptr<T>& argument, std::string_view source,
                    std::string_view name) {
    if (!argument)
        Raise(kErrObjectNotSet, std::string(source),
              DefaultDescription(kErrObjectNotSet) + " (" + std::string(name) + ")");
    return *argument;
}

}  // namespace arp
