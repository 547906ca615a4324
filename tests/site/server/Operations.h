#pragma once
// The operations of the training site, each kept in its own folder under tests/operations/.
class ApplicationSite;
class SiteState;

// Hands every operation's handler to the site, in the order the application page loads their
// scripts. Before the scenario is loaded.
void addSiteOperations(ApplicationSite& site, SiteState* state);
