#pragma once
#include <QUrl>

namespace etb {

class Session;

// The interactive tax office: its flags, as the tool names them, each changed by the step of
// the portal that owns that moment. The run keeps them as its own state (made on first use).
class PortalState {
public:
    bool gInteraktifVergiDairesi() const { return opens_; }                 // the run opens the portal, not the login page
    bool gInteraktifVergiDairesiYuklendi() const { return loaded_; }        // the portal's login page has loaded
    bool gInteraktifVergiDairesineGirisYapildi() const { return sent_; }   // the portal's login was sent (the close logs out)
    bool gInteraktifVergiDairesiSifreGir() const { return filled_; }        // the credentials were filled in

    // The portal's operation is the run's (its start-up step).
    void opensPortal() { opens_ = true; }
    // The portal view: its page is loading; its page has loaded.
    void pageLoading() { loaded_ = false; }
    void pageLoaded() { loaded_ = true; }
    // The login: sent (the close logs out), given up (its page never loaded), its credentials filled.
    void loginSent() { sent_ = true; }
    void loginGivenUp() { sent_ = false; }
    void credentialsFilled() { filled_ = true; }

private:
    bool opens_ = false;
    bool loaded_ = false;
    bool sent_ = false;
    bool filled_ = false;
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
