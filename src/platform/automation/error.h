// Numbered automation errors and the per-thread error state.
//
// An error is raised as an exception carrying the automation error number, source and
// description. A few procedures must keep a caller's pending error across their own work;
// they use the per-thread ErrState the way the platform's Err object is used.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace arp {

// Every error number this system raises, answers or relies on, in one place: those of the
// automation runtime, of its file system object, of ADO, of the data provider and of the
// component's entry points.
enum ErrNo : int32_t {
    kErrInvalidCall = 5,        // invalid procedure call or argument
    kErrOverflow = 6,           // overflow
    kErrSubscript = 9,          // subscript out of range
    kErrDivisionByZero = 11,    // division by zero
    kErrTypeMismatch = 13,      // type mismatch
    kErrOutOfStackSpace = 28,   // out of stack space (a statement nested too deeply)
    kErrDeviceIo = 57,          // device I/O error
    kErrFileExists = 58,        // file already exists
    kErrPermissionDenied = 70,  // permission denied
    kErrPathAccess = 75,        // path/file access error
    kErrPathNotFound = 76,      // path not found
    kErrObjectNotSet = 91,      // object variable not set
    kErrInvalidNull = 94,       // invalid use of Null
    kErrNoSuchMember = 438,     // object doesn't support this property or method
    kErrArgNotOptional = 449,   // argument not optional
    kErrWrongArgCount = 450,    // wrong number of arguments
    kErrDuplicateKey = 457,     // key already associated with an element
    kErrCannotCreate = 429,     // component can't create object
    // ADO: arguments of the wrong type, out of range, or in conflict; the translator raises it
    // for T-SQL it does not know, which no database is then sent.
    kErrAdoArguments = 3001,
    kErrAdoBofEof = 3021,              // ADO: either BOF or EOF is True
    kErrAdoNotAllowed = 3219,          // ADO: operation is not allowed in this context
    kErrAdoNotFound = 3265,            // ADO: item cannot be found in the collection
    kErrAdoDuplicateName = 3367,       // ADO: an object with that name is already in the collection
    kErrAdoClosed = 3704,              // ADO: operation not allowed when the object is closed
    kErrAdoConnectionUnusable = 3709,  // ADO: the connection cannot be used (closed or invalid)
    kErrAdoProvider = -2147217900,     // provider error: the server refused the statement
    kErrTimeout = -2147217871,         // provider error: the command ran past its time-out
    kErrConnectFailed = -2147467259,   // E_FAIL: the connection could not be opened
    // Failure results of the component's entry points.
    kErrNoInterface = -2147467262,        // 0x80004002: the interface is not offered
    kErrPointer = -2147467261,            // 0x80004003: no place for the answer
    kErrClassNotAvailable = -2147221231,  // 0x80040111: the library has no such class
    kErrSelfRegClass = -2147220991,       // 0x80040201: (un)registering the classes failed
};

// The platform's standard text for an error number ("" when it has none).
std::string DefaultDescription(int32_t number);

class Error : public std::runtime_error {
  public:
    Error(int32_t number, std::string source, std::string description, std::string help_file = {},
          int32_t help_context = 0);

    int32_t Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }
    const std::string& HelpFile() const { return help_file_; }
    int32_t HelpContext() const { return help_context_; }

  private:
    int32_t number_;
    std::string source_;
    std::string description_;
    std::string help_file_;
    int32_t help_context_;
};

// Raises error `number`; an empty description takes the platform's standard text.
[[noreturn]] void Raise(int32_t number, std::string source = {}, std::string description = {});

// The per-thread pending error, as the platform's Err object keeps it.
struct ErrState {
    int32_t number = 0;
    std::string source;
    std::string description;
    std::string help_file;
    int32_t help_context = 0;

    void Clear() { *this = ErrState{}; }
    void Set(const Error& e);
    bool Pending() const { return number != 0; }
    [[noreturn]] void RaiseAgain() const;
};

ErrState& Err();

}  // namespace arp
