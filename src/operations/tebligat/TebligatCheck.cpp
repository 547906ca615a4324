#include "operations/tebligat/TebligatCheck.h"
#include "operations/tebligat/TebligatRecord.h"

#include "operations/Documents.h"
#include "operations/tebligat/TebligatState.h"
#include "runtime/Timing.h"
#include "browser/ChromScripts.h"
#include "operations/tebligat/TebligatMenuSteps.h"
#include "browser/ReadingView.h"
#include "login/LoginFlow.h"
#include "session/RunFailure.h"
#include "session/RunState.h"

#include <QDir>
#include <functional>
#include <QTemporaryFile>

namespace etb {

namespace {

const QString kFailed = QStringLiteral("Dosya İndirilemedi");

// The first element of a pop-up window class, when its text holds the given words.
bool popupShows(ReadingView& web, const QString& windowClass, const QString& words) {
    Query q;
    q.source = Source::ByClass;
    q.arg = windowClass;
    q.props = {Prop::TextContent};
    q.limit = 1;
    const QVector<Element> first = web.query(q);
    return !first.isEmpty() && first.first().get(q.props, Prop::TextContent).contains(words);
}

// The first pop-up button (class "csc-button") whose value is the given text.
std::optional<Element> popupButton(ReadingView& web, const QString& value, QString* id) {
    Query q;
    q.source = Source::ByClass;
    q.arg = QStringLiteral("csc-button");
    q.any = {Rule{{Test{Prop::Value, Test::Equals, value}}}};
    q.props = {Prop::Id};
    q.limit = 1;
    const QVector<Element> found = web.query(q);
    if (found.isEmpty())
        return std::nullopt;
    if (id)
        *id = found.first().get(q.props, Prop::Id);
    return found.first();
}

// A notification's document name: its type, an underscore and its number.
QString documentName(const TebligatRecord& row) { return row.TEBLIG_BELGE_TURU + QLatin1Char('_') + row.BELGE_NO; }

// Whether the data folder takes a file, tried the way the documents are written (the root as
// the host gave it, followed by the name): a probe file is written and removed again. When it
// does not, *reason holds the system's word for why.
bool dataFolderTakesFiles(const QString& root, QString* reason) {
    QTemporaryFile probe(root + QStringLiteral(".etebligat-deneme-XXXXXX"));
    probe.setAutoRemove(true);
    const QByteArray content("etebligat\n");
    if (!probe.open() || probe.write(content) != content.size() || !probe.flush()) {
        *reason = probe.errorString();
        return false;
    }
    return true;
}

// A check of the page, polled by a wait: a page that fails to answer (it is being rebuilt)
// counts as "not yet"; its error is kept for the log line of a wait that runs out.
std::function<bool()> polled(std::function<bool()> check, QString* lastError) {
    return [check = std::move(check), lastError] {
        try {
            return check();
        } catch (const DomError& e) {
            *lastError = QString::fromUtf8(e.what());
            return false;
        }
    };
}

QString withError(const QString& text, const QString& lastError) {
    return lastError.isEmpty() ? text : text + QStringLiteral(" (") + lastError + QLatin1Char(')');
}

} // namespace

void BtnETebligatKontrolClick(Session& session) {
    const IndicatorsRunning indicators(session.services.ui);
    // What the check does is shown from the login to the hand-back: the form is hidden meanwhile.
    TebligatState& st = tebligatState(session);
    RunProgress progress(session.services.progress, session.services.waiter);
    st.progress = &progress;
    struct Shown {
        TebligatState& st;
        ~Shown() { st.progress = nullptr; }
    } shown{st};
    progress.stage(QStringLiteral("Sisteme giriş yapılıyor…"));

    // Log in; on failure the prologue has said what there is to say.
    if (!loginFlow(session).pr_OturumAc().loggedIn())
        return;

    // From here on the form is hidden: however the run ends, the form is closed.
    const FormClosedAtEnd closeAtEnd(session.services.ui);

    // The e-notification menu item, then its click.
    progress.stage(QStringLiteral("Tebligatlar sayfası açılıyor…"));
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::tebligatMenu()) || runState(session).gHataOlustu())
        return;
    // The notification page is there once its "Okunan Tebligatlar" tab shows.
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::tebligatOkunan()))
        return;
    // The reading view in front.
    session.services.ui.setActivePage(Page::TSWeb);
    session.pr_LogYaz(QStringLiteral("Tebligatlar sayfasına ulaşıldı."));
    session.pr_SureBekle(Pause::NotificationPage);
    progress.stage(QStringLiteral("Tebligat listesi okunuyor…"));
    // The list comes from the site after its page: nothing is concluded (not even that there
    // is nothing) before the site's list stands on the page, and its "Kayıt bulunamadı." only
    // once the page has stopped loading.
    QString lastError;
    RequestsSettle settle(Pause::EmptySettle);
    if (!session.services.waiter.waitFor(
            QStringLiteral("BtnETebligatKontrolClick: the notification list (its table with its rows, or \"Kayıt "
                           "bulunamadı.\" with the page's requests settled)"),
            Pause::ListLimit, polled([&session, &settle] { return tebligatListAnswered(session, settle); }, &lastError))) {
        const QString text = QStringLiteral("Tebligat listesi sayfada belirmedi; tebligatlar kontrol edilemedi.");
        sayFailure(session, goesOn(FailureKind::NotThere,
                                   QStringLiteral("BtnETebligatKontrolClick: the notification list never came"),
                                   withError(text, lastError), text + QStringLiteral(" Lütfen daha sonra tekrar deneyiniz.")));
        return;
    }
    // The message pop-up after login.
    if (popupShows(session.services.web, QStringLiteral("cs-popup-window iv"), QStringLiteral("MesajxPosta kutunuzda"))) {
        if (const auto tamam = popupButton(session.services.web, QStringLiteral("Tamam"), nullptr))
            session.services.web.click(*tamam);
        session.services.ui.setActivePage(Page::TSChrom);
        session.driver.CodeStr = ChromScripts::popupClose();
        session.driver.runChromScript(session.driver.CodeStr);
    }
    // A pause, then the envelopes and their documents.
    session.pr_SureBekle(Pause::BeforeEnvelopes);
    pr_ETebligatKontrolIslemleri(session);
}

namespace {

// Opening an envelope is the site's evidence that the notification was read, and its deadlines
// start: nothing is opened unless its document can be saved. False, said aloud, when the data
// folder takes no file; the rows then go to the host without documents, each under its
// document's own name.
bool dataFolderReady(Session& session) {
    QString reason;
    if (dataFolderTakesFiles(runState(session).gAnaDizin(), &reason))
        return true;
    const QString folder = QDir::toNativeSeparators(runState(session).gAnaDizin());
    RunFailure refused = goesOn(FailureKind::NotTaken, QStringLiteral("the data folder takes no file: ") + folder,
                               QStringLiteral("Tebligat belgelerinin kaydedileceği klasöre yazılamıyor: ") + folder +
                                   QStringLiteral(" (") + reason + QStringLiteral("). Zarflar açılmadı."),
                               QStringLiteral("Tebligat belgelerinin kaydedileceği klasöre yazılamıyor:\r\n") + folder +
                                   QStringLiteral("\r\n") + reason +
                                   QStringLiteral("\r\nHiçbir zarf açılmadı; tebligatlarınız okunmamış kaldı."));
    refused.keepsEvidence = false;
    sayFailure(session, refused);
    TebligatState& st = tebligatState(session);
    for (TebligatRecord& row : st.MemTebligatList.rows())
        row.BELGE_FILE_NAME = documentName(row).left(50);
    return false;
}

// The document of row i: its button clicked in the acting view, its download event awaited
// (one that comes later than that is not taken for the next row) and the document saved. False
// when it is not on disk.
bool downloadDocument(Session& session, int i) {
    TebligatState& st = tebligatState(session);
    st.MemTebligatList.setCurrent(i);
    showNotification(st, i);
    struct StopWaiting {
        int& row;
        ~StopWaiting() { row = -1; }
    } stopWaiting{st.downloadWaitingRow};

    // The click of the acting view, with its pause before it. The row starts waiting only when
    // its own button is clicked: a download that the previous row's button starts late, during
    // the pause, is then nobody's and is ignored.
    const QString button = st.MemTebligatList.rows()[i].BELGE_INDIR_BUTON_NAME;
    session.services.ui.setActivePage(Page::TSChrom);
    session.pr_SureBekle(Pause::ChromClick);
    st.downloadEventArrived = false;
    st.downloadWaitingRow = i;
    session.driver.CodeStr = ChromScripts::clickById(button);
    session.driver.runChromScript(session.driver.CodeStr);
    // The pause after the button, in which its download event normally arrives; a slow site's
    // event is then awaited within the limit counted from the click.
    const qint32 clicked = session.services.waiter.now();
    session.pr_SureBekle(Pause::DownloadEvent);
    session.services.waiter.waitForFrom(
        clicked, QStringLiteral("pr_ETebligatKontrolIslemleri: the download of the document button \"%1\"").arg(button),
        Pause::DownloadEventLimit, [&st] { return st.downloadEventArrived; });
    st.downloadWaitingRow = -1;

    TebligatRecord& row = st.MemTebligatList.rows()[i];
    const QString name = documentName(row);
    if (row.BELGE_URL.trimmed().isEmpty()) {
        // The button started no download: the document is not on disk, which the host must
        // learn just as it learns of a failed download. With no suggested name, the row keeps
        // the document's own name.
        sayFailure(session, goesOn(FailureKind::NotThere,
                                   QStringLiteral("the notification download: no download started for ") + name,
                                   QLatin1Char('"') + name + QStringLiteral("\" isimli tebligat için indirme başlamadı.")));
        row.BELGE_FILE_NAME = name.left(50);
        return false;
    }
    const QString result = fn_BelgeIndir(session, row.BELGE_URL, name);
    if (result == kFailed) {
        // The download has said its own line; the evidence keeps the page the document came from.
        sayFailure(session, goesOn(FailureKind::NotTaken, QStringLiteral("the notification download: ") + name, QString()));
        return false;
    }
    TebligatRecord& saved = st.MemTebligatList.rows()[i];
    saved.BELGE_YOLU = result.left(250);
    saved.BELGE_FILE_NAME = name.left(50);
    return true;
}

} // namespace

void pr_ETebligatKontrolIslemleri(Session& session) {
    TebligatState& st = tebligatState(session);
    session.pr_LogYaz(QStringLiteral("Okunmamamış E Tebligatlar varmı kontrol işlemine başlandı."));
    pr_GetETebligatList(session, false);
    if (st.MemTebligatList.count() == 0) {
        session.pr_LogYaz(QStringLiteral("Okunmamış Tebligatınız Bulunmamaktadır."));
        st.MemTebligatList.close();
        return;
    }
    session.pr_LogYaz(QStringLiteral("Okunmamış Tebligatlarınız Bilgisayarınıza İndiriliyor."));
    // From here until every document is on disk, a hand-back (the form closed while the
    // check runs) must tell the host that documents are missing: envelopes opened from now
    // on count as read on the site.
    st.gETebligatIndirilemedi = true;
    session.driver.gButtonList.clear();
    if (!dataFolderReady(session))
        return;

    // Envelope phase.
    for (int i = 0; i < st.MemTebligatList.count(); ++i) {
        st.MemTebligatList.setCurrent(i);
        showNotification(st, i);
        pr_ZarfAc(session, st.MemTebligatList.rows()[i].ZARF_INDIR_BUTON_NAME);
    }

    // The documents of the opened envelopes, each row in its turn.
    showStage(st, QStringLiteral("Tebligat belgeleri listeleniyor…"));
    pr_GetETebligatList(session, true);
    st.MemTebligatList.first();
    bool anyFailed = false;
    for (int i = 0; i < st.MemTebligatList.count(); ++i)
        anyFailed = !downloadDocument(session, i) || anyFailed;
    st.gETebligatIndirilemedi = anyFailed;
    session.pr_LogYaz(QStringLiteral("Okunmamamış E Tebligatlar varmı kontrol işlemine tamamlandı."));
}

void pr_ZarfAc(Session& session, const QString& id) {
    try {
        if (session.driver.gButtonList.contains(id))
            return;
        session.services.ui.setActivePage(Page::TSChrom);
        const auto envelope = elementWithId(session.services.web, id);
        if (!envelope)
            return;
        session.services.web.click(*envelope);
        if (!session.driver.pr_ChromButtonClik(id))
            return;
        session.pr_SureBekle(Pause::PopupAnswer);

        // A pop-up is answered in the reading view first, then in the acting view by id.
        const QString confirmClass = QStringLiteral("cs-popup-window iv undefined");
        const QString confirmWords = QStringLiteral("okuma işlemine dair delil oluşturulacaktır");
        const auto answer = [&session](const QString& windowClass, const QString& words, const QString& button) {
            if (popupShows(session.services.web, windowClass, words)) {
                QString buttonId;
                if (const auto pressed = popupButton(session.services.web, button, &buttonId)) {
                    session.services.web.click(*pressed);
                    session.driver.pr_ChromButtonClik(buttonId);
                }
            }
            session.pr_SureBekle(Pause::PopupAnswer);
        };
        // The site answers the envelope with its confirmation pop-up or, when it asks none, with
        // the document listed; on a busy day either comes late, and the answer is awaited.
        QString lastError;
        const bool answered = session.services.waiter.waitFor(
            QStringLiteral("pr_ZarfAc: the site's answer to the envelope \"%1\" (the confirmation pop-up or the "
                           "notification's document)")
                .arg(id),
            Pause::ListLimit, polled([&] {
                return popupShows(session.services.web, confirmClass, confirmWords) || tebligatDocumentListed(session, id);
            }, &lastError));
        if (!answered) {
            sayFailure(session, goesOn(FailureKind::NotThere, QStringLiteral("pr_ZarfAc: the site's answer to the envelope ") + id,
                                       withError(QStringLiteral("Zarf açılamadı (") + id +
                                                     QStringLiteral("): site zarfa cevap vermedi."),
                                                 lastError)));
            return;
        }
        answer(confirmClass, confirmWords, QStringLiteral("Kabul Et ve Oku"));
        // Once confirmed, the envelope is open when its document is listed.
        if (!session.services.waiter.waitFor(
                QStringLiteral("pr_ZarfAc: the document of the envelope \"%1\" listed after its opening").arg(id),
                Pause::ListLimit, polled([&] { return tebligatDocumentListed(session, id); }, &lastError))) {
            sayFailure(session, goesOn(FailureKind::NotThere, QStringLiteral("pr_ZarfAc: the document of the envelope ") + id,
                                       withError(QStringLiteral("Zarf açılamadı (") + id +
                                                     QStringLiteral("): belgesi listede belirmedi."),
                                                 lastError)));
            return;
        }
        answer(QStringLiteral("cs-popup-window iv"), QStringLiteral("BaşarılıxZarf açma işlemi başarıyla tamamlandı"),
               QStringLiteral("Tamam"));
    } catch (const DomError& e) {
        sayFailure(session, goesOn(FailureKind::PageError, QStringLiteral("pr_ZarfAc: the envelope ") + id,
                                   QStringLiteral("Zarf açılamadı (") + id + QStringLiteral("): ") + QString::fromUtf8(e.what())));
    }
}

bool tebligatDownload(Session& session, const QUrl& url, const QString& suggestedName) {
    if (!tebligatState(session).gETebligatKontrolIcinAcildi)
        return false;
    // The document belongs to the notification whose button was clicked and is waiting; an
    // event with no such row (a late one) must not land in another notification.
    TebligatState& st = tebligatState(session);
    if (st.downloadWaitingRow >= 0 && st.downloadWaitingRow < st.MemTebligatList.count() && !st.downloadEventArrived) {
        session.pr_LogYaz(QStringLiteral("Zarf Bulundu: ") + suggestedName);
        TebligatRecord& row = st.MemTebligatList.rows()[st.downloadWaitingRow];
        row.BELGE_FILE_NAME = suggestedName.left(50);
        row.BELGE_URL = url.toString(QUrl::FullyEncoded).left(500);
        st.downloadEventArrived = true;
    } else {
        session.pr_LogYaz(QStringLiteral("Beklenmeyen indirme yok sayıldı: ") + suggestedName);
    }
    return true;
}

} // namespace etb
