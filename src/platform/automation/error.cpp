/*
 * Gives error numbers their text, throws them as exceptions and parks one error per thread so that
 * it can be thrown again later. Raise builds an Error, whose constructor fills a missing
 * description from DefaultDescription. ErrState::Set copies the fields of a caught Error, and
 * RaiseAgain builds a fresh Error from them.
 */
#include "platform/automation/error.h"

namespace arp {

std::string DefaultDescription(int32_t number) {
    switch (number) {
        case kErrInvalidCall:
            return "Invalid procedure call or argument";
        case kErrOverflow:
            return "Overflow";
        case kErrSubscript:
            return "Subscript out of range";
        case kErrPathAccess:
            return "Path/File access error";
        case kErrDivisionByZero:
            return "Division by zero";
        case kErrTypeMismatch:
            return "Type mismatch";
        case kErrObjectNotSet:
            return "Object variable or With block variable not set";
        case kErrInvalidNull:
            return "Invalid use of Null";
        case kErrCannotCreate:
            return "ActiveX component can't create object";
        case kErrNoSuchMember:
            return "Object doesn't support this property or method";
        case kErrArgNotOptional:
            return "Argument not optional";
        case kErrWrongArgCount:
            return "Wrong number of arguments or invalid property assignment";
        case kErrDuplicateKey:
            return "This key is already associated with an element of this collection";
        case kErrAdoArguments:
            return "Arguments are of the wrong type, are out of acceptable range, or are in "
                   "conflict with one another.";
        case kErrAdoNotFound:
            return "Item cannot be found in the collection corresponding to the requested name or "
                   "ordinal.";
        case kErrAdoClosed:
            return "Operation is not allowed when the object is closed.";
        case kErrAdoBofEof:
            return "Either BOF or EOF is True, or the current record has been deleted. Requested "
                   "operation requires a current record.";
        default:
            // Numbers without a case, such as kErrPathNotFound (76), give an empty text, so an
            // Error raised with one and no description has an empty Description().
            return {};
    }
}

// The base is built before the members, so it must copy the text; only description_ may move it.
// Both get the same string: number 13 with an empty description gives "Type mismatch" in what()
// and in Description().
Error::Error(int32_t number, std::string source, std::string description, std::string help_file,
             int32_t help_context)
    : std::runtime_error(description.empty() ? DefaultDescription(number) : description),
      number_(number),
      source_(std::move(source)),
      description_(description.empty() ? DefaultDescription(number) : std::move(description)),
      help_file_(std::move(help_file)),
      help_context_(help_context) {}

void Raise(int32_t number, std::string source, std::string description) {
    throw Error(number, std::move(source), std::move(description));
}

void ErrState::Set(const Error& e) {
    number = e.Number();
    source = e.Source();
    description = e.Description();
    help_file = e.HelpFile();
    help_context = e.HelpContext();
}

// Throws copies and leaves the state as it was, so the error stays pending until Clear or another
// Set.
void ErrState::RaiseAgain() const {
    throw Error(number, source, description, help_file, help_context);
}

// The state is created on a thread's first call and dies with that thread, so the reference must
// not outlive it.
ErrState& Err() {
    thread_local ErrState state;
    return state;
}

}  // namespace arp
