// Where the component's own code lies, as the dynamic loader knows it: the shared object when the
// component is one, the program itself when it is linked into one (the tests). The files the
// component ships are found from here, never from where it was built.
#pragma once

#include <string>

namespace arp {

// The absolute, resolved path of that file; "" when the loader or the process cannot tell.
std::string ModuleFilePath();

// The program the process runs (/proc/self/exe); "" when the process cannot tell.
std::string ProgramFilePath();

// The folder of the component's file, without a trailing "/"; "" when it cannot be told.
std::string ModuleFolder();

}  // namespace arp
