#pragma once
#include "adapters/HostDatabase.h"
#include "adapters/HttpClient.h"
#include "runtime/ActivityLog.h"
#include "runtime/LogJournal.h"
#include "session/CommandLine.h"
#include "session/Controls.h"
#include "session/Evidence.h"
#include "session/FormUi.h"
#include "session/Modes.h"
#include "session/Progress.h"
#include "session/RunningOperation.h"
#include "runtime/Waits.h"
#include "browser/ReadingView.h"
#include "dialog/Dialogs.h"
#include "browser/SiteDriver.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace etb {

// The platform pieces a session works with. The application wires the real ones; tests
// wire real browsers with fakes for the rest, or fakes throughout.
struct Services {
    FormUi& ui;
    Dialogs& dialogs;
    ActingView& chrom;                      // Chrom
    ReadingView& web;                       // WebBrowser
    ActingView& portal;                     // chrInteraktifVergiDairesi
    HttpClient& http;                       // our own requests (captcha picture, documents)
    HostDatabase& db;                       // ADOConnection
    Waiter& waiter;
    ProgressDisplay* progress = nullptr;    // a batch's progress while the form is hidden (none: not shown)
    ViewPictures* pictures = nullptr;       // pictures of the views for the evidence of a failed run (none: no pictures)
};

// The run context (TFrmETebligat without its widgets): the services, the command line, the
// flags the operations share, the log and the site driver, and the shell, browser-event and
// login handlers (defined in app/ and login/). Each operation keeps its own steps and state
// in its folder. Every handler is entered through guard() at an event boundary.
class Session : public QObject {
    Q_OBJECT
public:
    Session(Services services, CommandLine commandLine, QObject* parent = nullptr);

    Services s;
    CommandLine cmd;

    // ---- state fields of the form, as the tool names them ----
    bool gCaptchaYuklendi = false;
    bool gGirisBasarili = false;
    bool gSayfaYuklendi = false;
    bool gHataOlustu = false;
    QString CaptchaIDValue;
    qint16 gDogurlamaKoduHatasi = 0;
    QString gKlavuzListesi;
    bool gGiris = false;
    QString gKlavuz;
    bool gKullaniciGirisi = false;
    bool gTCKimlikNoGirisi = false;
    QString gLoginHata;
    bool gCaptchaKoduVar = false;
    QString gParametreList;
    QString gAnaDizin;
    // The latest alert was a rejected captcha code, answered by the alert handler itself.
    bool codeRejected = false;
    // A logged-in (token) address came up in the acting view during this run: the site holds
    // a session of ours, even when the login that asked for it had given up waiting.
    bool tokenAddressSeen = false;
    // The acting view is loading a page (between its load start and its load end).
    bool chromLoading = false;

    ActivityLog MemLog;
    // The site driver: queries, clicks, menu steps and the table walk, with their state.
    SiteDriver driver;

    // The running operation's own state, made on first use (an operation's folder keeps its
    // type and an accessor for it).
    template <class T>
    T& state() {
        std::shared_ptr<void>& slot = states_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // ---- event boundaries ----
    // Runs a handler: the silent abort ends it quietly; any other error reaches the default
    // error display (a plain message box with the error text). Nothing escapes.
    void guard(const std::function<void()>& handler);
    // Runs a handler later, from the event loop, inside guard().
    void post(std::function<void()> handler);

    // ---- shell (app/) ----
    void FormShow();
    void BtnKapatClick();
    void FormKeyDownShiftF9();
    // The close handler; runs its hand-back once per run however often it is called.
    void FormClose();
    bool closeHandled() const { return closeHandled_; }
    // Once the log has been handed back to the host, a line can reach nobody: a handler still
    // unwinding after the close adds nothing, so the log in memory is the one the host got.
    // Until then (the safe logout's pause included) every line is taken.
    void pr_LogYaz(const QString& text) {
        if (!logHandedBack_)
            MemLog.pr_LogYaz(text);
    }
    void pr_SureBekle(int ms) { s.waiter.pr_SureBekle(ms); }
    // The operation argument 5 selects, as the start-up found it in the operations table.
    RunningOperation running;
    // Runs an operation's handler, unless an operation runs already: its pumped waits let
    // clicks and Enter through, and a second run must not start inside the first.
    void runOperation(void (*run)(Session&));
    bool operationRunning() const { return operationRunning_; }
    LoginKind loginKind() const;
    // The operation button that Enter in a code field clicks, by name ("": Enter does nothing).
    QString enterButton(bool tcPage) const;

    // ---- browser events ----
    void ChromLoadStart();
    void ChromLoadEnd();
    void ChromLoadError(const QString& errorText);
    void ChromAddressChange(const QUrl& url);
    // Sends the reading view to an address and waits until it is complete; past the limit:
    // the log line, the message, the close, gGirisBasarili cleared and the silent abort.
    void mirrorIntoReadingView(const QUrl& url);
    // Lets the address changes the views have already queued reach the token bridge (which
    // runs to its end meanwhile), so that a load end handled first does not hide a login.
    void awaitQueuedAddressChanges();
    // Pumps until the acting view's load under way has ended (or an error came, or the wait
    // limit passed).
    void awaitActingViewLoad();
    void WebBrowserDownloadComplete();
    void WebBrowserShowScriptError();
    void WebBrowserWebWorkerFinsihed() { gCaptchaYuklendi = true; }





    // ---- captcha and login (login/) ----
    bool fn_ShowCaptchaKodu();
    // The picture for CaptchaIDValue into both pictures; false when the request failed.
    bool downloadCaptchaPicture();
    QString fn_GetCaptchaIDValue();
    void BtnCapthcaYenileClick();
    bool pr_VedopGiris();
    // The login prologue, as the running mode's operation varies it; true when logged in and
    // the operation goes on.
    bool pr_OturumAc();
    void BtnGirisYapClick();
    // Chromium's script dialog: called inside the browser's callback, answers at once.
    void ChromJsdialog(const QString& message);
    void EdtDogrulamaKoduKeyDownEnter(bool tcPage);
    void pr_GuvenliCikis();
    // A menu step's element did not come within its limit: log line, message, safe logout, and
    // the run marked failed.
    void elementNeverCame(const QString& element);

    // ---- the run's journal (session/RunJournal.cpp) ----
    // With the host database open: hands back the journals of earlier runs for this database
    // and company that never handed back, then keeps this run's log in a journal of its own.
    void startJournal();
    // The hand-back has written the log (handedBack) or could write none of it: the journal
    // goes, or stays for the next run.
    void endJournal(bool handedBack);
    const LogJournal* journal() const { return journal_.get(); }

    // ---- evidence of a failed run (session/Evidence.cpp) ----
    // Saves, before the logout, what the views showed, the reading view's page without its
    // form values and scripts, and the log so far, with a line naming the failed step and what
    // it awaited, into a new folder of the company; the log says where. Once per run: a later
    // call adds nothing. A folder that cannot be made costs a log line only.
    void keepEvidence(const QString& failedStep);
    QString evidenceFolder() const { return evidenceFolder_; }

    // ---- a browser view's renderer process died (session/BrowserProcess.cpp) ----
    // The run ends as a failure said aloud: the log line, the evidence, the message, the close
    // (which hands back). view: the view's name; how: the status and exit code.
    void browserProcessEnded(const QString& view, const QString& how);

private:
    std::unique_ptr<LogJournal> journal_;
    bool journalFailed_ = false;
    bool evidenceAsked_ = false;
    QString evidenceFolder_;

    bool closeHandled_ = false;
    bool logHandedBack_ = false;   // the close has written the log (or will write none)
    bool operationRunning_ = false;

    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

} // namespace etb
