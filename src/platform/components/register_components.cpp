/*
 * Ties ProgIDs to the concrete classes that answer them, each through a lambda that makes a new
 * object when it is called. The ProgID constants come from the component headers, and the
 * period-date, security and loader classes raise their errors under the same names. The inventory
 * settings component is not entered here but by its own RegisterInventoryProfile.
 */
#include "platform/components/register_components.h"

#include <memory>

#include "platform/automation/factory.h"
#include "platform/automation/shared_property.h"
#include "platform/components/check_ado_error.h"
#include "platform/components/data_access.h"
#include "platform/components/period_date.h"
#include "platform/components/res_loader.h"
#include "platform/components/security_info.h"

namespace arp::components {

void RegisterCommonComponents() {
    // The loader keeps its base name and language in the object, so what is set on one instance
    // does not reach another.
    detail::RegisterBuiltinClass(kResLoaderProgId, "{6F1B7C2E-3D4A-4B8E-9C51-2A7D0E4F6B13}",
                                 [] { return std::make_shared<CatalogueResLoader>(); });
    detail::RegisterBuiltinClass(kPeriodDateProgId, "{0C9E2B47-8A15-4F3D-B6E2-71D4A9C3E5F8}",
                                 [] { return std::make_shared<CalendarPeriodDate>(); });
    detail::RegisterBuiltinClass(kSecurityInfoProgId, "{93A6D1F0-5E27-4C8B-A4D9-0B3E6F72C1A5}",
                                 [] { return std::make_shared<PropsSecurityInfo>(); });
    detail::RegisterBuiltinClass(kDataAccessProgId, "{E47B3A90-1C6D-4F25-8E3B-5D9A2C7F0B64}",
                                 [] { return std::make_shared<TableDataAccess>(); });
    // The data source's capability cache and its ADO error text.
    RegisterSharedPropertyGroupManager();
    detail::RegisterBuiltinClass(kCheckADOErrorProgId, "{C2D84F17-6B3E-4A95-8D0C-E51A7B39F206}",
                                 [] { return std::make_shared<SqlStateCheckADOError>(); });
}

}  // namespace arp::components
