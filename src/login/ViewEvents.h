#pragma once
#include "session/Session.h"

#include <QString>
#include <QUrl>

namespace etb {

// The browser views' events as the run takes them: the acting view's load and its errors, the
// token bridge that sends the reading view after every logged-in address of the acting view,
// the reading view's own events, and a view whose renderer process died. The run keeps it as
// its own state (made on first use).
class ViewEvents {
public:
    explicit ViewEvents(Session& session);

    // A page has loaded since the login last forgot it (gSayfaYuklendi).
    bool gSayfaYuklendi() const { return gSayfaYuklendi_; }
    // The acting view's load errors so far, and the browser's text of the last one: a load
    // error is known where it happens, as a value, not by reading the log.
    int loadErrors() const { return loadErrors_; }
    const QString& lastLoadError() const { return lastLoadError_; }
    // A logged-in (token) address came up in the acting view during this run: the site holds
    // a session of ours, even when the login that asked for it had given up waiting.
    bool tokenAddressSeen() const { return tokenAddressSeen_; }
    // The acting view is loading a page (between its load start and its load end).
    bool chromLoading() const { return chromLoading_; }

    // A page load seen before now is no answer to what comes next.
    void forgetPageLoad() { gSayfaYuklendi_ = false; }

    void ChromLoadStart();
    void ChromLoadEnd();
    void ChromLoadError(const QString& errorText);
    void ChromAddressChange(const QUrl& url);
    void WebBrowserDownloadComplete();
    void WebBrowserShowScriptError();
    // The run ends as a failure said aloud: the log line, the evidence, the message, the close
    // (which hands back). view: the view's name; how: the status and exit code.
    void browserProcessEnded(const QString& view, const QString& how);

    // Sends the reading view to an address and waits until it is complete; past the limit:
    // the log line, the message, the close, gGirisBasarili cleared and the silent abort.
    void mirrorIntoReadingView(const QUrl& url);
    // Lets the address changes the views have already queued reach the token bridge (which
    // runs to its end meanwhile), so that a load end handled first does not hide a login.
    void awaitQueuedAddressChanges();
    // Pumps until the acting view's load under way has ended (or an error came, or the wait
    // limit passed).
    void awaitActingViewLoad();

private:
    bool gSayfaYuklendi_ = false;
    int loadErrors_ = 0;
    QString lastLoadError_;
    bool tokenAddressSeen_ = false;
    bool chromLoading_ = false;

    Session& session_;
    Services& s;
    SiteDriver& driver;
};

ViewEvents& viewEvents(Session& session);

} // namespace etb
