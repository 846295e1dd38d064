// Enters our stand-ins of the product's outside components into the class factory.
#pragma once

namespace arp::components {

// Resource loader, period dates, security information and data-access rights.
void RegisterCommonComponents();

}  // namespace arp::components
