// Hides the passwords of connection strings in what the host prints.
#pragma once

#include <string>
#include <string_view>

namespace arp::host {

// Replaces the value of every PWD or Password attribute with "****": the key in any letter case
// where it does not continue a longer word (so also after a blank, a quote or a dash, as a
// message echoes it), blanks, "=", then the value as the driver would read it. Outside any
// braces that is a connection string's value: up to ";", or a braced value in which "}}" stands
// for "}". Inside braces, as in a properties string's ConnectString={...}, the enclosing value
// ends at the first "}", and so does the password, unless text goes on right after that "}"
// (a bare connection string echoed inside braces, or a message echoing JSON). Other text is
// returned unchanged.
std::string MaskPasswords(std::string_view text);

// Whether MaskPasswords would change the text; cheap for a text without "=".
bool ShowsPassword(std::string_view text);

}  // namespace arp::host
