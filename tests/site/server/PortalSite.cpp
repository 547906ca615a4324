/*
 * Serves the portal: the login page, the JSON login and logout calls, the token-gated home page,
 * the announcements and static files. handle first applies any scenario fault for the path, then
 * defers dispatch by the scenario's page delay; dispatch routes by exact path. Sessions live in
 * SiteState: login opens one and hands its token back in the home address, and logout marks it
 * ended so homePage redirects to "/".
 */
#include "PortalSite.h"

#include "PageTemplate.h"
#include "StaticFiles.h"

#include <QJsonDocument>

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Scenario keys of page delays and errors name portal addresses as "portal:/path".
QString scenarioKey(const QString& path) { return QStringLiteral("portal:") + path; }

}  // namespace

PortalSite::PortalSite(SiteState* state, QObject* parent) : QObject(parent), state_(state) {}

void PortalSite::handle(const Request& request, const ExchangePtr& exchange) {
    // Every portal answer but its scripts, styles and pictures comes late on a slow day, and
    // fails on a bad day (its pages may also stall).
    const QString key = scenarioKey(request.path);
    // Static files and the favicon get no fault kinds, so they are never failed.
    const bool draws = !request.path.startsWith(QStringLiteral("/static/")) && request.path != QStringLiteral("/favicon.ico");
    QStringList kinds;
    if (draws)
        kinds = QStringList{QStringLiteral("reset"), QStringLiteral("status")} +
                (request.isPost() ? QStringList{} : QStringList{QStringLiteral("stall")});
    PageError error;
    if (state_->answerFault(key, kinds, &error)) {
        if (error.kind == QStringLiteral("reset"))
            return exchange->reset();
        if (error.kind == QStringLiteral("status"))
            return exchange->sendHtml(QStringLiteral("<html><body><h1>%1</h1></body></html>").arg(error.status), error.status);
        exchange->stallHalfway();
        state_->hold(exchange);
    }
    // The delay key is "page:" plus the portal key, e.g. "page:portal:/portal/anasayfa"; the
    // default comes from pageDelayMs under the portal key, and 0 when none is set.
    const int ms = state_->delay(QStringLiteral("page:") + key, state_->scenario().pageDelayMs.value(key, 0), draws);
    // The lambda copies the request, because the caller's reference need not outlive this call.
    state_->later(ms, this, [this, request, exchange] { dispatch(request, exchange); });
}

void PortalSite::dispatch(const Request& request, const ExchangePtr& exchange) {
    // Static files are tried before the page paths.
    if (serveStaticFile(state_->siteDir(), request, exchange))
        return;
    const QString& path = request.path;
    if (path == QStringLiteral("/")) {
        PageTemplate page;
        QString error;
        if (!page.load(state_->siteDir(), QStringLiteral("portal-giris.html"), &error))
            return exchange->sendText(500, error);
        return exchange->sendHtml(page.render());
    }
    // Login and logout answer only POST; a GET of them ends in the 404 page.
    if (path == QStringLiteral("/portal/giris") && request.isPost())
        return login(request, exchange);
    if (path == QStringLiteral("/portal/anasayfa"))
        return homePage(request, exchange);
    if (path == QStringLiteral("/portal/cikis") && request.isPost())
        return logout(request, exchange);
    if (path == QStringLiteral("/duyurular"))
        return announcements(exchange);
    if (path == QStringLiteral("/favicon.ico"))
        return exchange->send(204, {}, {});
    exchange->sendHtml(QStringLiteral("<html><body><h1>404</h1><p>Sayfa bulunamadı.</p></body></html>"), 404);
}

void PortalSite::login(const Request& request, const ExchangePtr& exchange) {
    // A body that is not a JSON object gives empty values, which then fail unless the scenario's
    // own values are empty too.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonObject values{{QStringLiteral("kullaniciKodu"), body.value(QStringLiteral("kullaniciKodu")).toString()},
                             {QStringLiteral("sifre"), body.value(QStringLiteral("sifre")).toString()}};
    const Scenario& s = state_->scenario();
    if (values.value(QStringLiteral("kullaniciKodu")).toString() != s.kullaniciKodu ||
        values.value(QStringLiteral("sifre")).toString() != s.sifre) {
        const QString alert = QStringLiteral("Kullanıcı kodu veya şifre hatalı.");
        // The rejection answers 200 with ok false; the entered values and the alert text are
        // recorded.
        state_->record(QStringLiteral("portal-login-rejected"),
                       {{QStringLiteral("values"), values}, {QStringLiteral("alert"), alert}});
        return exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), alert}}));
    }
    PortalSession* session = state_->openPortalSession();
    state_->record(QStringLiteral("portal-login"),
                   {{QStringLiteral("values"), values}, {QStringLiteral("token"), session->token}});
    // The token travels in the home address's query, the only way homePage finds the session.
    exchange->sendJson(json({{QStringLiteral("ok"), true},
                             {QStringLiteral("adres"), QStringLiteral("/portal/anasayfa?token=") + session->token}}));
}

void PortalSite::homePage(const Request& request, const ExchangePtr& exchange) {
    PortalSession* session = state_->portalSession(request.param(QStringLiteral("token")));
    // An unknown or ended token sends the browser back to the login page.
    if (!session || session->ended)
        return exchange->redirect(QStringLiteral("/"));
    PageTemplate page;
    QString error;
    if (!page.load(state_->siteDir(), QStringLiteral("portal-anasayfa.html"), &error))
        return exchange->sendText(500, error);
    page.set(QStringLiteral("UNVAN"), state_->scenario().unvan)
        .set(QStringLiteral("KULLANICI"), state_->scenario().kullaniciKodu)
        .set(QStringLiteral("TOKEN"), session->token);
    exchange->sendHtml(page.render());
}

void PortalSite::logout(const Request& request, const ExchangePtr& exchange) {
    const QString token = request.param(QStringLiteral("token"));
    PortalSession* session = state_->portalSession(token);
    // alreadyEnded and known let the events tell a repeated logout or an unknown token from a
    // first logout; the answer is ok in every case.
    const bool alreadyEnded = session && session->ended;
    if (session)
        session->ended = true;
    state_->record(QStringLiteral("portal-logout"), {{QStringLiteral("token"), token},
                                                     {QStringLiteral("known"), session != nullptr},
                                                     {QStringLiteral("alreadyEnded"), alreadyEnded}});
    exchange->sendJson(json({{QStringLiteral("ok"), true}, {QStringLiteral("adres"), QStringLiteral("/")}}));
}

// Announcements need no session and show no scenario values.
void PortalSite::announcements(const ExchangePtr& exchange) {
    PageTemplate page;
    QString error;
    if (!page.load(state_->siteDir(), QStringLiteral("portal-duyurular.html"), &error))
        return exchange->sendText(500, error);
    exchange->sendHtml(page.render());
}
