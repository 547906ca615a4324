/*
 * Keeps the state the sites share and the rules that make runs repeatable. load() checks a
 * scenario against the keys and pages known to the site and to every registered operation,
 * installs it, and then calls reset(). reset() clears events, captchas, sessions, documents and
 * page-error counts, bumps the generation and reseeds the slow-day and fault-day generators from
 * the scenario's seeds, so the same scenario draws the same delays and faults. later() drops
 * callbacks scheduled before the latest reset. Operations must be added before load(), since their
 * keys, pages and checks are only consulted then.
 */
#include "SiteState.h"

#include <QRandomGenerator>
#include <QTimer>

// reset() here seeds both generators from the default scenario and moves the generation from 0 to
// 1.
SiteState::SiteState(QString siteDir, QObject* parent) : QObject(parent), siteDir_(std::move(siteDir)) {
    reset();
}

// The steps are ordered so that every refusal returns before scenario_ or any operation changes:
// key check, then page check, then each operation's check, and only then installation.
bool SiteState::load(const Scenario& scenario, QString* error) {
    // Every top-level key is the site's own or an operation's: a mistyped one would go unnoticed.
    QStringList known = Scenario::ownKeys();
    for (const OperationHandler* operation : operations_)
        known += operation->scenarioKeys();
    for (auto it = scenario.source.begin(); it != scenario.source.end(); ++it)
        if (!known.contains(it.key())) {
            *error = QStringLiteral("unknown scenario key \"%1\"").arg(it.key());
            return false;
        }
    const QStringList pages = [&] {
        QStringList out = Scenario::ownPages();
        for (const OperationHandler* operation : operations_)
            out += operation->pageNames();
        return out;
    }();
    // Both maps are checked against the same page list. The error names which map held the unknown
    // page and lists the valid pages.
    for (const auto* map : {&scenario.pageAlerts, &scenario.scriptErrors})
        for (auto it = map->begin(); it != map->end(); ++it)
            if (!pages.contains(it.key())) {
                *error = QStringLiteral("unknown page \"%1\" in \"%2\" (pages: %3)")
                             .arg(it.key(), map == &scenario.pageAlerts ? QStringLiteral("pageAlerts")
                                                                        : QStringLiteral("scriptErrors"),
                                  pages.join(QStringLiteral(", ")));
                return false;
            }
    for (const OperationHandler* operation : operations_)
        if (!operation->checkScenario(scenario.source, error))
            return false;
    scenario_ = scenario;
    // Operations take their blocks before reset(), so their reset() starts from the new scenario.
    for (OperationHandler* operation : operations_)
        operation->takeScenario(scenario.source);
    // The generation bump inside reset() also stops callbacks that later() scheduled under the old
    // scenario.
    reset();
    return true;
}

// Held exchanges are dropped from the list, but they are not answered.
void SiteState::reset() {
    ++generation_;
    // Held answers are forgotten, not dropped: a browser still waiting for one
    // keeps waiting, as it would on a server that never answers.
    held_.clear();
    events_ = QJsonArray();
    // Together with the cleared events, this makes the first event after a reset carry seq 1.
    sequence_ = 0;
    captchas_.clear();
    sessions_.clear();
    portalSessions_.clear();
    pageErrorCount_.clear();
    documents_.clear();
    // Reseeding makes every run of one scenario replay the same sequence of delay and fault draws.
    slowDayDraws_.seed(scenario_.slowDay.seed);
    faultDayDraws_.seed(scenario_.faultDay.seed);
    for (OperationHandler* operation : operations_)
        operation->reset();
}

// kind, seq and time are inserted last, so they overwrite any keys of the same name in details.
// Sequence numbers start at 1 and rise by one per event.
void SiteState::record(const QString& kind, QJsonObject details) {
    details.insert(QStringLiteral("kind"), kind);
    details.insert(QStringLiteral("seq"), ++sequence_);
    details.insert(QStringLiteral("time"),
                   QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    events_.append(details);
}

// Each byte becomes two zero-padded lower-case hex digits from the global generator, so 10 bytes
// give 20 characters, a byte of 10 gives "0a", and the seeded scenario generators are not
// consumed.
QString SiteState::randomHex(int bytes) {
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(256), 2, 16, QLatin1Char('0'));
    return out;
}

// Builds five characters, each drawn uniformly from the alphabet below.
QString SiteState::randomCode() {
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ23456789");
    QString code;
    for (int i = 0; i < 5; ++i)
        code += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return code;
}

// Draws ids until one is unused, so the ids of a generation never repeat. A fixed captchaCode in
// the scenario replaces the random code.
QString SiteState::issueCaptcha() {
    QString id;
    do {
        id = randomHex(10);
    } while (captchas_.contains(id));
    CaptchaEntry e;
    e.code = scenario_.captchaCode.isEmpty() ? randomCode() : scenario_.captchaCode;
    captchas_.insert(id, e);
    return id;
}

// The pointer points into the hash and may be invalidated by a later insertion or by reset().
const CaptchaEntry* SiteState::captcha(const QString& id) const {
    auto it = captchas_.constFind(id);
    return it == captchas_.constEnd() ? nullptr : &it.value();
}

// The id is spent even when the code is wrong, so each id allows one attempt. Unknown or spent ids
// fail. The comparison trims the input and ignores case, so " ab3cd " matches "AB3CD".
bool SiteState::checkCaptcha(const QString& id, const QString& code) {
    auto it = captchas_.find(id);
    if (it == captchas_.end() || it->used)
        return false;
    it->used = true;
    return it->code.compare(code.trimmed(), Qt::CaseInsensitive) == 0;
}

// The token is 32 hex characters. The returned pointer lives in sessions_ and carries the same
// invalidation caveat as captcha().
AppSession* SiteState::openSession(const QString& loginKind) {
    AppSession s;
    s.token = randomHex(16);
    s.loginKind = loginKind;
    return &sessions_.insert(s.token, s).value();
}

AppSession* SiteState::session(const QString& token) {
    auto it = sessions_.find(token);
    return it == sessions_.end() ? nullptr : &it.value();
}

PortalSession* SiteState::openPortalSession() {
    PortalSession s;
    s.token = randomHex(16);
    return &portalSessions_.insert(s.token, s).value();
}

PortalSession* SiteState::portalSession(const QString& token) {
    auto it = portalSessions_.find(token);
    return it == portalSessions_.end() ? nullptr : &it.value();
}

// Example: explicitMs 100, a slow-day draw of 250 and a timeScale of 2 give 700. A negative
// explicitMs counts as 0. A point that neither draws nor has an explicit delay returns 0 with no
// event, even on a slow day.
int SiteState::delay(const QString& point, int explicitMs, bool draws) {
    const int base = qMax(0, explicitMs);
    const bool drawn = draws && scenario_.slowDay.on;
    if (!drawn && base == 0)
        return 0;
    int extra = 0;
    if (drawn)
        extra = std::uniform_int_distribution<int>(0, scenario_.slowDay.maxMs)(slowDayDraws_);
    const int ms = scaled(base + extra);
    // Recorded on a slow day only: without one the events stay as they always were.
    if (scenario_.slowDay.on)
        record(QStringLiteral("delay"), {{QStringLiteral("point"), point}, {QStringLiteral("ms"), ms}});
    return ms;
}

// Rounds to the nearest millisecond: 333 at a scale of 0.5 gives 167. Non-positive input gives 0
// regardless of the scale.
int SiteState::scaled(int ms) const {
    return ms <= 0 ? 0 : int(qRound64(double(ms) * scenario_.timeScale));
}

// A negative times means unlimited. With times 2, the first two requests for a path get the error
// and the third does not, until reset() clears the counts.
bool SiteState::takePageError(const QString& path, PageError* error) {
    auto it = scenario_.pageErrors.constFind(path);
    if (it == scenario_.pageErrors.constEnd())
        return false;
    int& count = pageErrorCount_[path];
    if (it->times >= 0 && count >= it->times)
        return false;
    ++count;
    *error = *it;
    return true;
}

QString SiteState::drawFault(const QStringList& kinds) {
    // Returning here consumes no draws, so a point with no kinds leaves the generator's sequence
    // unchanged.
    if (!scenario_.faultDay.on || kinds.isEmpty())
        return {};
    // Both draws are taken at every point, so a point's outcome does not shift the next one's.
    const double chance = std::uniform_real_distribution<double>(0.0, 1.0)(faultDayDraws_);
    const int which = std::uniform_int_distribution<int>(0, int(kinds.size()) - 1)(faultDayDraws_);
    // With a rate of 0.25, a chance of 0.1 returns kinds[which] and a chance of 0.3 returns empty.
    return chance < scenario_.faultDay.rate ? kinds.at(which) : QString();
}

void SiteState::recordFault(const QString& point, const QString& kind, QJsonObject details) {
    // "kind" is the event's own ("fault"); the fault's kind goes as "faultKind", as a login's
    // as "loginKind".
    details.insert(QStringLiteral("point"), point);
    details.insert(QStringLiteral("faultKind"), kind);
    record(QStringLiteral("fault"), details);
}

bool SiteState::answerFault(const QString& key, const QStringList& kinds, PageError* error) {
    const bool explicitError = takePageError(key, error);
    // The draw happens even when an explicit error was taken, so explicit page errors do not shift
    // the draws of later points.
    const QString drawn = drawFault(kinds);
    if (!explicitError) {
        if (drawn.isEmpty())
            return false;
        *error = PageError{};
        error->kind = drawn;
        error->status = 500;
    }
    record(QStringLiteral("page-error"), {{QStringLiteral("path"), key}, {QStringLiteral("error"), error->kind},
                                          {QStringLiteral("status"), error->status}});
    QJsonObject details;
    // The HTTP status goes into the fault's details only for errors of kind "status".
    if (error->kind == QStringLiteral("status"))
        details.insert(QStringLiteral("status"), error->status);
    recordFault(QStringLiteral("page:") + key, error->kind, details);
    return true;
}

QString SiteState::openFault(const QString& page, QString* text) {
    // This draw is always taken, and explicit alerts or script errors override its result. text is
    // left untouched when nothing applies.
    const QString drawn = drawFault({QStringLiteral("alert"), QStringLiteral("scriptError")});
    QString kind = drawn;
    if (scenario_.pageAlerts.contains(page)) {
        kind = QStringLiteral("alert");
        *text = scenario_.pageAlerts.value(page);
    } else if (scenario_.scriptErrors.contains(page)) {
        kind = QStringLiteral("scriptError");
        *text = scenario_.scriptErrors.value(page);
    } else if (drawn == QStringLiteral("alert")) {
        *text = drawnAlertText();
    } else if (drawn == QStringLiteral("scriptError")) {
        *text = drawnScriptErrorText();
    }
    if (!kind.isEmpty())
        recordFault(QStringLiteral("open:") + page, kind, {{QStringLiteral("text"), *text}});
    return kind;
}

QStringList SiteState::pageNames() const {
    QStringList out = Scenario::ownPages();
    for (const OperationHandler* operation : operations_)
        out += operation->pageNames();
    return out;
}

int SiteState::heldBack(const Request& request) {
    bool ok = false;
    const int ms = request.param(QStringLiteral("bosBekleme")).toInt(&ok);
    // An absent or non-numeric parameter gives 0. Other values are clamped to 0..600000, so 900000
    // becomes 600000.
    return ok ? qBound(0, ms, 600000) : 0;
}

QString SiteState::drawnAlertText() {
    return QStringLiteral("İşleminiz şu anda gerçekleştirilemiyor. Lütfen daha sonra tekrar deneyiniz.");
}

QString SiteState::drawnScriptErrorText() { return QStringLiteral("Sayfa betiğinde beklenmeyen hata"); }

// The timer is tied to context, and the generation captured here must still be current when it
// fires. A reset() or load() in between drops the answer. A non-positive delay runs it
// synchronously, before later() returns.
void SiteState::later(int delayMs, QObject* context, std::function<void()> answer) {
    if (delayMs <= 0) {
        answer();
        return;
    }
    const quint64 generation = generation_;
    QTimer::singleShot(delayMs, context, [this, generation, answer = std::move(answer)] {
        if (generation == generation_)
            answer();
    });
}
