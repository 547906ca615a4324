// Smoke tests of the training site over plain HTTP: it starts, captchas check out
// only with their own code, logins accept good values and reject bad ones with
// the alert words the tool relies on, documents answer as PDFs (and fail when a
// scenario says so), and the control interface reports what happened.

#include "support/TrainingSite.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// Reads and parses the demo scenario file on each call, so every caller gets its own copy to edit
// before passing it to loadScenario. If the file cannot be opened, the result is an empty object,
// and SetUp hands that to loadScenario unchanged.
QJsonObject demoScenario() {
    QFile f(TrainingSite::scenarioPath(QStringLiteral("demo")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Compact serialization used as the body of every JSON POST in these tests, through postJson or
// directly with site().post.
QByteArray toJson(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// One site is shared by the whole suite: it is started once in SetUpTestSuite and reloaded with
// the demo scenario before each test. The helpers build on one another: newCaptchaId feeds
// loginValues, which feeds loginToken, whose token list and openAndGetDocument use.
class SiteHttpTest : public ::testing::Test {
protected:
    // The site is allocated before the start check. So if start fails, the ASSERT returns with
    // site_ non-null but not running, and every SetUp then stops its test at running().
    static void SetUpTestSuite() {
        site_ = new TrainingSite;
        ASSERT_TRUE(site_->start(TrainingSite::scenarioPath(QStringLiteral("demo")))) << qPrintable(site_->errorString());
    }
    // Runs after the last test of the suite; resetting site_ to nullptr keeps SetUp's null check
    // meaningful if the suite is run again in the same process.
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }
    // Reloading the demo scenario before every test undoes any scenario edits an earlier test made
    // through loadScenario. The asserts end the test early when the shared site never came up.
    void SetUp() override {
        ASSERT_NE(site_, nullptr);
        ASSERT_TRUE(site_->running());
        ASSERT_TRUE(site_->loadScenario(demoScenario())) << qPrintable(site_->errorString());
    }

    // Dereferences the shared pointer, so it is only usable between SetUpTestSuite and
    // TearDownTestSuite.
    TrainingSite& site() { return *site_; }

    // Loads a captcha frame of the login page and returns the id it carries.
    QString newCaptchaId(const QString& form = QStringLiteral("KKODU")) {
        // The form name goes into the query unescaped. KKODU, the default, is the user-code form;
        // IdentityNumberLogin asks for TCKN.
        const auto r = site().get(site().applicationUrl(QStringLiteral("/captcha/cerceve?form=") + form));
        // Captures the unquoted value up to the first quote, apostrophe, '>' or whitespace. It is
        // static, so the pattern is compiled once for all calls.
        static const QRegularExpression cid(QStringLiteral("id=\"cid\" value=([^\"'>\\s]+)>"));
        const auto m = cid.match(QString::fromUtf8(r.body));
        // An empty string means the frame carried no id in that shape; callers check for this with
        // isEmpty.
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // The path may already carry its own query string, such as token=...; it is appended to the
    // application root as given.
    TrainingSite::Response postJson(const QString& path, const QJsonObject& body) {
        return site().post(site().applicationUrl(path), toJson(body));
    }

    // A user-code login with the demo's credentials, some of them replaced.
    QJsonObject loginValues(const QJsonObject& changes = {}) {
        // A fresh id is drawn on every call because an id is used up once it has been checked, as
        // ACaptchaChecksOutOnlyWithItsOwnCodeAndOnlyOnce shows. Each login therefore starts with
        // an unchecked captcha.
        const QString id = newCaptchaId();
        // The captcha code is read back from the site through captchaCode for this id rather than
        // from the picture.
        QJsonObject v{{QStringLiteral("kullaniciKodu"), QStringLiteral("12345678")},
                      {QStringLiteral("parola"), QStringLiteral("Parola.2024")},
                      {QStringLiteral("sifre"), QStringLiteral("Sifre.2024")},
                      {QStringLiteral("dkKKODU"), site().captchaCode(id)},
                      {QStringLiteral("cid"), id}};
        // QJsonObject::insert replaces an existing key and adds a missing one. For example,
        // changes {"parola": "yanlis"} alters only that field and keeps the other four base
        // values.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            v.insert(it.key(), it.value());
        return v;
    }

    // Logs in and answers the session token.
    QString loginToken() {
        // Performs a full user-code login with the unchanged demo values.
        const auto r = postJson(QStringLiteral("/giris"), loginValues());
        // If the login is refused there is no "adres", toString gives an empty string, and the
        // token below comes out empty; callers assert on that.
        const QString address = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("adres")).toString();
        // The token is the "token" query item of the returned address, for example the value after
        // token= in "/uygulama/anasayfa?token=...".
        return QUrlQuery(QUrl(address).query()).queryItemValue(QStringLiteral("token"));
    }

    QJsonObject list(const QString& token) {
        // The token is appended raw. An answer that is not a JSON object parses to an empty
        // object.
        const auto r = site().get(site().applicationUrl(QStringLiteral("/api/tebligat/liste?token=") + token));
        return QJsonDocument::fromJson(r.body).object();
    }

    // Opens notification i in the session and answers its document address.
    QString openAndGetDocument(const QString& token, int i) {
        // The envelope must be opened first: OpeningAnEnvelope shows that row 0 has no "belge"
        // entry before opening. The status of this POST is not checked.
        postJson(QStringLiteral("/api/tebligat/zarf?token=%1&sira=%2").arg(token).arg(i), {});
        // Follows bildirimler[i].belge.adres. A missing level at any step yields an empty string,
        // which callers test with isEmpty.
        return list(token)
            .value(QStringLiteral("bildirimler")).toArray().at(i).toObject()
            .value(QStringLiteral("belge")).toObject().value(QStringLiteral("adres")).toString();
    }

    // Shared by all tests of the fixture; it is defined out of class just below.
    static TrainingSite* site_;
};

TrainingSite* SiteHttpTest::site_ = nullptr;

// Checks only the PDF header and the end-of-file marker. trimmed() lets trailing whitespace after
// %%EOF pass, while a body cut off midway fails the end check.
bool isPdf(const QByteArray& body) {
    return body.startsWith("%PDF-") && body.trimmed().endsWith("%%EOF");
}

// The two roots must be loopback HTTP on different ports, and each page must carry the element ids
// and script calls that the login and portal steps rely on.
TEST_F(SiteHttpTest, PrintsTwoLoopbackRootsThatServeLoginAndPortal) {
    const QUrl app = site().applicationRoot();
    const QUrl portal = site().portalRoot();
    EXPECT_EQ(app.scheme(), QStringLiteral("http"));
    EXPECT_EQ(app.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(portal.host(), QStringLiteral("127.0.0.1"));
    EXPECT_NE(app.port(), portal.port());
    EXPECT_EQ(app.path(), QStringLiteral("/"));

    const auto login = site().get(app);
    EXPECT_EQ(login.status, 200);
    // Streaming the marker into the failure message names the one that is missing.
    for (const char* marker : {"id=\"kullaniciKodu\"", "id=\"parola\"", "id=\"sifre\"", "id=\"dkKKODU\"",
                               "id=\"captchaKKODU\"", "id=\"tc\"", "id=\"tcYakin\"", "id=\"dkTCKN\"",
                               "id=\"captchaTCKN\"", "giris();", "girisTckn();"})
        EXPECT_TRUE(login.body.contains(marker)) << marker;

    const auto portalPage = site().get(portal);
    EXPECT_EQ(portalPage.status, 200);
    for (const char* marker : {"id=\"gen__1056\"", "id=\"gen__1057\"", "id=\"gen__1064\""})
        EXPECT_TRUE(portalPage.body.contains(marker)) << marker;
}

// Binding port 0 lets the OS pick a free port. The probe is then closed so that the site can
// listen on that same number.
TEST(SiteStartTest, ExplicitPortGivesThePortalTheNextPort) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    TrainingSite site;
    ASSERT_TRUE(site.start(TrainingSite::scenarioPath(QStringLiteral("demo")),
                           {QStringLiteral("--port"), QString::number(port)}))
        << qPrintable(site.errorString());
    EXPECT_EQ(site.applicationRoot().port(), port);
    // With --port 40000, for example, the application listens on 40000 and the portal on 40001.
    EXPECT_EQ(site.portalRoot().port(), port + 1);
}

// Given a certificate and key, both roots switch to https, and both still answer 200 through the
// site's own get.
TEST(SiteStartTest, ServesHttpsWithTheTestCertificate) {
    const QString tls = TrainingSite::siteDir() + QStringLiteral("/tls/");
    TrainingSite site;
    ASSERT_TRUE(site.start(TrainingSite::scenarioPath(QStringLiteral("demo")),
                           {QStringLiteral("--tls-cert"), tls + QStringLiteral("localhost-cert.pem"),
                            QStringLiteral("--tls-key"), tls + QStringLiteral("localhost-key.pem")}))
        << qPrintable(site.errorString());
    EXPECT_EQ(site.applicationRoot().scheme(), QStringLiteral("https"));
    EXPECT_EQ(site.portalRoot().scheme(), QStringLiteral("https"));
    EXPECT_EQ(site.get(site.applicationRoot()).status, 200);
    EXPECT_EQ(site.get(site.portalRoot()).status, 200);
}

// A scenario given by name: the site's own from its scenarios/, an operation's from that
// operation's folder; the lookup of the tests finds the same file.
TEST(SiteStartTest, FindsAScenarioByNameInTheSiteOrInItsOperationsFolder) {
    // The fields are the scenario name, the folder it must resolve into, and an optional top-level
    // key that only that scenario has.
    struct Case {
        const char* name;
        const char* folder;  // where the file lies, under the source tree
        const char* block;   // a key only that scenario has, "" for none
    };
    // One scenario belongs to the site and two to operations; only pos has a key of its own to
    // check.
    for (const Case& c : {Case{"no-captcha", "tests/site/scenarios", ""}, Case{"pos", "tests/operations/pos", "pos"},
                          Case{"empty-box", "tests/operations/tebligat", ""}}) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // Only the path suffix is compared, so the check holds wherever the source tree lies.
        EXPECT_TRUE(TrainingSite::scenarioPath(name).endsWith(QStringLiteral("%1/%2.json").arg(QLatin1String(c.folder), name)))
            << qPrintable(TrainingSite::scenarioPath(name));
        TrainingSite site;
        // start gets a bare name here instead of a path; resolving that name is what this test
        // checks.
        ASSERT_TRUE(site.start(name)) << qPrintable(site.errorString());
        QFile file(TrainingSite::scenarioPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject given = QJsonDocument::fromJson(file.readAll()).object();
        // /_control/scenario reports the scenario the site is using. Its user and notifications
        // must equal those in the file the lookup found.
        const QJsonObject inUse =
            QJsonDocument::fromJson(site.get(site.applicationUrl(QStringLiteral("/_control/scenario"))).body).object();
        EXPECT_EQ(inUse.value(QStringLiteral("user")), given.value(QStringLiteral("user")));
        EXPECT_EQ(inUse.value(QStringLiteral("notifications")), given.value(QStringLiteral("notifications")));
        // An empty block string has '\0' as its first character, which skips the check.
        if (*c.block) {
            EXPECT_TRUE(inUse.value(QLatin1String(c.block)).isObject());
        }
    }
    TrainingSite none;
    // An unknown name must make start fail; 10000 is the same third argument
    // RefusesABrokenScenario passes.
    EXPECT_FALSE(none.start(QStringLiteral("yok-boyle-senaryo"), {}, 10000));
}

TEST(SiteStartTest, RefusesABrokenScenario) {
    QTemporaryFile broken;
    ASSERT_TRUE(broken.open());
    // A notification made of nothing but a "zarf" field must be refused when the site starts.
    broken.write("{\"notifications\": [{\"zarf\": \"Zarf Kapat\"}]}");
    // Closing flushes the text to disk. The QTemporaryFile keeps the file until the object is
    // destroyed, so start can still read it.
    broken.close();
    TrainingSite site;
    EXPECT_FALSE(site.start(broken.fileName(), {}, 10000));
}

// Each frame load must issue a new captcha id whose JPEG picture can be fetched; an id the site
// never issued has neither a picture nor a code.
TEST_F(SiteHttpTest, EveryFrameLoadIssuesANewCaptchaWithItsPicture) {
    // The TCKN frame is checked here; the KKODU frames come from newCaptchaId below.
    const auto frame = site().get(site().applicationUrl(QStringLiteral("/captcha/cerceve?form=TCKN")));
    // The hidden id is written unquoted at the end of its element's markup.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<input [^>]*id=\"cid\" value=[0-9a-f]+>"))
                    .match(QString::fromUtf8(frame.body)).hasMatch())
        << frame.body.constData();

    // Two loads in a row must give two different ids.
    const QString first = newCaptchaId();
    const QString second = newCaptchaId();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    // Under the demo scenario the code is the fixed K7P2M; the next test switches to random codes.
    EXPECT_EQ(site().captchaCode(first), QStringLiteral("K7P2M"));

    const auto picture = site().get(site().applicationUrl(QStringLiteral("/captcha/jcaptcha?imageID=") + first));
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.header("Content-Type"), QByteArray("image/jpeg"));
    EXPECT_FALSE(QImage::fromData(picture.body, "JPEG").isNull());

    // An unknown id gets a 404 for its picture, and captchaCode answers an empty string for it.
    const auto unknown = site().get(site().applicationUrl(QStringLiteral("/captcha/jcaptcha?imageID=0000")));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_TRUE(site().captchaCode(QStringLiteral("0000")).isEmpty());
}

// An id checks out only with its own code, in either letter case, and only once.
TEST_F(SiteHttpTest, ACaptchaChecksOutOnlyWithItsOwnCodeAndOnlyOnce) {
    QJsonObject scenario = demoScenario();
    // The captcha object is replaced by one holding only "enabled", which gives random codes as
    // the trailing comment says.
    scenario.insert(QStringLiteral("captcha"), QJsonObject{{QStringLiteral("enabled"), true}});  // random codes
    ASSERT_TRUE(site().loadScenario(scenario));

    // Draw ids until two have different codes.
    const QString id = newCaptchaId();
    QString other;
    // Draws at most 20 more ids and stops as soon as one is non-empty with a code different from
    // id's. If all 20 draws match, the ASSERT below fails instead of looping forever.
    for (int i = 0; i < 20 && (other.isEmpty() || site().captchaCode(other) == site().captchaCode(id)); ++i)
        other = newCaptchaId();
    ASSERT_NE(site().captchaCode(id), site().captchaCode(other));

    // The correct id paired with another captcha's code must be refused with the "Doğrulama"
    // alert.
    const QJsonObject withOthersCode = loginValues({{QStringLiteral("cid"), id},
                                                    {QStringLiteral("dkKKODU"), site().captchaCode(other)}});
    const auto rejected = postJson(QStringLiteral("/giris"), withOthersCode);
    EXPECT_TRUE(QString::fromUtf8(rejected.body).contains(QStringLiteral("Doğrulama"))) << rejected.body.constData();

    // A fresh id is used because id was already consumed by the refused check above.
    const QString fresh = newCaptchaId();
    // Lower-casing the code must still succeed, so the check ignores letter case.
    const QJsonObject own = loginValues({{QStringLiteral("cid"), fresh},
                                         {QStringLiteral("dkKKODU"), site().captchaCode(fresh).toLower()}});
    EXPECT_TRUE(QJsonDocument::fromJson(postJson(QStringLiteral("/giris"), own).body)
                    .object().value(QStringLiteral("ok")).toBool());
    // The id is used up by its check.
    const auto replay = postJson(QStringLiteral("/giris"), own);
    // The same body sent again reuses the consumed id and is refused.
    EXPECT_TRUE(QString::fromUtf8(replay.body).contains(QStringLiteral("Doğrulama")));
}

// Each case changes one login value and expects either success or the alert word plus the matching
// "reason" in the login-rejected event.
TEST_F(SiteHttpTest, UserCodeLoginAcceptsGoodValuesAndNamesTheWrongOne) {
    struct Case {
        const char* name;
        QJsonObject changes;
        const char* alertWord;  // nullptr: the login succeeds
        const char* reason;
    };
    // "unknown id" and "code" share the reason "captcha", while an empty code has its own reason,
    // "captcha-empty".
    const QList<Case> cases = {
        {"good", {}, nullptr, nullptr},
        {"user code", {{QStringLiteral("kullaniciKodu"), QStringLiteral("99999999")}}, "Kullanıcı", "kullaniciKodu"},
        {"parola", {{QStringLiteral("parola"), QStringLiteral("yanlis")}}, "Parola", "parola"},
        {"sifre", {{QStringLiteral("sifre"), QStringLiteral("yanlis")}}, "Şifre", "sifre"},
        {"code", {{QStringLiteral("dkKKODU"), QStringLiteral("XXXXX")}}, "Doğrulama", "captcha"},
        {"empty code", {{QStringLiteral("dkKKODU"), QString()}}, "Doğrulama", "captcha-empty"},
        {"unknown id", {{QStringLiteral("cid"), QStringLiteral("ffff")}}, "Doğrulama", "captcha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // reset empties the event list, as ControlInterface shows, so each size-1 count refers to
        // this case alone.
        ASSERT_TRUE(site().reset());
        const auto r = postJson(QStringLiteral("/giris"), loginValues(c.changes));
        // Refusals still answer 200; success or failure is carried in the JSON "ok" and "mesaj"
        // fields.
        ASSERT_EQ(r.status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(r.body).object();
        if (!c.alertWord) {
            EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool());
            EXPECT_TRUE(answer.value(QStringLiteral("adres")).toString().contains(QStringLiteral("token=")));
            ASSERT_EQ(site().eventsOfKind(QStringLiteral("login")).size(), 1);
            // A successful login must produce exactly one login event and no rejection, so the
            // checks below are skipped.
            continue;
        }
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool());
        EXPECT_TRUE(answer.value(QStringLiteral("mesaj")).toString().contains(QString::fromUtf8(c.alertWord)))
            << qPrintable(answer.value(QStringLiteral("mesaj")).toString());
        const auto rejected = site().eventsOfKind(QStringLiteral("login-rejected"));
        ASSERT_EQ(rejected.size(), 1);
        EXPECT_EQ(rejected.at(0).value(QStringLiteral("reason")).toString(), QString::fromLatin1(c.reason));
        EXPECT_TRUE(site().eventsOfKind(QStringLiteral("login")).isEmpty());
    }
}

TEST_F(SiteHttpTest, ValuesWithQuotesBackslashesAndTurkishLettersArriveIntact) {
    // The value holds a double quote, a backslash, an apostrophe, Turkish letters and a closing
    // script tag.
    const QString parola = QStringLiteral("a\"b\\c'ğüşİı</script>");
    QJsonObject scenario = demoScenario();
    QJsonObject user = scenario.value(QStringLiteral("user")).toObject();
    // The scenario's expected password is set to the same string. Login then succeeds only if the
    // posted value reaches the site unchanged.
    user.insert(QStringLiteral("parola"), parola);
    scenario.insert(QStringLiteral("user"), user);
    ASSERT_TRUE(site().loadScenario(scenario));

    const auto r = postJson(QStringLiteral("/giris"), loginValues({{QStringLiteral("parola"), parola}}));
    EXPECT_TRUE(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("ok")).toBool()) << r.body.constData();
    const auto logins = site().eventsOfKind(QStringLiteral("login"));
    ASSERT_EQ(logins.size(), 1);
    // The login event echoes the posted values, so it shows the string byte for byte as the site
    // received it.
    EXPECT_EQ(logins.at(0).value(QStringLiteral("values")).toObject().value(QStringLiteral("parola")).toString(), parola);
}

// Identity-number login posts to /giris/tckn with the person's number, birth date, name initials
// and a relative's number, plus the TCKN captcha.
TEST_F(SiteHttpTest, IdentityNumberLogin) {
    struct Case {
        const char* name;
        QJsonObject changes;
        bool ok;
    };
    const QList<Case> cases = {
        {"good", {}, true},
        {"numbers without leading zero, lower-case letters", {{QStringLiteral("gun"), QStringLiteral("7")},
                                                              {QStringLiteral("ak1"), QStringLiteral("ş")},
                                                              {QStringLiteral("ak2"), QStringLiteral("a")}}, true},
        {"wrong month", {{QStringLiteral("ay"), QStringLiteral("04")}}, false},
        {"wrong relative", {{QStringLiteral("tcYakin"), QStringLiteral("10000000000")}}, false},
        {"wrong number", {{QStringLiteral("tc"), QStringLiteral("10000000000")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case draws its own TCKN captcha, since an id is used up by its check.
        const QString id = newCaptchaId(QStringLiteral("TCKN"));
        QJsonObject v{{QStringLiteral("tc"), QStringLiteral("10000000146")}, {QStringLiteral("gun"), QStringLiteral("07")},
                      {QStringLiteral("ay"), QStringLiteral("03")}, {QStringLiteral("yil"), QStringLiteral("1980")},
                      {QStringLiteral("ak1"), QStringLiteral("Ş")}, {QStringLiteral("ak2"), QStringLiteral("A")},
                      {QStringLiteral("tcYakin"), QStringLiteral("10000000078")},
                      {QStringLiteral("dkTCKN"), site().captchaCode(id)}, {QStringLiteral("cid"), id}};
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
            v.insert(it.key(), it.value());
        const QJsonObject answer = QJsonDocument::fromJson(postJson(QStringLiteral("/giris/tckn"), v).body).object();
        EXPECT_EQ(answer.value(QStringLiteral("ok")).toBool(), c.ok);
        if (!c.ok) {
            // Each refused case reports the "Kullanıcı" alert, whichever field was wrong.
            EXPECT_TRUE(answer.value(QStringLiteral("mesaj")).toString().contains(QStringLiteral("Kullanıcı")));
        }
    }
}

TEST_F(SiteHttpTest, WithoutCaptchaThePageHasNoFramesAndNoCodeIsAsked) {
    QJsonObject scenario = demoScenario();
    // With "enabled" false the login page has no captcha frames or fields.
    scenario.insert(QStringLiteral("captcha"), QJsonObject{{QStringLiteral("enabled"), false}});
    ASSERT_TRUE(site().loadScenario(scenario));
    const auto page = site().get(site().applicationRoot());
    EXPECT_FALSE(page.body.contains("captchaKKODU"));
    EXPECT_FALSE(page.body.contains("captchaTCKN"));
    EXPECT_FALSE(page.body.contains("\"cid\""));
    EXPECT_FALSE(page.body.contains("dkKKODU"));
    // The body is built by hand instead of with loginValues, which would draw a captcha id and
    // send a code.
    const QJsonObject answer = QJsonDocument::fromJson(
        postJson(QStringLiteral("/giris"), QJsonObject{{QStringLiteral("kullaniciKodu"), QStringLiteral("12345678")},
                                                       {QStringLiteral("parola"), QStringLiteral("Parola.2024")},
                                                       {QStringLiteral("sifre"), QStringLiteral("Sifre.2024")}})
            .body).object();
    EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool());
}

TEST_F(SiteHttpTest, InjectedLoginFailures) {
    QJsonObject scenario = demoScenario();
    // The loginAlert text must come back unchanged as the "mesaj" of a login that would otherwise
    // succeed.
    scenario.insert(QStringLiteral("loginAlert"), QStringLiteral("Sistem bakımda. Lütfen daha sonra deneyiniz."));
    ASSERT_TRUE(site().loadScenario(scenario));
    const QJsonObject answer = QJsonDocument::fromJson(postJson(QStringLiteral("/giris"), loginValues()).body).object();
    EXPECT_EQ(answer.value(QStringLiteral("mesaj")).toString(), QStringLiteral("Sistem bakımda. Lütfen daha sonra deneyiniz."));

    // loginAlert is removed first so that only the hold is injected in the second part.
    scenario.remove(QStringLiteral("loginAlert"));
    scenario.insert(QStringLiteral("loginNeverAnswers"), true);
    ASSERT_TRUE(site().loadScenario(scenario));
    // The 1500 passed to post is a limit; status 0 means no answer arrived within it.
    const auto held = site().post(site().applicationUrl(QStringLiteral("/giris")), toJson(loginValues()),
                                  "application/json", 1500);
    EXPECT_EQ(held.status, 0);
    // A held login records login-held and never login.
    EXPECT_EQ(site().eventsOfKind(QStringLiteral("login-held")).size(), 1);
    EXPECT_TRUE(site().eventsOfKind(QStringLiteral("login")).isEmpty());
}

TEST_F(SiteHttpTest, InjectedPageErrorsAndDelays) {
    QJsonObject scenario = demoScenario();
    // "/" answers with a dropped connection. The home page answers 500 for one request only
    // ("times": 1) and then normally. The captcha frame is delayed by 700 ms.
    scenario.insert(QStringLiteral("pageErrors"),
                    QJsonObject{{QStringLiteral("/"), QStringLiteral("reset")},
                                {QStringLiteral("/uygulama/anasayfa"),
                                 QJsonObject{{QStringLiteral("kind"), QStringLiteral("status")},
                                             {QStringLiteral("status"), 500}, {QStringLiteral("times"), 1}}}});
    scenario.insert(QStringLiteral("pageDelayMs"), QJsonObject{{QStringLiteral("/captcha/cerceve"), 700}});
    ASSERT_TRUE(site().loadScenario(scenario));

    const auto dropped = site().get(site().applicationRoot());
    // A dropped connection gives status 0 and a non-empty error text instead of an HTTP status.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_FALSE(dropped.error.isEmpty());

    // loginToken never loads "/", so the dropped root does not affect it; it does load the delayed
    // frame through newCaptchaId.
    const QString token = loginToken();  // the frame loads late but loads
    ASSERT_FALSE(token.isEmpty());
    const QUrl app = site().applicationUrl(QStringLiteral("/uygulama/anasayfa?token=") + token);
    EXPECT_EQ(site().get(app).status, 500);
    EXPECT_EQ(site().get(app).status, 200);  // "times": 1

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(newCaptchaId().isEmpty());
    // Expects at least 650 ms against the 700 ms configured for the frame.
    EXPECT_GE(clock.elapsed(), 650);
}

// The session is identified by the token in the URL. Once it is logged out, pages redirect and the
// API answers 401, and a repeated logout still answers 200.
TEST_F(SiteHttpTest, SessionsLiveInTheTokenAndEndWithLogout) {
    const QString token = loginToken();
    ASSERT_FALSE(token.isEmpty());
    const QUrl app = site().applicationUrl(QStringLiteral("/uygulama/anasayfa?token=") + token);
    const auto page = site().get(app);
    EXPECT_EQ(page.status, 200);
    // The page carries the menu script and the logout element.
    EXPECT_TRUE(page.body.contains("id=\"gen__1010\" class=\"csc-image selectable\""));

    // An unknown token redirects with 302 instead of returning an error page.
    EXPECT_EQ(site().get(site().applicationUrl(QStringLiteral("/uygulama/anasayfa?token=nope"))).status, 302);

    EXPECT_EQ(postJson(QStringLiteral("/api/cikis?token=") + token, {}).status, 200);
    // The second logout is recorded with alreadyEnded true, as checked below.
    EXPECT_EQ(postJson(QStringLiteral("/api/cikis?token=") + token, {}).status, 200);  // a second view logs out too
    EXPECT_EQ(site().get(app).status, 302);
    // Pages redirect after logout, while the list API answers 401.
    EXPECT_EQ(site().get(site().applicationUrl(QStringLiteral("/api/tebligat/liste?token=") + token)).status, 401);
    const auto logouts = site().eventsOfKind(QStringLiteral("logout"));
    ASSERT_EQ(logouts.size(), 2);
    EXPECT_FALSE(logouts.at(0).value(QStringLiteral("alreadyEnded")).toBool());
    EXPECT_TRUE(logouts.at(1).value(QStringLiteral("alreadyEnded")).toBool());
}

// Opening row 0 changes its envelope label, sets a read date and adds a document address without a
// token. A second open only records alreadyOpen. A row with an empty envelope cannot be opened.
TEST_F(SiteHttpTest, OpeningAnEnvelopeIsSharedByTheSessionAndIdempotent) {
    const QString token = loginToken();
    QJsonArray before = list(token).value(QStringLiteral("bildirimler")).toArray();
    // The demo holds three notifications: row 0 unopened without "belge", and row 2 already
    // showing its contents.
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(before.at(0).toObject().value(QStringLiteral("zarf")).toString(), QStringLiteral("Zarf Aç"));
    EXPECT_FALSE(before.at(0).toObject().contains(QStringLiteral("belge")));
    EXPECT_EQ(before.at(2).toObject().value(QStringLiteral("zarf")).toString(), QStringLiteral("Zarf İçeriği Gör"));

    // Opened twice on purpose, so that the two envelope-open events differ only in alreadyOpen.
    for (int view = 0; view < 2; ++view)
        postJson(QStringLiteral("/api/tebligat/zarf?token=%1&sira=0").arg(token), {});
    const QJsonObject after = list(token).value(QStringLiteral("bildirimler")).toArray().at(0).toObject();
    EXPECT_EQ(after.value(QStringLiteral("zarf")).toString(), QStringLiteral("Zarf İçeriği Gör"));
    EXPECT_FALSE(after.value(QStringLiteral("okunmaTarihi")).toString().isEmpty());
    // The document address carries no token=; it is reached without the session token.
    EXPECT_FALSE(after.value(QStringLiteral("belge")).toObject().value(QStringLiteral("adres")).toString().contains(
        QStringLiteral("token=")));

    const auto opens = site().eventsOfKind(QStringLiteral("envelope-open"));
    ASSERT_EQ(opens.size(), 2);
    EXPECT_FALSE(opens.at(0).value(QStringLiteral("alreadyOpen")).toBool());
    EXPECT_TRUE(opens.at(1).value(QStringLiteral("alreadyOpen")).toBool());
    EXPECT_EQ(opens.at(0).value(QStringLiteral("token")).toString(), token);
    // state() reflects the open in the scenario's own notification entry as "opened".
    EXPECT_TRUE(site().state().value(QStringLiteral("notifications")).toArray().at(0).toObject()
                    .value(QStringLiteral("opened")).toBool());

    // A row without an envelope cannot be opened.
    QJsonObject scenario = demoScenario();
    QJsonArray notes = scenario.value(QStringLiteral("notifications")).toArray();
    // Blanking row 0's "zarf" gives a row that has no envelope.
    QJsonObject none = notes.at(0).toObject();
    none.insert(QStringLiteral("zarf"), QString());
    notes[0] = none;
    scenario.insert(QStringLiteral("notifications"), notes);
    ASSERT_TRUE(site().loadScenario(scenario));
    // A new login is used with the reloaded scenario.
    const QString second = loginToken();
    // Opening the envelope-less row answers 404.
    EXPECT_EQ(postJson(QStringLiteral("/api/tebligat/zarf?token=%1&sira=0").arg(second), {}).status, 404);
}

// Fetching the same address twice must return identical PDF bytes, each time as an attachment
// named after the document number, and log one document event per request.
TEST_F(SiteHttpTest, ADocumentAnswersTheSamePdfAsAnAttachmentEveryTime) {
    const QString address = openAndGetDocument(loginToken(), 0);
    ASSERT_FALSE(address.isEmpty());
    QByteArray first;
    for (int request = 0; request < 2; ++request) {
        SCOPED_TRACE(request);
        const auto r = site().get(site().applicationUrl(address));
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Content-Type"), QByteArray("application/pdf"));
        // startsWith allows further parameters after the filename.
        EXPECT_TRUE(r.header("Content-Disposition").startsWith("attachment; filename=\"Tebligat_2024010001.pdf\""))
            << r.header("Content-Disposition").constData();
        EXPECT_TRUE(isPdf(r.body));
        if (request == 0) {
            first = r.body;
        } else {
            EXPECT_EQ(r.body, first);
        }
    }
    EXPECT_EQ(site().eventsOfKind(QStringLiteral("document")).size(), 2);
    // An unknown anahtar answers 404.
    EXPECT_EQ(site().get(site().applicationUrl(QStringLiteral("/ebelge/indir?anahtar=bilinmeyen"))).status, 404);
}

// Rows are fetched in the order 1 then 0, so the events follow request order, not row order. Each
// event's "key" is the notification's number, and row 0's belgeNo is the same value.
TEST_F(SiteHttpTest, TheDocumentEventNamesTheNotificationsNumberAsItsKey) {
    const QString token = loginToken();
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        site().get(site().applicationUrl(openAndGetDocument(token, i)));
    }
    const auto documents = site().eventsOfKind(QStringLiteral("document"));
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents.at(0).value(QStringLiteral("key")).toString(), QStringLiteral("2024010077"));
    EXPECT_EQ(documents.at(0).value(QStringLiteral("sira")).toInt(), 1);
    EXPECT_EQ(documents.at(1).value(QStringLiteral("key")).toString(), QStringLiteral("2024010001"));
    EXPECT_EQ(documents.at(1).value(QStringLiteral("belgeNo")).toString(), QStringLiteral("2024010001"));
}

// Each case injects a documentStatus on row 0 that takes effect from the request number given in
// documentFailFrom.
TEST_F(SiteHttpTest, InjectedDocumentFailuresStartFromTheirRequestNumber) {
    struct Case {
        const char* name;
        QJsonObject keys;
        int secondStatus;  // the first request (the browser's) always succeeds here
    };
    const QList<Case> cases = {
        {"404", {{QStringLiteral("documentStatus"), 404}}, 404},
        {"500", {{QStringLiteral("documentStatus"), 500}}, 500},
        {"redirect", {{QStringLiteral("documentStatus"), 302}}, 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject scenario = demoScenario();
        QJsonArray notes = scenario.value(QStringLiteral("notifications")).toArray();
        QJsonObject n = notes.at(0).toObject();
        for (auto it = c.keys.begin(); it != c.keys.end(); ++it)
            n.insert(it.key(), it.value());
        // With documentFailFrom 1, the first request still gets the PDF and the second gets
        // documentStatus, as the checks below expect.
        n.insert(QStringLiteral("documentFailFrom"), 1);
        notes[0] = n;
        scenario.insert(QStringLiteral("notifications"), notes);
        ASSERT_TRUE(site().loadScenario(scenario));

        const QString address = openAndGetDocument(loginToken(), 0);
        // This first fetch must still be a PDF before the injected failure starts.
        EXPECT_TRUE(isPdf(site().get(site().applicationUrl(address)).body));
        const auto second = site().get(site().applicationUrl(address));
        EXPECT_EQ(second.status, c.secondStatus);
        EXPECT_FALSE(isPdf(second.body));
        // For a redirect, the Location header points to an address that serves the PDF with 200.
        if (c.secondStatus == 302) {
            const auto followed = site().get(site().applicationUrl(QString::fromUtf8(second.header("Location"))));
            EXPECT_EQ(followed.status, 200);
            EXPECT_TRUE(isPdf(followed.body));
        }
    }
}

TEST_F(SiteHttpTest, AStalledDocumentSendsHalfAndWaits) {
    QJsonObject scenario = demoScenario();
    QJsonArray notes = scenario.value(QStringLiteral("notifications")).toArray();
    QJsonObject n = notes.at(1).toObject();
    // Row 1's document sends part of its body and then waits 1500 ms before finishing.
    n.insert(QStringLiteral("documentStallMs"), 1500);
    notes[1] = n;
    scenario.insert(QStringLiteral("notifications"), notes);
    ASSERT_TRUE(site().loadScenario(scenario));
    const QString address = openAndGetDocument(loginToken(), 1);

    // A 600 ms limit ends while the document is stalled, giving status 0.
    EXPECT_EQ(site().get(site().applicationUrl(address), 600).status, 0);  // gives up while stalled
    QElapsedTimer clock;
    clock.start();
    const auto slow = site().get(site().applicationUrl(address), 5000);
    // The full wait of about 1500 ms is expected, at least 1400, before a complete PDF arrives.
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_TRUE(isPdf(slow.body));
}

// The portal accepts the user code with "sifre" and not with "parola", logs out through its own
// endpoint, and records portal-login, portal-login-rejected and portal-logout events.
TEST_F(SiteHttpTest, PortalLogsInWithUserCodeAndSifreAndLogsOut) {
    const QUrl login = site().portalUrl(QStringLiteral("/portal/giris"));
    // The parola value sent as "sifre" must be refused.
    const auto bad = site().post(login, toJson({{QStringLiteral("kullaniciKodu"), QStringLiteral("12345678")},
                                                {QStringLiteral("sifre"), QStringLiteral("Parola.2024")}}));
    EXPECT_FALSE(QJsonDocument::fromJson(bad.body).object().value(QStringLiteral("ok")).toBool());

    const auto good = site().post(login, toJson({{QStringLiteral("kullaniciKodu"), QStringLiteral("12345678")},
                                                 {QStringLiteral("sifre"), QStringLiteral("Sifre.2024")}}));
    const QString address = QJsonDocument::fromJson(good.body).object().value(QStringLiteral("adres")).toString();
    ASSERT_TRUE(address.contains(QStringLiteral("token="))) << good.body.constData();
    // The returned address is relative, so it is resolved against the portal root.
    const auto home = site().get(site().portalUrl(address));
    EXPECT_EQ(home.status, 200);
    EXPECT_TRUE(home.body.contains("id=\"gen__1002\""));

    const QString token = QUrlQuery(QUrl(address).query()).queryItemValue(QStringLiteral("token"));
    site().post(site().portalUrl(QStringLiteral("/portal/cikis?token=") + token), "{}");
    // After logout the same address redirects with 302.
    EXPECT_EQ(site().get(site().portalUrl(address)).status, 302);

    const auto logins = site().eventsOfKind(QStringLiteral("portal-login"));
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.at(0).value(QStringLiteral("values")).toObject().value(QStringLiteral("sifre")).toString(),
              QStringLiteral("Sifre.2024"));
    EXPECT_EQ(site().eventsOfKind(QStringLiteral("portal-login-rejected")).size(), 1);
    EXPECT_EQ(site().eventsOfKind(QStringLiteral("portal-logout")).size(), 1);
}

// Events come back in the order they happened, carry sequence numbers that never decrease, and are
// cleared by reset, which also ends sessions.
TEST_F(SiteHttpTest, ControlInterfaceReportsEventsInOrderAndResets) {
    const QString token = loginToken();
    postJson(QStringLiteral("/api/menu?token=") + token, {{QStringLiteral("item"), QStringLiteral("E-Tebligat İşlemleri")}});
    const QString address = openAndGetDocument(token, 0);
    site().get(site().applicationUrl(address));
    postJson(QStringLiteral("/api/cikis?token=") + token, {});

    QStringList kinds;
    QList<int> sequence;
    for (const QJsonValue& v : site().events()) {
        const QString kind = v.toObject().value(QStringLiteral("kind")).toString();
        // captcha-image events are left out of the kind list, but their "seq" still counts in the
        // order check.
        if (kind != QStringLiteral("captcha-image"))
            kinds << kind;
        sequence << v.toObject().value(QStringLiteral("seq")).toInt();
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("login"), QStringLiteral("menu"), QStringLiteral("envelope-open"),
                                  QStringLiteral("document"), QStringLiteral("logout")}));
    // is_sorted accepts equal neighbours, so this checks only that seq values never decrease.
    EXPECT_TRUE(std::is_sorted(sequence.begin(), sequence.end()));
    // QList::value(0) gives an empty object if no menu event exists, so the checks below fail
    // instead of crashing.
    const QJsonObject menu = site().eventsOfKind(QStringLiteral("menu")).value(0);
    EXPECT_EQ(menu.value(QStringLiteral("item")).toString(), QStringLiteral("E-Tebligat İşlemleri"));
    EXPECT_EQ(menu.value(QStringLiteral("token")).toString(), token);

    ASSERT_TRUE(site().reset());
    EXPECT_TRUE(site().events().isEmpty());
    // After reset, the token from before is refused with 401.
    EXPECT_EQ(site().get(site().applicationUrl(QStringLiteral("/api/tebligat/liste?token=") + token)).status, 401);

    // A body that is not JSON sent to the control interface is refused with 400.
    const auto refused = site().post(site().applicationUrl(QStringLiteral("/_control/scenario")), "{not json");
    EXPECT_EQ(refused.status, 400);
}

// A known static file is served, but a path that climbs out of the static folder through
// percent-encoded "../" segments must answer 404.
TEST_F(SiteHttpTest, StaticFilesStayInsideTheirFolder) {
    EXPECT_EQ(site().get(site().applicationUrl(QStringLiteral("/static/js/tebligat.js"))).status, 200);
    // Sent raw, so that no client tidies the path first.
    QTcpSocket socket;
    // A raw socket sends the path exactly as written, without a client normalizing or decoding it
    // first.
    socket.connectToHost(QHostAddress::LocalHost, quint16(site().applicationRoot().port()));
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write("GET /static/..%2F..%2Fsite%2Fserver%2Fmain.cpp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // Reads until the end of the headers or until 3 seconds pass with no data; only the status
    // line is checked.
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << answer.left(80).constData();
}

}  // namespace
