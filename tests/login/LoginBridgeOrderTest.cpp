// The login prologue when the acting view's load end reaches the session before the token
// bridge has run. The views hand an address change to the bridge through a queued call (and
// Qt itself reports the address from a queued call), while the load end is handled at once:
// on a busy machine both come in one turn of the event loop, or the load end first. The
// login the site accepted must not be lost to that order.
#include "runtime/Environment.h"
#include "session/Session.h"
#include "operations/OperationTable.h"
#include "operations/tebligat/TebligatState.h"
#include "support/Fakes.h"
#include "login/LoginFlow.h"
#include "login/ViewEvents.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace etb;
using namespace etb::test;

const QUrl kLoggedIn(QStringLiteral("http://127.0.0.1:9/uygulama/anasayfa?token=T1"));

// A session with fakes whose pump, on each turn, first runs what is queued and then delivers
// the acting view's events that the test scheduled for that turn.
struct OrderRig : FakeServices {
    OrderRig() {
        session = std::make_unique<Session>(services(),
                                            CommandLine({kLaunchToken, "KULLANICI1", "parola1", "sifre1",
                                                         "TebligatKontrol", "KullaniciGirisi", "", "", "", "",
                                                         "", ""}));
        session->MemLog.open();
        // What the start-up keeps of the e-notification check's row (its login prologue).
        session->running = runningOperation(operationFor(session->cmd.keyword()));
        loginFlow(*session).startAfresh(etb::LoginKind::Kullanici);
        tebligatState(*session).gETebligatKontrolIcinAcildi = true;
        chrom.current = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        chrom.onScript = [this](const QString& code) {
            if (code == QStringLiteral("javascript: giris();"))
                answerTurn = pump.turns + kAnswerAfterTurns;
        };
        pump.onTurn = [this](int turn) {
            QCoreApplication::processEvents();
            if (answerTurn > 0 && onAnswer)
                onAnswer(turn - answerTurn);
        };
    }

    // The views' own delivery: the load end at once, the address change through a queued call
    // (the acting view's address is the new one from then on).
    void loadStart() { session->guard([this] { viewEvents(*session).ChromLoadStart(); }); }
    void loadEnd() { session->guard([this] { viewEvents(*session).ChromLoadEnd(); }); }
    void loadError() { session->guard([this] { viewEvents(*session).ChromLoadError(QStringLiteral("net::ERR_EMPTY_RESPONSE")); }); }
    void addressChange(const QUrl& url) {
        chrom.current = url;
        session->post([s = session.get(), url] { viewEvents(*s).ChromAddressChange(url); });
    }

    QStringList log() const {
        QStringList lines;
        for (const LogLine& l : session->MemLog.lines())
            lines << l.LOG_ACIKLAMA;
        return lines;
    }

    // The site answers well inside the prologue's wait (past its pause after sending).
    static constexpr int kAnswerAfterTurns = 20;
    int answerTurn = 0;
    std::function<void(int sinceAnswer)> onAnswer;

    std::unique_ptr<Session> session;
};

struct OrderCase {
    const char* name;
    bool loadEndFirst;   // the load end a turn before the address change (else in the same turn, after it)
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class BridgeOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(BridgeOrder, TheAcceptedLoginIsNotLost) {
    const OrderCase& c = GetParam();
    OrderRig r;
    r.onAnswer = [&](int sinceAnswer) {
        if (c.loadEndFirst) {
            if (sinceAnswer == 0)
                r.loadEnd();
            else if (sinceAnswer == 1)
                r.addressChange(kLoggedIn);
        } else if (sinceAnswer == 0) {
            r.addressChange(kLoggedIn);
            r.loadEnd();
        }
    };

    bool loggedIn = false;
    r.session->guard([&] { loggedIn = loginFlow(*r.session).pr_OturumAc().loggedIn(); });

    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(loginFlow(*r.session).gGirisBasarili());
    EXPECT_EQ(r.web.navigations, QVector<QUrl>{kLoggedIn});
    EXPECT_TRUE(r.ui.hidden);
    EXPECT_TRUE(r.dialogs.boxes.isEmpty());
    EXPECT_EQ(r.ui.closeRequests, 0);
    const QStringList log = r.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Sistem başarıyla giriş yapıldı."))) << log.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Arrivals, BridgeOrder,
                         testing::Values(OrderCase{"AddressAndLoadEndInOneTurn", false},
                                         OrderCase{"LoadEndBeforeTheAddress", true}),
                         [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The logged-in page's address reaches the bridge, which mirrors it, while the acting view is
// still loading that page; its load then fails. The failure must be known before the login
// counts: the operation ends with the page error said, as for any page error during the login.
TEST(BridgeOrder, ALoadErrorAfterTheMirrorStillEndsTheLogin) {
    OrderRig r;
    r.onAnswer = [&](int sinceAnswer) {
        if (sinceAnswer == 0) {
            r.loadStart();
            r.addressChange(kLoggedIn);
        } else if (sinceAnswer == 8) {
            r.loadError();
            r.loadEnd();
        }
    };

    bool loggedIn = true;
    r.session->guard([&] { loggedIn = loginFlow(*r.session).pr_OturumAc().loggedIn(); });

    EXPECT_FALSE(loggedIn);
    EXPECT_FALSE(loginFlow(*r.session).gGirisBasarili());
    EXPECT_EQ(r.web.navigations, QVector<QUrl>{kLoggedIn});
    EXPECT_FALSE(r.ui.hidden);
    ASSERT_EQ(r.dialogs.boxes.size(), 1);
    EXPECT_TRUE(r.dialogs.boxes.first().text.startsWith(QStringLiteral("Giriş sırasında sayfa yüklenemedi (")))
        << r.dialogs.boxes.first().text.toStdString();
    const QStringList log = r.log();
    EXPECT_FALSE(log.contains(QStringLiteral("Sistem başarıyla giriş yapıldı."))) << log.join('|').toStdString();
}

} // namespace
