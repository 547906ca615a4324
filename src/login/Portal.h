#pragma once
#include <QUrl>

namespace etb {

class Session;

// The interactive tax office: its flags, as the tool names them. The run keeps them as its
// own state (made on first use).
struct PortalState {
    bool gInteraktifVergiDairesi = false;               // the run opens the portal, not the login page
    bool gInteraktifVergiDairesiYuklendi = false;       // the portal's login page has loaded
    bool gInteraktifVergiDairesineGirisYapildi = false; // the portal's login was sent (the close logs out)
    bool gInteraktifVergiDairesiSifreGir = false;       // the credentials were filled in
};
PortalState& portalState(Session& session);

// The start of the portal, in two halves: the page shown and the portal loaded (the start-up
// step), then the credentials filled in and sent once the page has loaded.
void portalStartFirstHalf(Session& session);
void portalStartSecondHalf(Session& session);
// The portal view's events: its load end, and a logged-in address (mirrored into the reading
// view once the credentials were filled in).
void chrInteraktifVergiDairesiLoadEnd(Session& session);
void chrInteraktifVergiDairesiAddressChange(Session& session, const QUrl& url);
// The portal's logout link, clicked at the close.
void portalLogout(Session& session);

} // namespace etb
