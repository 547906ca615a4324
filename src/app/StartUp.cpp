#include "app/StartUp.h"

#include "login/LoginFlow.h"
#include "login/Portal.h"
#include "login/ViewEvents.h"
#include "operations/OperationTable.h"
#include "runtime/Environment.h"
#include "runtime/Timing.h"
#include "session/RunJournal.h"
#include "session/RunState.h"
#include "session/Session.h"

namespace etb {

namespace {
const QString kTokenMessage = QStringLiteral("Bu program yalnızca ana uygulama tarafından başlatılabilir.");
const QString kDbFailed =
    QStringLiteral("Program veri tabanına bağlanamadı. Program sonlandırılacak. Lütfen Tekrar deneyiniz.");
// The login page could not be loaded at start: the person may load it again.
const QString kLoginPageFailed =
    QStringLiteral("Giriş sayfası yüklenemedi (%1). Bağlantınızı kontrol edip doğrulama kodunun yanındaki Yenile "
                   "düğmesi ile sayfayı tekrar yükleyebilirsiniz.");
} // namespace

StartUp::StartUp(Session& session) : session_(session), s(session.services) {}

void StartUp::run(QString& parametreList) {
    FormUi& ui = s.ui;
    // The border is sizeable; the arguments are kept for Shift+F9.
    ui.setSizeable(true);
    parametreList = session_.cmd.parametreList();
    if (!launchedByHost())
        return;
    LoginFlow& login = loginFlow(session_);
    RunState& state = runState(session_);
    prepareLoginPages(login, state);
    // The operation of argument 5: its row of the operations table, and the flags that other
    // steps read (an operation's own fields are filled by its start-up step).
    const QString kw = session_.cmd.keyword();
    const OperationRow& row = operationFor(kw);
    takeOperation(row);
    if (!setUpOperation(row))
        return;
    showOperationButtons(row, kw);
    startLog();
    showLoginPage(login);
    // Ready for the person: no code rejected yet, the splash goes.
    login.noCodeRejectedYet();
    ui.closeSplash();
}

bool StartUp::launchedByHost() {
    if (session_.cmd.tokenOk())
        return true;
    BilgiMesaji(s.dialogs, kTokenMessage);
    s.ui.closeSplash();
    s.ui.requestClose();
    return false;
}

void StartUp::prepareLoginPages(LoginFlow& login, RunState& state) {
    FormUi& ui = s.ui;
    // No tabs; every browser and login page is made active once.
    ui.setTabsHidden();
    for (Page p : {Page::TSWeb, Page::TSChrom, Page::TSGiris, Page::TSGirisTCKimlik})
        ui.setActivePage(p);
    // The login kind and the company.
    login.startAfresh(loginKind(session_));
    state.takeCommandLine(session_.cmd);
    // The user-code login page: the credentials of the command line, focus on the code.
    if (login.gKullaniciGirisi()) {
        ui.resizeWindow(386, 300);
        ui.setActivePage(Page::TSGiris);
        ui.setText(Ctl::EdtKullaniciKodu, session_.cmd.kullaniciKodu());
        ui.setText(Ctl::EdtParola, session_.cmd.parola());
        ui.setText(Ctl::EdtSifre, session_.cmd.sifre());
        ui.focus(Ctl::EdtDogrulamaKodu);
    }
    // The T.C. identity login page: the person types everything.
    if (login.gTCKimlikNoGirisi()) {
        ui.resizeWindow(390, 500);
        ui.setActivePage(Page::TSGirisTCKimlik);
        ui.focus(Ctl::EdtTCKimlikNo);
    }
}

void StartUp::takeOperation(const OperationRow& row) {
    session_.running = runningOperation(row);
    s.ui.setControlVisible(Ctl::LblUyari, false);
}

bool StartUp::setUpOperation(const OperationRow& row) {
    if (row.opensDatabase && row.databaseBeforeCaption && !openDatabase())
        return false;
    s.ui.setCaption(row.caption);
    if (row.opensDatabase && !row.databaseBeforeCaption && !openDatabase())
        return false;
    if (row.startStep)
        row.startStep(session_);
    return true;
}

bool StartUp::openDatabase() {
    try {
        s.db.close();
        s.db.open(session_.cmd.connectionString());
        return true;
    } catch (const std::exception& e) {
        HataMesaji(s.dialogs, kDbFailed);
        HataMesaji(s.dialogs, QString::fromUtf8(e.what()));
        s.ui.closeSplash();
        s.ui.requestClose();
        return false;
    }
}

void StartUp::showOperationButtons(const OperationRow& row, const QString& keyword) {
    // The default row's button ("Giriş Yap") shows only for its own keyword ("Giriş").
    for (const OperationRow& r : operations()) {
        const bool on = &r == &row && r.keyword == keyword;
        for (const QString& button : {r.button, r.buttonTC})
            if (!button.isEmpty())
                s.ui.setControlVisible(button, on);
    }
}

void StartUp::startLog() {
    // The log of an earlier run that never handed back goes to the host first; this run's
    // log is kept on disk as it is written.
    startJournal(session_);
    // The activity log starts.
    session_.MemLog.open();
    session_.pr_LogYaz(QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı"));
}

void StartUp::showLoginPage(LoginFlow& login) {
    FormUi& ui = s.ui;
    // (Time-outs here end the start-up early; the window stays open.)
    try {
        if (ui.isShowing()) {
            session_.pr_SureBekle(Pause::BeforeShowCaptcha);
            if (portalState(session_).gInteraktifVergiDairesi()) {
                portalStartSecondHalf(session_);
            } else {
                ViewEvents& views = viewEvents(session_);
                const int errorsBefore = views.loadErrors();
                login.fn_ShowCaptchaKodu();
                // The acting view's load of the login page can end after the reading view's
                // (a busy machine, an unreachable site): its outcome, a load error above all,
                // is known before the start-up goes on.
                views.awaitActingViewLoad();
                // The login page could not be loaded (its error is logged, and its evidence kept,
                // where it happened): the person is told, with the browser's own error, and the
                // form stays open, its captcha refresh button loading the page again (a brief
                // network blip does not end the run).
                if (views.loadErrors() > errorsBefore) {
                    BilgiMesaji(s.dialogs, kLoginPageFailed.arg(views.lastLoadError()));
                    const Ctl refresh = login.gTCKimlikNoGirisi() ? Ctl::BtnCapthcaYenileTC : Ctl::BtnCapthcaYenile;
                    ui.setControlVisible(refresh, true);
                    ui.focus(refresh);
                }
            }
        }
    } catch (...) {
        ui.closeSplash();
        throw;
    }
}

} // namespace etb
