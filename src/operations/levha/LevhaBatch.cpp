#include "operations/levha/LevhaBatch.h"

#include "operations/Documents.h"

#include "browser/ChromScripts.h"
#include "browser/ReadingView.h"
#include "operations/levha/LevhaMenuSteps.h"
#include "operations/levha/LevhaState.h"
#include "operations/levha/LevhaStatements.h"
#include "runtime/Timing.h"
#include "login/LoginFlow.h"
#include "session/RunFailure.h"
#include "session/RunState.h"

namespace etb {

namespace {

const QString kMaskField = QStringLiteral("csc-maskfield");
const QString kButton = QStringLiteral("csc-button");

// How one company's turn ended for the batch.
enum class CompanyEnd {
    Next,      // the batch goes on with the next company
    EndBatch,  // the query form is gone: no company can be queried any more
};

// A company whose plate could not be had because a step ran out of time or its element never
// came: the line in the log and, at the end, in the batch's message.
void companyFailed(Session& session, const QString& line, FailureKind kind = FailureKind::NotThere) {
    // The page as it stood at the batch's first failure is the evidence; the batch's message
    // tells every company's failure at its end.
    sayFailure(session, goesOn(kind, QStringLiteral("the tax plate batch: ") + line, line));
    levhaState(session).failures << line;
}

// The plate table: a table of the reading view holding the first header.
Query levhaTables() {
    Query q;
    q.source = Source::ByTag;
    q.arg = QStringLiteral("TABLE");
    q.any = {Rule{{Test{Prop::TextContent, Test::Contains, kLevhaHeaders.first()}}}};
    return q;
}

// Presses "Görüntüle" in the acting view for one company (while its page shows the chosen
// plate's approval code) and waits, bounded, until the plate that answers it has been saved
// or has failed. The naming fields are the company's, taken at the press: the company waits
// from the click on, so a download started by an earlier press during the pause before it is
// not taken for this one.
void viewAndAwaitLevha(Session& session, const LevhaNaming& naming, const QString& approvalCode) {
    LevhaState& st = levhaState(session);
    Waiter& waiter = session.services.waiter;
    // The "Görüntüle" button of the reading view (class "csc-button", the value or the id), as
    // the class-and-value click looks for it.
    const QString text = QStringLiteral("Görüntüle");
    Query q;
    q.source = Source::ByClass;
    q.arg = kButton;
    q.any = {Rule{{Test{Prop::Value, Test::Equals, text}}}, Rule{{Test{Prop::Id, Test::Equals, text}}}};
    q.props = {Prop::Id};
    const std::optional<Element> button = session.driver.awaitElement(
        q, QStringLiteral("BtnEVergiLevhasiClick: the \"Görüntüle\" button (class \"csc-button\") of the reading view"),
        Pause::ElementLimit);
    if (!button) {
        companyFailed(session, naming.klavuz +
                                   QStringLiteral(" Vergi levhası görüntülenemedi: \"Görüntüle\" düğmesi sayfada belirmedi."));
        return;
    }
    const QString id = button->values.value(0);
    session.services.ui.setActivePage(Page::TSChrom);
    session.pr_SureBekle(Pause::ChromClick);
    // The acting view answers its own query at its own pace: it presses only once its page
    // shows the chosen plate.
    if (!session.driver.awaitActingCondition(
            waiter.now(), ChromScripts::elementWhileCellShows(id, approvalCode),
            QStringLiteral("BtnEVergiLevhasiClick: the \"Görüntüle\" button of the acting view, its page showing the "
                           "plate %1 of %2")
                .arg(approvalCode, naming.klavuz),
            Pause::LevhaAnswerLimit)) {
        companyFailed(session, naming.klavuz + QStringLiteral(" Vergi levhası görüntülenemedi: seçilen levha sayfada "
                                                              "belirmedi."));
        return;
    }
    awaitLevha(session, naming);
    session.driver.CodeStr = ChromScripts::clickByIdWhenCellShows(id, approvalCode);
    session.driver.runChromScript(session.driver.CodeStr);
    const qint32 start = waiter.now();
    // The site's moment to answer, then the rest of the company's limit. A plate that has
    // arrived is saved from a queued call: its save is let finish (its own limits bound it).
    session.pr_SureBekle(Pause::LevhaStep);
    const bool arrived = waiter.waitForFrom(
        start,
        QStringLiteral("BtnEVergiLevhasiClick: the plate document of %1 after \"Görüntüle\" (its download event)")
            .arg(naming.klavuz),
        Pause::LevhaDownloadLimit, [&st] { return st.downloadArrived; });
    if (!arrived) {
        // Said failed: a plate that comes later (while the evidence is kept, say) is nobody's.
        st.awaited.reset();
        companyFailed(session, naming.klavuz +
                                   QStringLiteral(" Vergi levhası indirilemedi: belge beklenen sürede gelmedi."));
    } else if (!waiter.waitForFrom(start,
                                   QStringLiteral("BtnEVergiLevhasiClick: the save of the plate of %1").arg(naming.klavuz),
                                   Pause::LevhaDownloadLimit + Pause::DocumentTotal, [&st] { return st.saveEnded; })) {
        companyFailed(session, naming.klavuz +
                                   QStringLiteral(" Vergi levhası kaydedilemedi: kayıt beklenen sürede bitmedi."));
    }
    // Whatever comes from now on is nobody's.
    st.awaited.reset();
}

// Reads the answer to the company's query into MemVergiLevhasi. What stood on the page before
// "TAMAM" was marked: the answer is a plate table that was not there (a previous company's
// table, or its "Kayıt bulunamadı.", is never taken for this one's). A table without plates is
// the answer only once the page has stopped loading: the site shows its empty text while the
// data request is still on the way. False when no answer came within its limit; nothing is
// read then.
bool readQueryAnswer(Session& session, const QString& klavuz) {
    LevhaState& st = levhaState(session);
    st.MemVergiLevhasi.clear();
    Query answer = levhaTables();
    answer.any.first().all.append(Test{Prop::Marked, Test::Equals, QString()});
    answer.limit = 1;
    RequestsSettle settle(Pause::EmptySettle);
    return session.services.waiter.waitFor(
        QStringLiteral("BtnEVergiLevhasiClick: the answer to the plate query of %1 (a new plate table with plates, or "
                       "without them with the page's requests settled)")
            .arg(klavuz),
        Pause::LevhaAnswerLimit, [&] {
            if (session.services.web.query(answer).isEmpty()) {
                settle.forget();
                return false;
            }
            st.MemVergiLevhasi.clear();
            pr_GetVergiLevhasiList(session);
            if (!st.MemVergiLevhasi.isEmpty())
                return true;
            return settle.settled(session.services.web, session.services.waiter.now());
        });
}

// One company: the query form, its plates, the plate choice and "Görüntüle".
CompanyEnd processCompany(Session& session, const LevhaCompany& company, std::optional<int> wantedYear) {
    LevhaState& st = levhaState(session);
    SiteDriver& d = session.driver;
    const QString& klavuz = company.klavuz;
    const auto formGone = [&](const QString& what) {
        companyFailed(session, klavuz + QStringLiteral(" Vergi levhası sorgulanamadı: ") + what +
                                   QStringLiteral(" sayfada belirmedi; toplu işlem durduruldu."));
        return CompanyEnd::EndBatch;
    };

    // The form emptied, then the numbers by their lengths.
    if (!d.fn_DegerleTikla(QStringLiteral("TEMİZLE"), kButton, true))
        return formGone(QStringLiteral("\"TEMİZLE\" düğmesi"));
    session.pr_SureBekle(Pause::LevhaStep);
    const CompanyNumbers numbers = companyNumbers(company.vergino, company.TCNo);
    if (numbers.taxNumberField &&
        !d.pr_AlanDoldur(QStringLiteral("rel=\"mukellefVergiNo\""), kMaskField, *numbers.taxNumberField, false))
        return formGone(QStringLiteral("vergi kimlik no alanı"));
    if (numbers.identityNumberField &&
        !d.pr_AlanDoldur(QStringLiteral("rel=\"mukellefTCKimlikNo\""), kMaskField, *numbers.identityNumberField, false))
        return formGone(QStringLiteral("T.C. kimlik no alanı"));
    if (!numbers.query) {
        // Not queried: the plates the page still shows are the previous company's.
        session.pr_LogYaz(wrongNumberLine(klavuz));
        session.pr_LogYaz(noLevhaLine(klavuz));
        return CompanyEnd::Next;
    }
    // What the page shows before the query is not its answer.
    session.services.web.markAll(levhaTables());
    if (!d.fn_DegerleTikla(QStringLiteral("TAMAM"), kButton, true))
        return formGone(QStringLiteral("\"TAMAM\" düğmesi"));
    session.pr_SureBekle(Pause::LevhaStep);
    if (!readQueryAnswer(session, klavuz)) {
        companyFailed(session, noAnswerLine(klavuz));
        return CompanyEnd::Next;
    }
    session.pr_SureBekle(Pause::LevhaStep);

    // The plate of the wanted year, else the first one.
    const LevhaChoice choice = chooseLevha(st.MemVergiLevhasi, wantedYear, klavuz);
    for (const QString& line : choice.logLines)
        session.pr_LogYaz(line);
    // A plate whose approval time does not read may be the one wanted: the company is a
    // failure said in the closing message, not a company without plates.
    if (!choice.unreadable.isEmpty())
        companyFailed(session, unreadableLevhaLine(klavuz, choice.unreadable));
    if (choice.row >= 0) {
        levhaState(session).gVergiLevhasiYil = choice.year;
        levhaState(session).gVergiLevhasiTarih = choice.approvalTime;
        // The acting view gets its "TAMAM" a click pause later than the reading view: it acts
        // only once its page shows the chosen plate, never on the previous company's table.
        const QString approvalCode = st.MemVergiLevhasi.at(choice.row).OnayKodu;
        if (!d.pr_SinifElemanTikla(QStringLiteral("csc-mini-button"), choice.ButonName, true, approvalCode)) {
            companyFailed(session, klavuz + QStringLiteral(" Vergi levhası seçilemedi: seçme düğmesi sayfada belirmedi."));
            return CompanyEnd::Next;
        }
        session.pr_SureBekle(Pause::LevhaColour);
        if (!d.fn_DegerleTikla(QStringLiteral("vrglvhRenk-gen__"), QStringLiteral("csc-radiobutton"), true)) {
            companyFailed(session, klavuz + QStringLiteral(" Vergi levhası görüntülenemedi: renk seçimi sayfada belirmedi."));
            return CompanyEnd::Next;
        }
        session.pr_SureBekle(Pause::LevhaStep);
        viewAndAwaitLevha(session, LevhaNaming{klavuz, choice.year, choice.approvalTime}, approvalCode);
        pr_SekmeleriKapat(session);
    }
    if (st.MemVergiLevhasi.isEmpty())
        session.pr_LogYaz(noLevhaLine(klavuz));
    return CompanyEnd::Next;
}

} // namespace

void BtnEVergiLevhasiClick(Session& session) {
    const IndicatorsRunning indicators(session.services.ui);
    LevhaState& st = levhaState(session);
    // However the run ends (login refused, a menu wait given up, an error), no company waits
    // any more and the form is closed: the batch never leaves a hidden tool behind.
    const FormClosedAtEnd closeAtEnd(session.services.ui);
    struct NobodyWaitsAtEnd {
        LevhaState& st;
        ~NobodyWaitsAtEnd() { st.awaited.reset(); }
    } nobodyWaits{st};

    // Log in (the form is hidden before the wait for the site's answer).
    const LoginResult login = loginFlow(session).pr_OturumAc();
    if (!login.loggedIn()) {
        // A rejected code brings a new captcha for another try, which the hidden form closing at
        // the batch's end cannot take: the person hears the site's words instead. (Past the
        // limit of rejected codes the login has said it already.)
        const LoginFlow& flow = loginFlow(session);
        if (login.outcome == LoginOutcome::Ended && !flow.gLoginHata().isEmpty() && flow.gDogurlamaKoduHatasi() > 0 &&
            flow.gDogurlamaKoduHatasi() <= 3)
            sayFailure(session, RunFailure{.kind = FailureKind::SiteAlert,
                                           .where = QStringLiteral("the tax plate batch's login: the site rejected the "
                                                                   "code: ") + flow.gLoginHata(),
                                           .message = flow.gLoginHata() + QStringLiteral("\r\n") +
                                                      QStringLiteral("Vergi levhaları indirilemedi; lütfen işlemi tekrarlayınız.")});
        return;
    }

    // The plate page: the menu item, the entry, the entry again and its list item.
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::levhaMenuItem()))
        return;
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::levhaInfoEntry()))
        return;
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::levhaInfoEntryAgain()))
        return;
    session.driver.pr_AltMenuTikla(QStringLiteral("Vergi Levhası Bilgileri"));
    session.pr_SureBekle(Pause::LevhaStep);
    session.services.ui.setActivePage(Page::TSChrom);

    // The companies of the key list.
    levhaState(session).gEVergiLevhasiIndirilenFirmaListesi.clear();
    st.failures.clear();
    const CompanyListQuery companyQuery = QFirmalarListesi(runState(session).gKlavuzListesi());
    const QVector<LevhaCompany> companies = levhaCompanies(session.services.db.read(companyQuery.statement, {}));
    if (companies.isEmpty()) {
        session.pr_LogYaz(emptyCompanyListLine(companyQuery.text));
        return;
    }
    // A wanted year that is not a number: every company gets its first plate.
    const std::optional<int> wantedYear = readWantedYear(levhaState(session).gPosDonemYil);
    if (!wantedYear && !levhaState(session).gPosDonemYil.trimmed().isEmpty())
        session.pr_LogYaz(wantedYearNotANumberLine(levhaState(session).gPosDonemYil));

    {
        // The form is hidden for the batch: a small window shows which company it is at,
        // until the last one is done.
        BatchProgress progress(session.services.progress, int(companies.size()));
        for (int i = 0; i < companies.size(); ++i) {
            session.services.waiter.pumpOnce(0);
            const LevhaCompany& company = companies.at(i);
            progress.at(i + 1, company.klavuz);
            runState(session).atCompany(company.klavuz);
            session.pr_LogYaz(companyStartLine(company.klavuz));
            // A page that fails for one company is that company's failure; the batch goes on.
            CompanyEnd end = CompanyEnd::Next;
            try {
                end = processCompany(session, company, wantedYear);
            } catch (const DomError& e) {
                st.awaited.reset();
                companyFailed(session,
                              company.klavuz + QStringLiteral(" Vergi levhası işlemleri sırasında hata oluştu: ") +
                                  QString::fromUtf8(e.what()),
                              FailureKind::PageError);
            }
            session.pr_LogYaz(companyDoneLine(company.klavuz));
            if (end == CompanyEnd::EndBatch)
                break;
        }
    }

    const QString message = closingMessage(levhaState(session).gEVergiLevhasiIndirilenFirmaListesi, st.failures);
    if (!message.isEmpty())
        session.services.dialogs.plainMessage(message);
}

bool pr_GetVergiLevhasiList(Session& session) {
    LevhaState& st = levhaState(session);
    Waiter& waiter = session.services.waiter;
    TableReader reader;
    reader.rule = levhaCellRule();
    reader.pumpPerTable = true;
    bool levhaTableFound = false;
    reader.takeOver = [&st, &waiter, &levhaTableFound](const TextMatrix& grid) {
        levhaTableFound = levhaTableFound || isLevhaTable(grid);
        st.MemVergiLevhasi += levhaRows(grid, [&waiter] { waiter.pumpOnce(0); });
    };
    session.driver.pr_TablolariTara(reader);
    return levhaTableFound;
}

void pr_SekmeleriKapat(Session& session) {
    Query all;
    all.source = Source::ByClass;
    all.arg = QStringLiteral("csc-tab-close");
    const qsizetype count = session.services.web.query(all).size();
    Query first = all;
    first.limit = 1;
    for (qsizetype i = 0; i < count; ++i) {
        const QVector<Element> now = session.services.web.query(first);
        if (!now.isEmpty())
            session.services.web.click(now.first());
        session.driver.CodeStr = ChromScripts::tabClose();
        session.driver.runChromScript(session.driver.CodeStr);
    }
}

bool levhaDownload(Session& session, const QUrl& url, const QString& suggestedName) {
    if (!levhaState(session).gEVergiLevhasi)
        return false;
    LevhaState& st = levhaState(session);
    if (!st.awaited || st.downloadArrived) {
        session.pr_LogYaz(QStringLiteral("Beklenmeyen vergi levhası indirmesi yok sayıldı: ") + suggestedName);
        return true;
    }
    const LevhaNaming naming = *st.awaited;
    st.awaited.reset();
    st.downloadArrived = true;
    const quint64 presses = st.presses;
    Session* s = &session;
    const QString address = url.toString(QUrl::FullyEncoded);
    session.post([s, naming, address, suggestedName, presses] {
        fetchLevha(*s, naming, address, suggestedName);
        LevhaState& now = levhaState(*s);
        if (now.presses == presses)
            now.saveEnded = true;
    });
    return true;
}

bool fetchLevha(Session& session, const LevhaNaming& naming, const QString& address,
                const QString& suggestedName) {
    QByteArray body;
    QString reason = fetchDocument(session.services.http, address, &body);
    if (reason.isEmpty())
        reason = saveLevha(runState(session).gAnaDizin(), naming, body);
    // The lines every downloaded document gets, then the name the site suggested.
    if (!reason.isEmpty()) {
        session.pr_LogYaz(documentFailedLine(suggestedName, reason));
        session.pr_LogYaz(suggestedName);
        levhaState(session).failures << naming.klavuz + QStringLiteral(" Vergi levhası indirilemedi: ") + reason;
        return false;
    }
    const QString name = levhaPaths(runState(session).gAnaDizin(), naming).fileName;
    levhaState(session).gEVergiLevhasiIndirilenFirmaListesi << downloadedLevhaLine(naming.klavuz, naming.year);
    session.pr_LogYaz(documentSavedLine(name));
    session.pr_LogYaz(suggestedName);
    return true;
}

} // namespace etb
