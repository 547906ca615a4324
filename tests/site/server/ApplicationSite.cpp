/*
 * Serves a test copy of a web application: a login page with an optional captcha, an application
 * shell, a document store, a public query page and small JSON calls, with delays and faults drawn
 * from the shared SiteState scenario. The constructor fills a route table. handle() first draws an
 * answer fault, then waits a delay and calls dispatch(). dispatch() tries operation files, static
 * files, the routes and then the added operations, and checks the session token for application
 * calls. Operations are added through addOperation(), which stops the process when their path
 * prefixes or element id ranges clash with each other or with the site's own routes.
 */
#include "ApplicationSite.h"

#include "CaptchaImage.h"
#include "PageTemplate.h"
#include "StaticFiles.h"

#include <QJsonDocument>
#include <QLocale>
#include <QUrlQuery>

namespace {

// The login page; it is also the base of the fragment form of the address answered after a
// successful login.
const QString kLoginPath = QStringLiteral("/");
// The application shell; a login answer points here with "?token=", and applicationPage sends
// unknown or ended sessions away from it.
const QString kAppPath = QStringLiteral("/uygulama/anasayfa");
// Left out of slow-day lateness and of fault draws, so that the page's own delay asks are not
// themselves late or broken.
const QString kDelayPath = QStringLiteral("/api/delay");
const QString kFaultPath = QStringLiteral("/api/fault");
// Sent with status 401 by dispatch when an application call names no session or an ended one.
const QString kSessionEnded = QStringLiteral("Oturumunuz sonlanmıştır. Lütfen yeniden giriş yapınız.");

// Compact JSON, used for every JSON answer and for the CONFIG block of the application page.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Local time as zero-padded day.month.year hours:minutes:seconds, shown on the application page as
// the login time.
QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

// Field values as received, for the events.
QJsonObject received(const QJsonObject& body, const QStringList& keys) {
    // Every key is present in the result; a missing or non-string value becomes an empty string
    // through toString(), so a rejected and an accepted login record the same keys.
    QJsonObject out;
    for (const QString& k : keys)
        out.insert(k, body.value(k).toString());
    return out;
}

// The answers a slow day makes late: pages, captcha frames, the application's calls and the
// documents. Scripts, styles, pictures, the login call (its own point) and the page's own
// delay asks are not.
bool answersLateOnASlowDay(const QString& path) {
    // The same six paths appear in answerFaultKinds' list, so adding a page means changing both.
    // The static list is built on the first call, and DocumentStore::path() is read only then.
    static const QStringList pages{QStringLiteral("/"), QStringLiteral("/index.jsp"), kAppPath,
                                   QStringLiteral("/captcha/cerceve"), QStringLiteral("/sorgu/vkn"),
                                   DocumentStore::path()};
    if (pages.contains(path))
        return true;
    // For example "/api/menu" is late, "/api/delay" is not, and "/giris" is not because it lies
    // outside "/api/".
    return path.startsWith(QStringLiteral("/api/")) && path != kDelayPath;
}

// The kinds of fault a fault day draws for a request's answer (point "page:<path>"): a page or
// a document may also stall halfway; the application's calls and the login calls fail or drop;
// scripts, styles, pictures and the page's own delay and fault asks draw none.
QStringList answerFaultKinds(const QString& path) {
    // An empty list means the fault draw for this answer has nothing to choose from.
    if (path == kDelayPath || path == kFaultPath)
        return {};
    const QStringList failures{QStringLiteral("reset"), QStringLiteral("status")};
    static const QStringList documents{QStringLiteral("/"), QStringLiteral("/index.jsp"), kAppPath,
                                       QStringLiteral("/captcha/cerceve"), QStringLiteral("/sorgu/vkn"),
                                       DocumentStore::path()};
    // Pages and documents can fail in all three ways; "stall" sends part of the body and then
    // holds the exchange.
    if (documents.contains(path))
        return failures + QStringList{QStringLiteral("stall")};
    // The application's calls and both login calls can only reset or answer with an error status.
    if (path.startsWith(QStringLiteral("/api/")) || path == QStringLiteral("/giris") ||
        path == QStringLiteral("/giris/tckn"))
        return failures;
    return {};
}

// Compares as integers when both sides parse, so "05" equals "5". Otherwise it compares the
// trimmed text, so "abc" equals " abc" and an empty answer matches an empty setting.
bool sameNumber(const QString& a, const QString& b) {
    bool okA = false, okB = false;
    const int x = a.trimmed().toInt(&okA);
    const int y = b.trimmed().toInt(&okB);
    return okA && okB ? x == y : a.trimmed() == b.trimmed();
}

// Upper-cases with Turkish rules, where "i" becomes "İ" and "ı" becomes "I", so letters are
// compared case-insensitively as a Turkish user types them.
bool sameLetter(const QString& a, const QString& b) {
    const QLocale tr(QLocale::Turkish);
    return tr.toUpper(a.trimmed()) == tr.toUpper(b.trimmed());
}

}  // namespace

// dispatch takes the first route whose path is equal and whose method fits. A POST-only route does
// not match a GET, which then goes on to the operations or a 404. Only /api/menu needs a session,
// so only its answer gets a non-null session.
ApplicationSite::ApplicationSite(SiteState* state, QObject* parent) : QObject(parent), state_(state) {
    using Answer = std::function<void(const Request&, const ExchangePtr&, AppSession*)>;
    // Routes keep the order they are added in, and addOperation reads their paths to reject
    // operation prefixes that would cover them.
    auto route = [this](const QString& path, bool postOnly, bool needsSession, Answer answer) {
        routes_.append(Route{path, postOnly, needsSession, std::move(answer)});
    };
    // One answer shared by "/" and "/index.jsp".
    auto page = [this](const Request&, const ExchangePtr& e, AppSession*) { loginPage(e); };
    route(kLoginPath, false, false, page);
    route(QStringLiteral("/index.jsp"), false, false, page);
    route(QStringLiteral("/captcha/cerceve"), false, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { captchaFrame(r, e); });
    route(QStringLiteral("/captcha/jcaptcha"), false, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { captchaPicture(r, e); });
    // The login calls take a JSON body, so they are POST-only; the flag selects which fields
    // answerLogin checks.
    route(QStringLiteral("/giris"), true, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { login(r, e, false); });
    route(QStringLiteral("/giris/tckn"), true, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { login(r, e, true); });
    route(kAppPath, false, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { applicationPage(r, e); });
    route(DocumentStore::path(), false, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { state_->documents().serve(state_, r, e); });
    route(QStringLiteral("/sorgu/vkn"), false, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { vknQuery(r, e); });
    // Logout answers also for an ended or unknown session (a second view logs out too).
    route(QStringLiteral("/api/cikis"), true, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { logout(r, e); });
    // The only route that needs a session, so dispatch answers 401 before menu() runs on a missing
    // or ended one.
    route(QStringLiteral("/api/menu"), true, true,
          [this](const Request& r, const ExchangePtr& e, AppSession* s) { menu(s, r, e); });
    // A delay point applied in the page: the page asks for its delay and waits that long.
    route(kDelayPath, false, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { pageDelay(r, e); });
    // A fault point of a page: the page asks what goes wrong there.
    route(kFaultPath, false, false,
          [this](const Request& r, const ExchangePtr& e, AppSession*) { pageFault(r, e); });
    // An empty 204 keeps the browser's icon ask out of the 404 path.
    route(QStringLiteral("/favicon.ico"), false, false,
          [](const Request&, const ExchangePtr& e, AppSession*) { e->send(204, {}, {}); });
}

// The element ids of the login page, the application shell and the main menu.
const OperationHandler::IdRange ApplicationSite::kOwnIds{1000, 1199};

// Returns the first reason the candidate cannot be added, or an empty string. It checks the prefix
// shape, prefix nesting against added operations, prefixes covering the site's own routes, then
// each id range: not empty, clear of kOwnIds, clear of the candidate's other ranges and clear of
// every added operation's ranges.
QString ApplicationSite::conflict(const OperationHandler& candidate, const QList<const OperationHandler*>& added,
                                  const QStringList& ownPaths) {
    const QString prefix = candidate.pathPrefix();
    // With a slash at both ends, a prefix test matches whole path segments, so "/ab/" and "/a/" do
    // not nest while "/a/" and "/a/b/" do. A bare "/" passes here but is then rejected because it
    // covers every route path.
    if (!prefix.startsWith(QLatin1Char('/')) || !prefix.endsWith(QLatin1Char('/')))
        return QStringLiteral("an operation's path prefix starts and ends with '/': %1").arg(prefix);
    for (const OperationHandler* other : added)
        if (prefix.startsWith(other->pathPrefix()) || other->pathPrefix().startsWith(prefix))
            return QStringLiteral("operation path prefixes overlap: %1, %2").arg(prefix, other->pathPrefix());
    // For example the prefix "/api/" covers the route "/api/menu" and is rejected.
    for (const QString& path : ownPaths)
        if (path.startsWith(prefix))
            return QStringLiteral("operation path prefix %1 covers the site's own %2").arg(prefix, path);

    auto text = [](const OperationHandler::IdRange& r) { return QStringLiteral("%1–%2").arg(r.first).arg(r.last); };
    // Ranges include both ends. For example {1100, 1300} overlaps kOwnIds {1000, 1199} because
    // 1100 ≤ 1199 and 1000 ≤ 1300.
    auto overlap = [](const OperationHandler::IdRange& a, const OperationHandler::IdRange& b) {
        return a.first <= b.last && b.first <= a.last;
    };
    const QList<OperationHandler::IdRange> ranges = candidate.idRanges();
    if (ranges.isEmpty())
        return QStringLiteral("operation %1 declares no id range").arg(prefix);
    for (int i = 0; i < ranges.size(); ++i) {
        const OperationHandler::IdRange& r = ranges.at(i);
        if (r.first > r.last)
            return QStringLiteral("operation %1: id range %2 is empty").arg(prefix, text(r));
        if (overlap(r, kOwnIds))
            return QStringLiteral("operation %1: ids %2 overlap the site's own %3").arg(prefix, text(r), text(kOwnIds));
        // Only earlier ranges are compared, so each pair of the candidate's own ranges is checked
        // once.
        for (int j = 0; j < i; ++j)
            if (overlap(r, ranges.at(j)))
                return QStringLiteral("operation %1: its id ranges %2 and %3 overlap").arg(prefix, text(ranges.at(j)), text(r));
        for (const OperationHandler* other : added)
            for (const OperationHandler::IdRange& o : other->idRanges())
                if (overlap(r, o))
                    return QStringLiteral("operation id ranges overlap: %1 %2, %3 %4")
                        .arg(prefix, text(r), other->pathPrefix(), text(o));
    }
    return {};
}

// A clash stops the process through qFatal instead of returning an error. The operation is
// registered with SiteState before its ownership moves into operations_. The order of operations_
// decides script order on the application page and which operation config keys win.
void ApplicationSite::addOperation(std::unique_ptr<OperationHandler> operation) {
    QList<const OperationHandler*> added;
    for (const auto& other : operations_)
        added << other.get();
    QStringList ownPaths;
    for (const Route& r : routes_)
        ownPaths << r.path;
    const QString reason = conflict(*operation, added, ownPaths);
    if (!reason.isEmpty())
        qFatal("%s", qPrintable(reason));
    state_->addOperation(operation.get());
    operations_.push_back(std::move(operation));
}

// The first operation whose prefix starts the path. Prefixes added through addOperation never
// nest, so at most one can match.
OperationHandler* ApplicationSite::operationFor(const QString& path) const {
    for (const auto& operation : operations_)
        if (path.startsWith(operation->pathPrefix()))
            return operation.get();
    return nullptr;
}

// An answer fault is drawn before any delay. "reset" and "status" end the request at once, without
// waiting. A stall marks the exchange to stop halfway and holds it, and the request still goes on
// to its delayed dispatch.
void ApplicationSite::handle(const Request& request, const ExchangePtr& exchange) {
    PageError error;
    if (state_->answerFault(request.path, answerFaultKinds(request.path), &error)) {
        if (error.kind == QStringLiteral("reset"))
            return exchange->reset();
        if (error.kind == QStringLiteral("status"))
            return exchange->sendHtml(QStringLiteral("<html><body><h1>%1</h1><p>Sunucu hatası.</p></body></html>")
                                          .arg(error.status),
                                      error.status);
        // A stall: answered as usual, but only up to half its body.
        exchange->stallHalfway();
        state_->hold(exchange);
    }
    // The scenario's explicit delay for this exact path, 0 when none is set. SiteState turns it
    // into the delay for the point "page:<path>" and is told whether a slow day may lengthen it.
    const int explicitMs = state_->scenario().pageDelayMs.value(request.path, 0);
    const int ms = state_->delay(QStringLiteral("page:") + request.path, explicitMs, answersLateOnASlowDay(request.path));
    // request and exchange are copied into the lambda so they outlive this call until the delay
    // runs out.
    state_->later(ms, this, [this, request, exchange] { dispatch(request, exchange); });
}

// A page script or style sheet an operation keeps in its own folder.
bool ApplicationSite::serveOperationFile(const Request& request, const ExchangePtr& exchange) const {
    if (request.isPost())
        return false;
    for (const auto& operation : operations_) {
        const QString folder = operation->pageFolder();
        if (folder.isEmpty())
            continue;
        if (operation->pageScripts().contains(request.path) || operation->pageStyles().contains(request.path)) {
            serveFile(folder + QLatin1Char('/') + request.path.section(QLatin1Char('/'), -1), exchange);
            return true;
        }
    }
    return false;
}

// The order is operation files, static files, routes, operation prefix, scripts an operation
// serves itself, session check, then the answer or a 404. Files are served before routes, so a
// static file with a route's path would hide that route.
void ApplicationSite::dispatch(const Request& request, const ExchangePtr& exchange) {
    const QString& path = request.path;
    if (serveOperationFile(request, exchange) || serveStaticFile(state_->siteDir(), request, exchange))
        return;
    const Route* route = nullptr;
    for (const Route& r : routes_) {
        // A GET to a POST-only route leaves route null. It then falls through, and "/api/cikis" by
        // GET gets the session check and then a 404.
        if (r.path == path && (!r.postOnly || request.isPost())) {
            route = &r;
            break;
        }
    }
    OperationHandler* operation = route ? nullptr : operationFor(path);
    // A script of an operation's pages that the operation serves itself.
    if (!route && !operation && !request.isPost())
        for (const auto& o : operations_)
            if (o->pageFolder().isEmpty() && o->pageScripts().contains(path) && !path.startsWith(QStringLiteral("/static/")))
                operation = o.get();
    AppSession* session = nullptr;
    // The application's calls need the session their token names.
    if ((route && route->needsSession) || (!route && path.startsWith(QStringLiteral("/api/")))) {
        session = state_->session(request.param(QStringLiteral("token")));
        if (!session || session->ended) {
            exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), kSessionEnded}}), 401);
            return;
        }
    }
    if (route)
        return route->answer(request, exchange, session);
    // An operation that declines the request falls through to the 404 page.
    if (operation && operation->handle(request, exchange, session))
        return;
    exchange->sendHtml(QStringLiteral("<html><body><h1>404</h1><p>Sayfa bulunamadı.</p></body></html>"), 404);
}

// When the template cannot be loaded from the site folder, the answer is a 500 with the load error
// as plain text, and fill is not called.
void ApplicationSite::sendPage(const QString& name, const ExchangePtr& exchange,
                               const std::function<void(PageTemplate&)>& fill) {
    PageTemplate page;
    QString error;
    if (!page.load(state_->siteDir(), name, &error)) {
        exchange->sendText(500, error);
        return;
    }
    fill(page);
    exchange->sendHtml(page.render());
}

void ApplicationSite::loginPage(const ExchangePtr& exchange) {
    const Scenario& s = state_->scenario();
    QString text;
    // The open fault for the login page gives a kind and a text; only "alert" and "scriptError"
    // are shown, and any other kind leaves both placeholders empty.
    const QString fault = state_->openFault(QStringLiteral("giris"), &text);
    sendPage(QStringLiteral("giris.html"), exchange, [&](PageTemplate& page) {
        page.when(QStringLiteral("captcha"), s.captchaEnabled)
            .set(QStringLiteral("ALERT"), fault == QStringLiteral("alert") ? text : QString())
            .set(QStringLiteral("SCRIPT_ERROR"), fault == QStringLiteral("scriptError") ? text : QString())
            .when(QStringLiteral("foreignFrame"), s.loginForeignFrame)
            .set(QStringLiteral("PORTAL"), state_->portalRoot());
    });
}

// With the captcha off, the frame answers 404 with an empty page. Each frame shown issues a new
// captcha id.
void ApplicationSite::captchaFrame(const Request& request, const ExchangePtr& exchange) {
    if (!state_->scenario().captchaEnabled) {
        exchange->sendHtml(QStringLiteral("<html><body></body></html>"), 404);
        return;
    }
    // Any form value other than "TCKN", including none, gives the user-code form.
    const QString form = request.param(QStringLiteral("form")) == QStringLiteral("TCKN") ? QStringLiteral("TCKN")
                                                                                         : QStringLiteral("KKODU");
    const QString id = state_->issueCaptcha();
    sendPage(QStringLiteral("captcha-cerceve.html"), exchange, [&](PageTemplate& page) {
        page.set(QStringLiteral("CID"), id).set(QStringLiteral("FORM"), form);
    });
}

// Every picture ask is recorded, known id or not, with the browser's User-Agent, before an unknown
// id gets its 404.
void ApplicationSite::captchaPicture(const Request& request, const ExchangePtr& exchange) {
    const QString id = request.param(QStringLiteral("imageID"));
    const CaptchaEntry* entry = state_->captcha(id);
    state_->record(QStringLiteral("captcha-image"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("known"), entry != nullptr},
                    {QStringLiteral("userAgent"), QString::fromUtf8(request.header("User-Agent"))}});
    if (!entry) {
        exchange->sendText(404, QStringLiteral("Geçersiz doğrulama kodu resmi."));
        return;
    }
    exchange->send(200, "image/jpeg", renderCaptchaJpeg(entry->code));
}

// A body that is not a JSON object gets 400. With loginNeverAnswers the exchange is held with no
// answer. Otherwise the answer waits the "login" delay, with the values copied into the lambda.
void ApplicationSite::login(const Request& request, const ExchangePtr& exchange, bool tckn) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), QStringLiteral("Geçersiz istek.")}}), 400);
        return;
    }
    const Scenario& s = state_->scenario();
    const QJsonObject values = doc.object();
    if (s.loginNeverAnswers) {
        state_->record(QStringLiteral("login-held"), {{QStringLiteral("values"), values}});
        state_->hold(exchange);
        return;
    }
    state_->later(state_->delay(QStringLiteral("login"), s.loginDelayMs), this, [this, values, exchange, tckn] { answerLogin(values, exchange, tckn); });
}

// The first failing check decides the one reason recorded. An injected scenario alert overrides
// everything, then the captcha when enabled, then the credentials field by field. A rejection is
// sent as ok false without passing an error status. For example, with the captcha on and dkKKODU "
// ", the reason is "captcha-empty" and checkCaptcha is not called.
void ApplicationSite::answerLogin(const QJsonObject& body, const ExchangePtr& exchange, bool tckn) {
    const Scenario& s = state_->scenario();
    const QStringList keys = tckn ? QStringList{QStringLiteral("tc"), QStringLiteral("gun"), QStringLiteral("ay"),
                                                QStringLiteral("yil"), QStringLiteral("ak1"), QStringLiteral("ak2"),
                                                QStringLiteral("tcYakin"), QStringLiteral("dkTCKN"), QStringLiteral("cid")}
                                  : QStringList{QStringLiteral("kullaniciKodu"), QStringLiteral("parola"),
                                                QStringLiteral("sifre"), QStringLiteral("dkKKODU"), QStringLiteral("cid")};
    // Only these keys are looked at and recorded; other body fields are dropped.
    const QJsonObject values = received(body, keys);
    const QString loginKind = tckn ? QStringLiteral("tckn") : QStringLiteral("kullaniciKodu");
    auto v = [&](const char* key) { return values.value(QLatin1String(key)).toString(); };

    QString reason, alert;
    if (!s.loginAlert.isEmpty()) {
        reason = QStringLiteral("injected");
        alert = s.loginAlert;
    } else if (s.captchaEnabled) {
        // The captcha field name follows the login form: dkTCKN for the identity-number form and
        // dkKKODU for the user-code form.
        const QString code = v(tckn ? "dkTCKN" : "dkKKODU");
        if (code.trimmed().isEmpty()) {
            reason = QStringLiteral("captcha-empty");
            alert = QStringLiteral("Doğrulama Kodu alanı boş bırakılamaz.");
        } else if (!state_->checkCaptcha(v("cid"), code)) {
            reason = QStringLiteral("captcha");
            alert = QStringLiteral("Doğrulama kodu hatalı girilmiştir. Lütfen yeni kod ile tekrar deneyiniz.");
        }
    }
    if (reason.isEmpty()) {
        if (!tckn) {
            // User code, password and sifre are compared exactly, with no trimming.
            if (v("kullaniciKodu") != s.kullaniciKodu) {
                reason = QStringLiteral("kullaniciKodu");
                alert = QStringLiteral("Kullanıcı kodu hatalı ya da sistemde kayıtlı değil.");
            } else if (v("parola") != s.parola) {
                reason = QStringLiteral("parola");
                alert = QStringLiteral("Parola hatalı. Lütfen kontrol ederek tekrar deneyiniz.");
            } else if (v("sifre") != s.sifre) {
                reason = QStringLiteral("sifre");
                alert = QStringLiteral("Şifre hatalı. Lütfen kontrol ederek tekrar deneyiniz.");
            }
        } else {
            // An empty configured tc rejects every TCKN login.
            if (s.tc.isEmpty() || v("tc").trimmed() != s.tc) {
                reason = QStringLiteral("tc");
                alert = QStringLiteral("Kullanıcı bulunamadı. T.C. Kimlik Numarasını kontrol ediniz.");
            } else if (!sameNumber(v("gun"), s.gun) || !sameNumber(v("ay"), s.ay) || !sameNumber(v("yil"), s.yil) ||
                       !sameLetter(v("ak1"), s.ak1) || !sameLetter(v("ak2"), s.ak2) ||
                       v("tcYakin").trimmed() != s.tcYakin) {
                reason = QStringLiteral("kisiselBilgi");
                alert = QStringLiteral("Kullanıcı doğrulama bilgileri (doğum tarihi, anne kızlık soyadı harfleri, "
                                       "yakın T.C. kimlik numarası) hatalı.");
            }
        }
    }
    if (!reason.isEmpty()) {
        state_->record(QStringLiteral("login-rejected"),
                       {{QStringLiteral("loginKind"), loginKind}, {QStringLiteral("reason"), reason},
                        {QStringLiteral("alert"), alert}, {QStringLiteral("values"), values}});
        exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), alert}}));
        return;
    }
    // A session is opened only after every check passes.
    AppSession* session = state_->openSession(loginKind);
    // Either the application's own address, or the login page's address with the token as
    // its fragment (the page then stays and shows the application in a frame).
    const QString address = s.loginTokenInFragment ? kLoginPath + QStringLiteral("#token=") + session->token
                                                   : kAppPath + QStringLiteral("?token=") + session->token;
    state_->record(QStringLiteral("login"), {{QStringLiteral("loginKind"), loginKind},
                                             {QStringLiteral("token"), session->token},
                                             {QStringLiteral("values"), values}});
    exchange->sendJson(json({{QStringLiteral("ok"), true}, {QStringLiteral("adres"), address}}));
}

// The page event is recorded before the session check, with a valid flag. An unknown or ended
// token is redirected to the login page with "oturum=sonlandi".
void ApplicationSite::applicationPage(const Request& request, const ExchangePtr& exchange) {
    const QString token = request.param(QStringLiteral("token"));
    AppSession* session = state_->session(token);
    state_->record(QStringLiteral("page"), {{QStringLiteral("path"), request.path},
                                            {QStringLiteral("token"), token},
                                            {QStringLiteral("valid"), session && !session->ended}});
    if (!session || session->ended) {
        exchange->redirect(QStringLiteral("/?oturum=sonlandi"));
        return;
    }
    const Scenario& s = state_->scenario();
    // QHash order does not matter here, because the result is a JSON object keyed by the same
    // names.
    auto numbers = [](const QHash<QString, int>& h) {
        QJsonObject o;
        for (auto it = h.begin(); it != h.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    auto texts = [](const QHash<QString, QString>& h) {
        QJsonObject o;
        for (auto it = h.begin(); it != h.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    // What the application page itself does when it opens; the operations' pages ask (/api/fault).
    QString openText;
    // Drawn once per opening of the shell and passed to the page in config as openFault.
    const QString openKind = state_->openFault(QStringLiteral("uygulama"), &openText);
    QJsonObject config{
        {QStringLiteral("token"), token},
        {QStringLiteral("unvan"), s.unvan},
        {QStringLiteral("kullanici"), session->loginKind == QStringLiteral("tckn") ? s.tc : s.kullaniciKodu},
        {QStringLiteral("girisZamani"), now()},
        {QStringLiteral("menuDelayMs"), numbers(s.menuDelayMs)},
        {QStringLiteral("elementDelayMs"), numbers(s.elementDelayMs)},
        {QStringLiteral("pageAlerts"), texts(s.pageAlerts)},
        {QStringLiteral("scriptErrors"), texts(s.scriptErrors)},
        {QStringLiteral("openFault"), QJsonObject{{QStringLiteral("kind"), openKind}, {QStringLiteral("text"), openText}}},
        {QStringLiteral("slowDay"), s.slowDay.on},
        {QStringLiteral("faultDay"), s.faultDay.on},
        {QStringLiteral("timeScale"), s.timeScale},
    };
    // Each operation's own entries (e.g. messagePopup for the e-notification page).
    for (const auto& operation : operations_) {
        const QJsonObject own = operation->pageConfig();
        for (auto it = own.begin(); it != own.end(); ++it)
            config.insert(it.key(), it.value());
    }
    sendPage(QStringLiteral("uygulama.html"), exchange, [&](PageTemplate& page) {
        // Each operation's scripts and styles, in the order the operations were added.
        QString scripts, styles;
        for (const auto& operation : operations_) {
            // Addresses are HTML-escaped before the tags are built, and the finished tags are then
            // put in raw.
            for (const QString& address : operation->pageScripts())
                scripts += QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>\n")
                               .arg(address.toHtmlEscaped());
            for (const QString& address : operation->pageStyles())
                styles += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">\n")
                              .arg(address.toHtmlEscaped());
        }
        page.setRaw(QStringLiteral("SCRIPTS"), scripts).setRaw(QStringLiteral("STYLES"), styles);
        // The config JSON goes through scriptSafeJson before raw insertion into the page's script.
        page.setRaw(QStringLiteral("CONFIG"), PageTemplate::scriptSafeJson(json(config)))
            .set(QStringLiteral("UNVAN"), s.unvan);
    });
}

// dispatch has already checked the session through the route's needsSession flag. A body that does
// not parse becomes an empty object, so item and elementId are recorded as empty strings.
void ApplicationSite::menu(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    state_->record(QStringLiteral("menu"), {{QStringLiteral("token"), session->token},
                                            {QStringLiteral("item"), body.value(QStringLiteral("item")).toString()},
                                            {QStringLiteral("elementId"), body.value(QStringLiteral("elementId")).toString()}});
    exchange->sendJson(json({{QStringLiteral("ok"), true}}));
}

// The page's delay point `point` with its explicit delay `ms`: the delay to apply, {"ms": N}.
void ApplicationSite::pageDelay(const Request& request, const ExchangePtr& exchange) {
    // For example, point "liste" with ms "300" answers the delay SiteState gives for that point.
    // An empty point, an ms of "abc" or an ms of "-1" gets 400.
    const QString point = request.param(QStringLiteral("point"));
    bool ok = false;
    const int explicitMs = request.param(QStringLiteral("ms")).toInt(&ok);
    if (point.isEmpty() || !ok || explicitMs < 0) {
        exchange->sendJson(json({{QStringLiteral("ok"), false},
                                 {QStringLiteral("mesaj"), QStringLiteral("point and ms (0 or more) are needed")}}),
                           400);
        return;
    }
    exchange->sendJson(json({{QStringLiteral("ok"), true}, {QStringLiteral("ms"), state_->delay(point, explicitMs)}}));
}

// The page's fault point `point`: what goes wrong there, {"kind": "" | "alert" | "scriptError" |
// "emptyWhileLoading", "text", "ms"}. "open:<page>" when a page opens; "list:<page>" when a
// page's list loads, with `ms` the operation's emptyWhileLoadingMs (0 or more).
void ApplicationSite::pageFault(const Request& request, const ExchangePtr& exchange) {
    // For example, "list:x" gives where "list" and page "x". The page is everything after the
    // first colon and must be one of SiteState's page names.
    const QString point = request.param(QStringLiteral("point"));
    const QString page = point.section(QLatin1Char(':'), 1);
    const QString where = point.section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    // A missing ms counts as 0 and passes even though ok stays false; an ms that is given must
    // parse and be 0 or more.
    const int explicitMs = request.param(QStringLiteral("ms")).isEmpty() ? 0 : request.param(QStringLiteral("ms")).toInt(&ok);
    if (!state_->pageNames().contains(page) || (where != QStringLiteral("open") && where != QStringLiteral("list")) ||
        (!ok && !request.param(QStringLiteral("ms")).isEmpty()) || explicitMs < 0) {
        exchange->sendJson(json({{QStringLiteral("ok"), false},
                                 {QStringLiteral("mesaj"), QStringLiteral("point (open:<page> or list:<page>) and ms (0 or more) are needed")}}),
                           400);
        return;
    }
    QString kind, text;
    int ms = 0;
    if (where == QStringLiteral("open")) {
        // Open faults carry a kind and text from SiteState, and ms stays 0.
        kind = state_->openFault(page, &text);
    } else {
        // A drawn emptyWhileLoading is replaced or forced by an explicit ms above 0. For example,
        // ms=400 always gives that kind, with ms = scaled(400); a drawn one without ms uses
        // scaled(kDrawnEmptyMs).
        kind = state_->drawFault({QStringLiteral("emptyWhileLoading")});
        if (explicitMs > 0)
            kind = QStringLiteral("emptyWhileLoading");
        if (!kind.isEmpty()) {
            ms = state_->scaled(explicitMs > 0 ? explicitMs : SiteState::kDrawnEmptyMs);
            // Recorded only when a fault is chosen; an empty kind is answered with ms 0.
            state_->recordFault(point, kind, {{QStringLiteral("ms"), ms}});
        }
    }
    exchange->sendJson(json({{QStringLiteral("ok"), true}, {QStringLiteral("kind"), kind},
                             {QStringLiteral("text"), text}, {QStringLiteral("ms"), ms}}));
}

// Always answers ok with the logout address, even for an unknown token. A known session is marked
// ended, so its later /api/ calls get 401 and the shell redirects. alreadyEnded records a second
// logout, for example from another view.
void ApplicationSite::logout(const Request& request, const ExchangePtr& exchange) {
    const QString token = request.param(QStringLiteral("token"));
    AppSession* session = state_->session(token);
    const bool known = session != nullptr;
    const bool alreadyEnded = known && session->ended;
    if (known)
        session->ended = true;
    state_->record(QStringLiteral("logout"), {{QStringLiteral("token"), token},
                                              {QStringLiteral("known"), known},
                                              {QStringLiteral("alreadyEnded"), alreadyEnded}});
    exchange->sendJson(json({{QStringLiteral("ok"), true}, {QStringLiteral("adres"), QStringLiteral("/?cikis=1")}}));
}

// A public inquiry page with a plain form: Enter in its field submits it, as in any browser.
void ApplicationSite::vknQuery(const Request& request, const ExchangePtr& exchange) {
    QString vkn;
    // Only a POST reads the form and records a query event; a GET shows the empty form.
    if (request.isPost()) {
        QByteArray body = request.body;
        // QUrlQuery does not turn '+' into a space, so this is done first. An encoded "%2B" still
        // decodes to '+' afterwards.
        body.replace('+', ' ');
        vkn = QUrlQuery(QString::fromUtf8(body)).queryItemValue(QStringLiteral("vkn"), QUrl::FullyDecoded);
        state_->record(QStringLiteral("query"), {{QStringLiteral("path"), request.path},
                                                 {QStringLiteral("values"), QJsonObject{{QStringLiteral("vkn"), vkn}}}});
    }
    sendPage(QStringLiteral("vkn-sorgu.html"), exchange, [&](PageTemplate& page) {
        // The result section is shown only for a POST, with the submitted number filled in.
        page.set(QStringLiteral("VKN"), vkn).when(QStringLiteral("sonuc"), request.isPost());
    });
}
