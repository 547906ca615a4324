/*
 * Builds the browser-events table for one session. Each handler is a lambda that keeps only the
 * session's address and hands the event to the session's view events, login flow or portal, or to
 * a free function. The guard and post entries delegate to the session itself, so the views' calls
 * run inside its event boundary. The session must outlive the returned table.
 */
#include "app/SessionEvents.h"

#include "login/LoginFlow.h"
#include "login/Portal.h"
#include "login/ViewEvents.h"
#include "session/Session.h"
#include "operations/Documents.h"

namespace etb {

BrowserEvents sessionEvents(Session& session) {
    Session* s = &session;
    BrowserEvents e;
    // The session is the context object, so the views' connections last only as long as the
    // session does.
    e.context = s;
    e.guard = [s](const std::function<void()>& handler) { s->guard(handler); };
    e.post = [s](std::function<void()> handler) { s->post(std::move(handler)); };
    e.chromLoadStart = [s] { viewEvents(*s).ChromLoadStart(); };
    e.chromLoadEnd = [s] { viewEvents(*s).ChromLoadEnd(); };
    e.chromLoadError = [s](const QString& text) { viewEvents(*s).ChromLoadError(text); };
    e.chromAddressChange = [s](const QUrl& url) { viewEvents(*s).ChromAddressChange(url); };
    // The page's dialog goes to the login flow, which must answer inside the browser's own
    // callback.
    e.chromDialog = [s](const QString& message) { loginFlow(*s).ChromJsdialog(message); };
    e.chromDownload = [s](const QUrl& url, const QString& name) { ChromBeforeDownload(*s, url, name); };
    e.webLoadEnd = [s] { viewEvents(*s).WebBrowserDownloadComplete(); };
    e.webScriptError = [s] { viewEvents(*s).WebBrowserShowScriptError(); };
    e.renderProcessEnded = [s](const QString& view, const QString& how) { viewEvents(*s).browserProcessEnded(view, how); };
    e.portalLoadEnd = [s] { chrInteraktifVergiDairesiLoadEnd(*s); };
    e.portalAddressChange = [s](const QUrl& url) { chrInteraktifVergiDairesiAddressChange(*s, url); };
    return e;
}

} // namespace etb
