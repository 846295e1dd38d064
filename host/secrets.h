// Hides the passwords of connection strings in what the host prints.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace arp::host {

// Replaces the value of every PWD or Password attribute (a "key=value" after the start, ";" or
// "{", braced values included) with "****". Other text is returned unchanged.
std::string MaskPasswords(std::string_view text);

// A string variant with its passwords masked; anything else unchanged.
Variant MaskedForOutput(const Variant& v);

}  // namespace arp::host
