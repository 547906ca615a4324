#include "session/RunFailure.h"

#include "session/Evidence.h"
#include "session/RunState.h"
#include "session/Session.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>

namespace etb {

namespace {

// The newest evidence folders a company keeps.
constexpr int kKeptEvidenceFolders = 20;

// Whether the run has asked for its evidence, and where it went.
struct EvidenceState {
    bool asked = false;
    QString folder;
};

// The run's evidence, the failure road's second step: what the views showed, the reading view's
// page without its form values and scripts, and the log so far, with a line naming the failed
// step and what it awaited, saved before the logout into a new folder of the company; the log
// says where. Once per run: a later failure adds nothing. A folder that cannot be made costs a
// log line only.
void keepRunEvidence(Session& session, const QString& failedStep) {
    EvidenceState& st = session.state<EvidenceState>();
    const RunState& rs = runState(session);
    const CommandLine& cmd = session.cmd;
    const Services& s = session.services;
    // Once per run; nothing for a tool the host did not start, nothing after the hand-back
    // (the logout has been made, and the log has gone).
    if (st.asked || rs.closeHandled() || !cmd.tokenOk())
        return;
    st.asked = true;
    QString why;
    // The folder is the run's own company's (argument 8), whichever company a batch was at.
    const QString root = evidenceRoot(rs.gAnaDizin().isEmpty() ? cmd.anaDizin() : rs.gAnaDizin(), cmd.klavuz(), &why);
    if (root.isEmpty()) {
        session.pr_LogYaz(QStringLiteral("Hata tanı kayıtları saklanamadı: ") + why);
        return;
    }
    EvidenceContent content;
    content.failedStep = failedStep;
    if (!rs.gKlavuz().isEmpty() && rs.gKlavuz() != cmd.klavuz())
        content.failedStep += QStringLiteral("\nFirma: ") + rs.gKlavuz();
    // Every credential of the command line and of the login pages, and the codes typed.
    content.secrets = QStringList{cmd.kullaniciKodu(), cmd.parola(), cmd.sifre()};
    for (Ctl c : {Ctl::EdtKullaniciKodu, Ctl::EdtParola, Ctl::EdtSifre, Ctl::EdtDogrulamaKodu, Ctl::EdtDogrulamaKoduTC,
                  Ctl::EdtTCKimlikNo, Ctl::EdtGun, Ctl::EdtAy, Ctl::EdtYil, Ctl::EdtAnne1, Ctl::EdtAnne2,
                  Ctl::EdtYakinTCNo})
        content.secrets << s.ui.text(c);
    // The site's login token, wherever either view's address carries it.
    content.secrets << loginTokens({s.web.url(), s.chrom.url(), s.portal.url()});
    // Longer first: a secret that holds another is masked whole.
    std::sort(content.secrets.begin(), content.secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    if (s.pictures) {
        try {
            content.pictures = s.pictures->pictures();
        } catch (const std::exception& e) {
            session.pr_LogYaz(QStringLiteral("Tanı için ekran görüntüsü alınamadı: ") + QString::fromUtf8(e.what()));
        }
    }
    try {
        content.pageHtml = s.web.scrubbedHtml();
    } catch (const DomError& e) {
        session.pr_LogYaz(QStringLiteral("Tanı için sayfa okunamadı: ") + QString::fromUtf8(e.what()));
    }
    content.log = session.MemLog.lines();
    const EvidenceResult result = writeEvidence(root, QDateTime::currentDateTime(), content, kKeptEvidenceFolders);
    st.folder = result.folder;
    if (!result.folder.isEmpty())
        session.pr_LogYaz(QStringLiteral("Hata tanı kayıtları saklandı: ") + QDir::toNativeSeparators(result.folder));
    if (!result.error.isEmpty())
        session.pr_LogYaz(QStringLiteral("Hata tanı kayıtları saklanamadı: ") + result.error);
}

// The kind, as the evidence names it before the failed step.
QString kindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::NotThere: return QStringLiteral("not there");
    case FailureKind::NoAnswer: return QStringLiteral("no answer");
    case FailureKind::SiteAlert: return QStringLiteral("the site's alert");
    case FailureKind::LoadError: return QStringLiteral("a page load error");
    case FailureKind::BrowserEnded: return QStringLiteral("a browser process ended");
    case FailureKind::PageError: return QStringLiteral("a page error");
    case FailureKind::NotTaken: return QStringLiteral("not taken");
    case FailureKind::Unexpected: return QStringLiteral("an error no step handled");
    }
    return QStringLiteral("a failure");
}

} // namespace

QString evidenceFolder(Session& session) { return session.state<EvidenceState>().folder; }

void sayFailure(Session& session, const RunFailure& failure) {
    if (!failure.logLine.isEmpty())
        session.pr_LogYaz(failure.logLine);
    if (failure.keepsEvidence)
        keepRunEvidence(session, kindName(failure.kind) + QStringLiteral(": ") + failure.where);
    if (!failure.message.isEmpty() && (failure.endsRun || failure.closes))
        runState(session).markFailureSaid();
    if (!failure.message.isEmpty()) {
        switch (failure.messageKind) {
        case MessageKind::Info:
            BilgiMesaji(session.services.dialogs, failure.message);
            break;
        case MessageKind::Error:
            HataMesaji(session.services.dialogs, failure.message);
            break;
        case MessageKind::Plain:
            session.services.dialogs.plainMessage(failure.message);
            break;
        }
    }
    if (failure.logsOut)
        session.driver.pr_GuvenliCikis();
    if (failure.endsRun)
        runState(session).markFailed();
    if (failure.closes)
        session.services.ui.requestClose();
}

RunFailure endedRun(FailureKind kind, const QString& where, const QString& logLine, const QString& message) {
    return RunFailure{.kind = kind, .where = where, .logLine = logLine, .message = message, .logsOut = true, .endsRun = true};
}

RunFailure goesOn(FailureKind kind, const QString& where, const QString& logLine, const QString& message) {
    return RunFailure{.kind = kind, .where = where, .logLine = logLine, .message = message};
}

} // namespace etb
