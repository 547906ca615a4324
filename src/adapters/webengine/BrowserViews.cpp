#include "adapters/webengine/BrowserViews.h"

#include "adapters/webengine/WebEnginePages.h"
#include "browser/BrowserEvents.h"
#include "runtime/Waits.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace etb {

namespace {
// Chromium's code for a navigation that was abandoned: stopped, replaced by a newer one, or
// turned into a download. None of these is a failure of the page.
constexpr int kNetAborted = -3;

QWebEngineView* placeView(QWidget* host, QWebEnginePage* page) {
    auto* view = new QWebEngineView(host);
    view->setPage(page);
    if (host) {
        QLayout* layout = host->layout();
        if (!layout) {
            layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(view);
    }
    return view;
}

// No document viewer: a document the site answers inline (application/pdf without
// "attachment") would be shown in the view, and never reach the download event, instead of
// arriving as a download like every other document.
void actingSettings(QWebEnginePage* page) {
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // The site's own window.open, run from the clicks the tool makes in the page (no gesture
    // of a person): a new window (ActingPage::createWindow) rather than a blocked pop-up.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
}

// Runs a handler that is called inside Chromium's own task: it must answer at once, so an
// error is not shown here but from a queued call.
void answerNow(const BrowserEvents& events, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
        // The handler ended on purpose; its own message (if any) was shown.
    } catch (const std::exception& e) {
        // Raised again from the event loop, where the run's event boundary says it aloud.
        const std::string text = e.what();
        events.post([text] { throw std::runtime_error(text); });
    }
}
} // namespace

BrowserViews::BrowserViews(QWidget* webPage, QWidget* chromPage, QWidget* portalPage, QObject* parent)
    : QObject(parent) {
    webProfile_ = new QWebEngineProfile(this);
    chromProfile_ = new QWebEngineProfile(this);
    portalProfile_ = new QWebEngineProfile(this);

    webPage_ = new ReadingPage(webProfile_);
    chromPage_ = new ActingPage(chromProfile_);
    portalPage_ = new ActingPage(portalProfile_);
    actingSettings(chromPage_);
    actingSettings(portalPage_);

    webView_ = placeView(webPage, webPage_);
    chromView_ = placeView(chromPage, chromPage_);
    portalView_ = placeView(portalPage, portalPage_);
    webView_->setObjectName(QStringLiteral("WebBrowser"));
    chromView_->setObjectName(QStringLiteral("Chrom"));
    portalView_->setObjectName(QStringLiteral("chrInteraktifVergiDairesi"));

    webReading_ = std::make_unique<WebEngineReadingView>(webPage_);
    chromActing_ = std::make_unique<WebEngineActingView>(chromPage_);
    portalActing_ = std::make_unique<WebEngineActingView>(portalPage_);

    // A download of the reading view is never wanted (the tool fetches documents itself).
    connect(webProfile_, &QWebEngineProfile::downloadRequested, this, [](QWebEngineDownloadRequest* request) {
        request->cancel();
        request->deleteLater();
    });

    // Chrom starts on the empty page without loading about:blank: a load of about:blank still
    // under way when the login page is loaded makes Qt WebEngine report that load's end and
    // drop every event of the login page's load, its load error included.
}

BrowserViews::~BrowserViews() {
    webReading_.reset();
    for (QWebEngineView* view : {webView_.data(), chromView_.data(), portalView_.data()})
        delete view;
    for (QWebEnginePage* page : {static_cast<QWebEnginePage*>(webPage_.data()),
                                 static_cast<QWebEnginePage*>(chromPage_.data()),
                                 static_cast<QWebEnginePage*>(portalPage_.data())})
        delete page;
    for (QWebEngineProfile* profile : {webProfile_.data(), chromProfile_.data(), portalProfile_.data()})
        delete profile;
}

void BrowserViews::attach(BrowserEvents handlers) {
    auto e = std::make_shared<const BrowserEvents>(std::move(handlers));
    QObject* ctx = e->context;

    // ---- Chrom ----
    connect(chromPage_, &QWebEnginePage::loadStarted, ctx, [e] { e->guard(e->chromLoadStart); });
    connect(chromPage_, &QWebEnginePage::loadFinished, ctx, [e](bool) { e->guard(e->chromLoadEnd); });
    connect(chromPage_, &QWebEnginePage::loadingChanged, ctx, [e](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kNetAborted)
            return;
        const QString text = info.errorString();
        e->guard([e, text] { e->chromLoadError(text); });
    });
    // The bridge waits for the reading view by pumping events; it runs from the event loop
    // (a queued call), never inside the signal.
    connect(chromPage_, &QWebEnginePage::urlChanged, ctx,
            [e](const QUrl& url) { e->post([e, url] { e->chromAddressChange(url); }); });
    chromPage_->onDialog = [e](const QString& message) { answerNow(*e, [e, message] { e->chromDialog(message); }); };
    connect(chromProfile_, &QWebEngineProfile::downloadRequested, ctx, [e](QWebEngineDownloadRequest* request) {
        const QUrl url = request->url();
        const QString name = request->suggestedFileName();
        request->cancel();
        request->deleteLater();
        answerNow(*e, [e, url, name] { e->chromDownload(url, name); });
    });

    // ---- WebBrowser ----
    connect(webPage_, &QWebEnginePage::loadFinished, ctx, [e](bool) { e->guard(e->webLoadEnd); });
    // One script-error pause at a time: errors that come while one waits or runs add nothing.
    // (A pause started inside another would hold the running operation for as long as the
    // page keeps failing.)
    auto pausing = std::make_shared<bool>(false);
    webPage_->onScriptError = [e, pausing] {
        if (*pausing)
            return;
        *pausing = true;
        e->post([e, pausing] {
            struct Done {
                std::shared_ptr<bool> pausing;
                ~Done() { *pausing = false; }
            } done{pausing};
            e->webScriptError();
        });
    };

    // ---- every view: a renderer process that dies ----
    const std::pair<QWebEnginePage*, QString> pages[] = {{chromPage_, QStringLiteral("Chrom")},
                                                         {webPage_, QStringLiteral("WebBrowser")},
                                                         {portalPage_, QStringLiteral("chrInteraktifVergiDairesi")}};
    for (const auto& [page, name] : pages) {
        connect(page, &QWebEnginePage::renderProcessTerminated, ctx,
                [e, name = name](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                    if (status == QWebEnginePage::NormalTerminationStatus || !e->renderProcessEnded)
                        return;
                    const char* how = status == QWebEnginePage::CrashedTerminationStatus ? "crashed"
                                      : status == QWebEnginePage::KilledTerminationStatus ? "killed"
                                                                                            : "ended abnormally";
                    const QString text = QStringLiteral("%1, exit code %2").arg(QLatin1String(how)).arg(exitCode);
                    e->post([e, name, text] { e->renderProcessEnded(name, text); });
                });
    }

    // ---- chrInteraktifVergiDairesi ----
    connect(portalPage_, &QWebEnginePage::loadFinished, ctx, [e](bool) { e->guard(e->portalLoadEnd); });
    connect(portalPage_, &QWebEnginePage::urlChanged, ctx,
            [e](const QUrl& url) { e->post([e, url] { e->portalAddressChange(url); }); });
}

} // namespace etb
