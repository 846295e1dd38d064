// Enters our stand-ins of the product's outside components into the class factory.
#pragma once

namespace arp::components {

// Resource loader, period dates, security information, data-access rights, the ADO error
// checker and the shared property groups.
void RegisterCommonComponents();

}  // namespace arp::components
