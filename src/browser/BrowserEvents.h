#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace etb {

// The handlers of the three views' events, as the run wires them. The views call each at the
// event itself; the ones that wait are queued through `post` by the views, and every call
// runs inside `guard` (an event boundary).
struct BrowserEvents {
    QObject* context = nullptr;   // the connections live as long as this object
    std::function<void(const std::function<void()>&)> guard;
    std::function<void(std::function<void()>)> post;

    // The acting view (Chrom).
    std::function<void()> chromLoadStart;
    std::function<void()> chromLoadEnd;
    std::function<void(const QString& errorText)> chromLoadError;
    std::function<void(const QUrl&)> chromAddressChange;   // queued: it waits
    // Called inside the browser's own callback: answer at once.
    std::function<void(const QString& message)> chromDialog;
    std::function<void(const QUrl& url, const QString& suggestedName)> chromDownload;

    // The reading view (WebBrowser).
    std::function<void()> webLoadEnd;
    std::function<void()> webScriptError;   // queued: it pauses

    // Any view: its page's renderer process ended abnormally (view: the view's name; how: the
    // termination status and exit code as text). Queued: it keeps evidence and shows a message.
    std::function<void(const QString& view, const QString& how)> renderProcessEnded;

    // The interactive tax office view.
    std::function<void()> portalLoadEnd;
    std::function<void(const QUrl&)> portalAddressChange;   // queued: it waits
};

} // namespace etb
