#include "Operations.h"

#include "ApplicationSite.h"

// Each operation: its handler's header here and its line in the list below.
#include "LevhaSite.h"
#include "PosSite.h"
#include "SgkSite.h"
#include "SozlesmeSite.h"
#include "TebligatSite.h"

void addSiteOperations(ApplicationSite& site, SiteState* state) {
    site.addOperation(std::make_unique<TebligatSite>(state));
    site.addOperation(std::make_unique<PosSite>(state));
    site.addOperation(std::make_unique<LevhaSite>(state));
    site.addOperation(std::make_unique<SozlesmeSite>(state));
    site.addOperation(std::make_unique<SgkSite>(state));
}
