// The seams a new operation of the training site plugs into, run in-process with a
// small made-up operation beside the e-notification one: its calls under its own
// path prefix (with the site's session check), its block of the scenario (a refused
// block leaves the scenario in use whole), and a document it registers in the
// site's document store (answered at the document address, its event naming the key).
// Also how every operation reads its block: a mistyped key refused by name, an absent
// block taken with its defaults, and the e-notification block beside its top-level keys;
// and the page files an operation keeps in its own folder.

#include "support/TrainingSite.h"

#include "ApplicationSite.h"
#include "ControlApi.h"
#include "HttpFrontEnd.h"
#include "SiteRig.h"
#include "Scenario.h"
#include "SiteState.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A made-up operation: block "deneme" {"selam": text, "belge": document key}.
class DenemeSite : public OperationHandler {
public:
    explicit DenemeSite(SiteState* state) : state_(state) {}

    // The prefix starts and ends with '/', as the conflict test below requires of every operation;
    // a call under it that handle declines, such as /api/deneme/yok, is answered 404 in the first
    // test.
    QString pathPrefix() const override { return QStringLiteral("/api/deneme/"); }

    // The script lies outside /static/, so handle must answer it itself; being added after the
    // site's own operations, it comes after sgk.js and before uygulama.js on the page.
    QStringList pageScripts() const override { return {QStringLiteral("/deneme/deneme.js")}; }
    // Kept apart from KlasorSite's 60100–60199 and from the site's own 1000–1199 named in the
    // conflict test.
    QList<IdRange> idRanges() const override { return {{60000, 60099}}; }

    // Returns true once it has answered. The session argument is not used: the script branch comes
    // first, so the script is served even without a token, and the test expects it so.
    bool handle(const Request& request, const ExchangePtr& exchange, AppSession*) override {
        if (request.path == QStringLiteral("/deneme/deneme.js")) {
            exchange->send(200, "application/javascript", "window.denemeYuklendi = true;");
            return true;
        }
        // Any other path, even one under the prefix, is declined.
        if (request.path != pathPrefix() + QStringLiteral("selam"))
            return false;
        // Answers with the greeting taken from the scenario and the store's address for anahtar_,
        // the key that reset got back from the store; the document test fetches that address.
        exchange->sendJson(QJsonDocument(QJsonObject{{QStringLiteral("selam"), selam_},
                                                     {QStringLiteral("adres"), state_->documents().address(anahtar_)}})
                               .toJson(QJsonDocument::Compact));
        return true;
    }

    // Only a block that is present but not an object is refused. The error names "deneme", which
    // the refused-block test looks for in the 400 body; an absent block passes and leaves
    // takeScenario to read empty strings.
    bool checkScenario(const QJsonObject& scenario, QString* error) const override {
        const QJsonValue block = scenario.value(QStringLiteral("deneme"));
        if (!block.isUndefined() && !block.isObject()) {
            *error = QStringLiteral("\"deneme\" must be an object");
            return false;
        }
        return true;
    }

    // toObject gives an empty object for an absent block, so a missing "selam" or "belge" becomes
    // an empty string. The refused-block test shows this is not reached for a refused scenario:
    // the greeting stays "Merhaba".
    void takeScenario(const QJsonObject& scenario) override {
        const QJsonObject block = scenario.value(QStringLiteral("deneme")).toObject();
        selam_ = block.value(QStringLiteral("selam")).toString();
        belge_ = block.value(QStringLiteral("belge")).toString();
    }

    // Registers a new document on every reset. After /_control/reset the document test sees the
    // old address answer 404 and a different one given, and the event key "D-1" shows belge_ was
    // already taken from the scenario when this ran.
    void reset() override {
        Document d;
        d.key = belge_;
        d.contentType = "text/plain; charset=utf-8";
        d.options.fileName = QStringLiteral("deneme.txt");
        d.options.inlineDisposition = true;
        // The body the download test expects byte for byte.
        d.make = [] { return QByteArray("deneme belgesi"); };
        // These details appear in the document's event beside the store's own "key", "status" and
        // "inline".
        d.eventDetails = {{QStringLiteral("deneme"), true}};
        // anahtar_ is the store's answer, which can differ from belge_; address and requests are
        // asked with it.
        anahtar_ = state_->documents().add(d);
    }

    // Merged into the page configuration, where the first test finds "denemeSelam":"Merhaba".
    QJsonObject pageConfig() const override { return {{QStringLiteral("denemeSelam"), selam_}}; }

    // Under "deneme", the number of requests made for the document; one download makes it 1 in the
    // document test.
    QJsonObject controlState() const override {
        return {{QStringLiteral("deneme"), QJsonObject{{QStringLiteral("belgeIstekleri"),
                                                        state_->documents().requests(anahtar_)}}}};
    }

private:
    SiteState* state_;
    // selam_ and belge_ come from the block, anahtar_ from the document store.
    QString selam_, belge_, anahtar_;
};

class SiteOperationTest : public ::testing::Test, protected InProcessSite {
protected:
    // The base constructor has already added the site's operations, so the made-up one is added
    // last; this is why its script follows the others on the page.
    SiteOperationTest() { application.addOperation(std::make_unique<DenemeSite>(&state)); }

    void SetUp() override {
        // The demo scenario plus a deneme block; loading it also opens the session whose token the
        // tests use.
        const QJsonObject deneme{{QStringLiteral("selam"), QStringLiteral("Merhaba")},
                                 {QStringLiteral("belge"), QStringLiteral("D-1")}};
        ASSERT_EQ(loadScenario(demoWith({{QStringLiteral("deneme"), deneme}})), QString());
    }

    QList<QJsonObject> documentEvents() { return events(QStringLiteral("document")); }
};

TEST_F(SiteOperationTest, ARegisteredOperationAnswersUnderItsPrefixBehindTheSessionCheck) {
    struct Case {
        const char* path;
        bool withToken;
        int status;
    };
    // A token unlocks the prefix: without it 401, with it an unknown name 404, and the
    // e-notification list keeps answering 200 beside the new operation.
    const QList<Case> cases = {
        {"/api/deneme/selam", true, 200},
        {"/api/deneme/selam", false, 401},
        {"/api/deneme/yok", true, 404},
        {"/api/tebligat/liste", true, 200},  // the other operation still answers its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.withToken ? " with token" : " without token"));
        // The session token travels as a query parameter.
        const QString query = c.withToken ? QStringLiteral("?token=") + token : QString();
        EXPECT_EQ(get(QString::fromLatin1(c.path) + query).status, c.status);
    }
    EXPECT_EQ(get(QStringLiteral("/api/deneme/selam?token=") + token).object().value(QStringLiteral("selam")).toString(),
              QStringLiteral("Merhaba"));

    // Its page configuration and its control state stand beside the e-notification ones.
    const QByteArray page = get(QStringLiteral("/uygulama/anasayfa?token=") + token).body;
    EXPECT_TRUE(page.contains("\"denemeSelam\":\"Merhaba\"")) << page.constData();
    EXPECT_TRUE(page.contains("\"messagePopup\":true"));
    const QJsonObject control = get(QStringLiteral("/_control/state")).object();
    // The demo scenario carries three notifications.
    EXPECT_EQ(control.value(QStringLiteral("notifications")).toArray().size(), 3);
    EXPECT_TRUE(control.value(QStringLiteral("deneme")).isObject());
}

TEST_F(SiteOperationTest, ThePageLoadsEachOperationsScriptsInTheOrderTheyWereAdded) {
    const QString page = QString::fromUtf8(get(QStringLiteral("/uygulama/anasayfa?token=") + token).body);
    // The expected order: the site's core, each site operation's script in the order they were
    // added, the made-up one, then the application's own script.
    const QStringList order = {
        QStringLiteral("/static/js/csc-core.js"), QStringLiteral("/static/js/tebligat.js"),
        QStringLiteral("/static/js/pos.js"),      QStringLiteral("/static/js/levha.js"),
        QStringLiteral("/static/js/sozlesme.js"), QStringLiteral("/static/js/sgk.js"),
        QStringLiteral("/deneme/deneme.js"),      QStringLiteral("/static/js/uygulama.js"),
    };
    // Starting at -1 makes a missing script fail too, since indexOf returns -1. For example, a
    // first script found at offset 120 passes as 120 > -1 and becomes the bound for the next.
    qsizetype last = -1;
    for (const QString& script : order) {
        const qsizetype at = page.indexOf(QStringLiteral("src=\"%1\"").arg(script));
        EXPECT_GT(at, last) << qPrintable(script);
        last = at;
    }
    // Eight named scripts plus one inline configuration script make nine tags.
    EXPECT_EQ(page.count(QStringLiteral("<script")), order.size() + 1);  // and the configuration
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"/static/css/pos.css\"")));

    // A script outside the static files is the operation's own, served without a session.
    const Answer own = get(QStringLiteral("/deneme/deneme.js"));
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body, QByteArray("window.denemeYuklendi = true;"));
    // Another path under /deneme/ is declined by handle and so is not found.
    EXPECT_EQ(get(QStringLiteral("/deneme/baska.js")).status, 404);
}

// A made-up operation that keeps its page files in its own folder.
class KlasorSite : public OperationHandler {
public:
    // Both page files live in the given folder. handle declines every request, so whatever is
    // served from that folder is served by the site, not by this operation.
    explicit KlasorSite(QString folder) : folder_(std::move(folder)) {}
    QString pathPrefix() const override { return QStringLiteral("/api/klasor/"); }
    // The script is named under /static/js/, the style sheet outside /static/; the test serves
    // both from the folder.
    QStringList pageScripts() const override { return {QStringLiteral("/static/js/klasor.js")}; }
    QStringList pageStyles() const override { return {QStringLiteral("/klasor/klasor.css")}; }
    QString pageFolder() const override { return folder_; }
    QList<IdRange> idRanges() const override { return {{60100, 60199}}; }
    bool handle(const Request&, const ExchangePtr&, AppSession*) override { return false; }
    bool checkScenario(const QJsonObject&, QString*) const override { return true; }
    void takeScenario(const QJsonObject&) override {}
    void reset() override {}

private:
    QString folder_;
};

// folder is a member of this class, so its temporary directory already exists when the constructor
// body runs; the files themselves are written later, in SetUp.
class SitePageFolderTest : public ::testing::Test, protected InProcessSite {
protected:
    SitePageFolderTest() { application.addOperation(std::make_unique<KlasorSite>(folder.path())); }
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        write(QStringLiteral("klasor.js"), "window.klasor = 1;");
        write(QStringLiteral("klasor.css"), ".klasor {}");
        write(QStringLiteral("gizli.js"), "window.gizli = 1;");
        // The demo unchanged.
        ASSERT_EQ(loadScenario(demoWith({})), QString());
    }
    // Opening write-only truncates, so a second write of the same name replaces the text; the file
    // is closed when f goes out of scope.
    void write(const QString& name, const QByteArray& text) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir folder;
};

// The scripts and style sheets it names are read from its folder by file name, at every
// request, at the addresses it names (under "/static/" or not), as static files are sent; a file
// of the folder it does not name is not served, and the site's own static files still are.
TEST_F(SitePageFolderTest, ItsNamedPageFilesComeFromItsFolderAtEveryRequest) {
    const QString page = QString::fromUtf8(get(QStringLiteral("/uygulama/anasayfa?token=") + token).body);
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"/static/js/klasor.js\""))) << qPrintable(page.left(400));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"/klasor/klasor.css\"")));

    Answer script = get(QStringLiteral("/static/js/klasor.js"));
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.body, QByteArray("window.klasor = 1;"));
    // The content type follows the file's extension, as for the site's static files.
    EXPECT_EQ(script.contentType, QByteArray("application/javascript; charset=utf-8"));
    // Rewritten between two requests; the second answer carries the new text, so nothing is
    // cached.
    write(QStringLiteral("klasor.js"), "window.klasor = 2;");
    EXPECT_EQ(get(QStringLiteral("/static/js/klasor.js")).body, QByteArray("window.klasor = 2;"));

    const Answer style = get(QStringLiteral("/klasor/klasor.css"));
    EXPECT_EQ(style.status, 200);
    EXPECT_EQ(style.contentType, QByteArray("text/css; charset=utf-8"));

    // gizli.js is in the folder but not named by the operation, so it is found under neither
    // address.
    EXPECT_EQ(get(QStringLiteral("/static/js/gizli.js")).status, 404);
    EXPECT_EQ(get(QStringLiteral("/klasor/gizli.js")).status, 404);
    EXPECT_EQ(get(QStringLiteral("/static/js/csc-core.js")).status, 200);
}

// An operation that declares what the test gives it.
class Declared : public OperationHandler {
public:
    // Declares whatever prefix and ranges it is given; everything else does nothing, since only
    // the conflict check looks at it.
    Declared(QString prefix, QList<IdRange> ranges) : prefix_(std::move(prefix)), ranges_(std::move(ranges)) {}
    QString pathPrefix() const override { return prefix_; }
    QStringList pageScripts() const override { return {}; }
    QList<IdRange> idRanges() const override { return ranges_; }
    bool handle(const Request&, const ExchangePtr&, AppSession*) override { return false; }
    bool checkScenario(const QJsonObject&, QString*) const override { return true; }
    void takeScenario(const QJsonObject&) override {}
    void reset() override {}

private:
    QString prefix_;
    QList<IdRange> ranges_;
};

TEST(SiteOperationConflict, PrefixesAndIdRangesOfOperationsNeverOverlap) {
    const Declared tebligat(QStringLiteral("/api/tebligat/"), {{1200, 1399}, {2000, 9999}});
    const Declared pos(QStringLiteral("/api/pos/"), {{10000, 19999}});
    // The operations already added; own lists the paths the site answers itself.
    const QList<const OperationHandler*> added{&tebligat, &pos};
    const QStringList own{QStringLiteral("/"), QStringLiteral("/api/menu"), QStringLiteral("/uygulama/anasayfa")};
    struct Case {
        const char* name;
        Declared candidate;
        // An empty text means the candidate can join; otherwise the reason must contain this text.
        const char* reason;  // "" when it can join
    };
    // Ranges are inclusive at both ends: 1400–1999 fits between tebligat's 1200–1399 and
    // 2000–9999, yet the single id 9999 clashes with tebligat's end and 50099–50100 with
    // 50000–50099. {50099, 50000} has its start above its end and counts as empty.
    const QList<Case> cases = {
        {"its own prefix and range", Declared(QStringLiteral("/api/yeni/"), {{50000, 50099}}), ""},
        {"a gap between two ranges of one operation", Declared(QStringLiteral("/api/yeni/"), {{1400, 1999}}), ""},
        {"prefix without a closing slash", Declared(QStringLiteral("/api/yeni"), {{50000, 50099}}), "starts and ends with '/'"},
        {"prefix inside another's", Declared(QStringLiteral("/api/pos/alt/"), {{50000, 50099}}), "prefixes overlap"},
        {"prefix over the site's own", Declared(QStringLiteral("/uygulama/"), {{50000, 50099}}),
         "covers the site's own /uygulama/anasayfa"},
        {"no range", Declared(QStringLiteral("/api/yeni/"), {}), "declares no id range"},
        {"an empty range", Declared(QStringLiteral("/api/yeni/"), {{50099, 50000}}), "is empty"},
        {"the menu's ids", Declared(QStringLiteral("/api/yeni/"), {{1150, 1160}}), "the site's own 1000–1199"},
        {"ranges of its own overlapping", Declared(QStringLiteral("/api/yeni/"), {{50000, 50099}, {50099, 50100}}),
         "50000–50099 and 50099–50100 overlap"},
        {"one id of another operation", Declared(QStringLiteral("/api/yeni/"), {{9999, 9999}}),
         "/api/yeni/ 9999–9999, /api/tebligat/ 2000–9999"},
        {"a range around another's", Declared(QStringLiteral("/api/yeni/"), {{9000, 20000}}), "/api/tebligat/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString reason = ApplicationSite::conflict(c.candidate, added, own);
        // A C string whose first character is 0 is the empty reason.
        if (*c.reason == 0)
            EXPECT_EQ(reason, QString());
        else
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << qPrintable(reason);
    }

}

TEST_F(SiteOperationTest, AScenarioWithARefusedBlockIsNotLoadedInPart) {
    struct Case {
        const char* name;
        QJsonObject changes;
        const char* reason;
    };
    // Each carries a good block for the other operation, which must not be taken either.
    const QList<Case> cases = {
        {"made-up block", {{QStringLiteral("deneme"), 5}, {QStringLiteral("notifications"), QJsonArray{}}}, "deneme"},
        {"e-notification block",
         {{QStringLiteral("deneme"), QJsonObject{{QStringLiteral("selam"), QStringLiteral("Güle güle")}}},
          {QStringLiteral("notifications"), QJsonArray{QJsonObject{{QStringLiteral("zarf"), QStringLiteral("Zarf Kapat")}}}}},
         "zarf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused =
            send("POST", QStringLiteral("/_control/scenario"), QJsonDocument(demoWith(c.changes)).toJson());
        // The control interface answers a refused scenario with 400 and the reason in the body.
        EXPECT_EQ(refused.status, 400);
        EXPECT_TRUE(refused.body.contains(c.reason)) << refused.body.constData();
        // Still the greeting from SetUp, and below still the demo's three notifications: nothing
        // of the refused scenario was taken.
        EXPECT_EQ(get(QStringLiteral("/api/deneme/selam?token=") + token).object().value(QStringLiteral("selam")).toString(),
                  QStringLiteral("Merhaba"));
        const QJsonArray list = get(QStringLiteral("/api/tebligat/liste?token=") + token)
                                    .object().value(QStringLiteral("bildirimler")).toArray();
        EXPECT_EQ(list.size(), 3);
    }
}

// Every operation reads its block with the same strictness: a key of the right type is
// taken, the same key with a wrong type refuses the scenario with a reason naming the block
// and the key (also inside the block's items and objects).
TEST_F(SiteOperationTest, EveryOperationRefusesAMistypedKeyOfItsBlockNamingIt) {
    struct Case {
        const char* block;  // "" for the e-notification keys at the top level
        const char* good;   // the block (or the top-level keys) as JSON
        const char* bad;
        const char* reason;
    };
    // Besides types, some cases also refuse a value of the right type, as afterMs -300 shows. The
    // case with "5" refuses the tebligat block itself for not being an object.
    const QList<Case> cases = {
        {"pos", R"({"queryDelayMs": 800})", R"({"queryDelayMs": "800"})", "\"pos.queryDelayMs\""},
        {"pos", R"({"yearListFirst": true})", R"({"yearListFirst": "true"})", "\"pos.yearListFirst\""},
        {"pos", R"({"shownPeriod": "2019-03"})", R"({"shownPeriod": true})", "\"pos.shownPeriod\""},
        {"pos", R"({"periods": {"2019-03": [{"bankaAdi": "B"}]}})", R"({"periods": {"2019-03": [{"bankaAdi": ["B"]}]}})",
         "\"pos.periods.2019-03[0].bankaAdi\""},
        {"levha", R"({"viewDelayMs": 700})", R"({"viewDelayMs": "700"})", "\"levha.viewDelayMs\""},
        {"levha", R"({"queryDelaysMs": [0, 3000]})", R"({"queryDelaysMs": 3000})", "\"levha.queryDelaysMs\""},
        {"levha", R"({"queryDelaysMs": [0, 3000]})", R"({"queryDelaysMs": [0, "3000"]})", "\"levha.queryDelaysMs\""},
        {"levha", R"({"viewInNewWindow": true})", R"({"viewInNewWindow": 1})", "\"levha.viewInNewWindow\""},
        {"levha", R"({"mukellefler": [{"levhalar": [{"onayKodu": "A", "documentStatus": 404}]}]})",
         R"({"mukellefler": [{"levhalar": [{"onayKodu": "A", "documentStatus": "404"}]}]})",
         "\"levha.mukellefler[0].levhalar[0].documentStatus\""},
        {"sozlesme", R"({"getirDelayMs": 400})", R"({"getirDelayMs": "400"})", "\"sozlesme.getirDelayMs\""},
        {"sozlesme", R"({"refusingFields": ["mmgsm"]})", R"({"refusingFields": "mmgsm"})", "\"sozlesme.refusingFields\""},
        {"sozlesme", R"({"mukellefler": [{"vkn": "1234567890"}]})", R"({"mukellefler": [{"vkn": true}]})",
         "\"sozlesme.mukellefler[0].vkn\""},
        {"sgk", R"({"saveAnswer": "ok"})", R"({"saveAnswer": false})", "\"sgk.saveAnswer\""},
        {"sgk", R"({"iller": ["006"]})", R"({"iller": "006"})", "\"sgk.iller\""},
        {"sgk", R"({"autoSelect": {"tcknvkn": "2234567890"}})", R"({"autoSelect": "2234567890"})", "\"sgk.autoSelect\""},
        {"sgk", R"({"autoSelect": {"afterMs": 300}})", R"({"autoSelect": {"afterMs": -300}})", "\"sgk.autoSelect.afterMs\""},
        {"sgk", R"({"popupAutoCloseMs": 600})", R"({"popupAutoCloseMs": {}})", "\"sgk.popupAutoCloseMs\""},
        {"", R"({"messagePopup": false})", R"({"messagePopup": "false"})", "\"messagePopup\""},
        {"", R"({"confirmationDelayMs": 2500})", R"({"confirmationDelayMs": "2500"})", "\"confirmationDelayMs\""},
        {"", R"({"notifications": [{"confirmation": false}]})", R"({"notifications": [{"confirmation": "no"}]})",
         "\"notifications[0].confirmation\""},
        {"tebligat", "{}", "5", "\"tebligat\""},
        {"tebligat", R"({"messagePopup": false})", R"({"messagePopup": "false"})", "\"tebligat.messagePopup\""},
        {"tebligat", R"({"notifications": []})", R"({"notifications": {}})", "\"tebligat.notifications\""},
        {"tebligat", R"({"notifications": [{"documentStallMs": 1500}]})", R"({"notifications": [{"documentStallMs": "1500"}]})",
         "\"tebligat.notifications[0].documentStallMs\""},
    };
    // Wrapping the text as {"v": …} lets a bare value such as 5 or "1234" be parsed as the value
    // of "v".
    const auto scenarioWith = [](const char* block, const char* json) {
        const QJsonValue keys = QJsonDocument::fromJson(QByteArray("{\"v\": ") + json + "}").object().value("v");
        // An empty block name merges the keys into the top level; any other name puts them under
        // that name.
        return demoWith(*block ? QJsonObject{{QString::fromLatin1(block), keys}} : keys.toObject());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        // The good version must load first, so each refusal starts from an accepted scenario.
        EXPECT_EQ(loadScenario(scenarioWith(c.block, c.good)), QString());
        const QString refused = loadScenario(scenarioWith(c.block, c.bad));
        // The reason starts with the quoted key path, for example
        // "\"pos.periods.2019-03[0].bankaAdi\" must be …".
        EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.reason) + QStringLiteral(" must be "))) << qPrintable(refused);
    }
}

TEST_F(SiteOperationTest, AnAbsentOrEmptyBlockIsAccepted) {
    // Each block is taken out of a fresh copy of the demo, then set to an empty object; both
    // versions must load.
    for (const char* block : {"tebligat", "pos", "levha", "sozlesme", "sgk"}) {
        SCOPED_TRACE(block);
        QJsonObject scenario = demoWith({});
        scenario.remove(QString::fromLatin1(block));
        EXPECT_EQ(loadScenario(scenario), QString());
        scenario.insert(QString::fromLatin1(block), QJsonObject{});
        EXPECT_EQ(loadScenario(scenario), QString());
    }
}

// The e-notification keys in their block "tebligat", at the top level as before, or in both:
// a key in the block wins, a key only at the top level is still read.
TEST_F(SiteOperationTest, TheENotificationBlockIsReadAndWinsOverTheTopLevelKeys) {
    const QJsonObject one{{QStringLiteral("belgeNo"), QStringLiteral("B-1")}};
    struct Case {
        const char* name;
        QJsonObject changes;  // to the demo, whose top level has "messagePopup" true and three notifications
        bool messagePopup;
        int notifications;
        const char* message;  // the start of the message pop-up's text
    };
    // Key by key: a top-level key is read where the block lacks it, and the block's key wins where
    // both have it. In "both", messageText comes from the top level while the block's false popup
    // and empty list win, giving 0 notifications; an empty block leaves the demo's values.
    const QList<Case> cases = {
        {"top level only",
         {{QStringLiteral("messagePopup"), false}, {QStringLiteral("messageText"), QStringLiteral("Üstte")}},
         false, 3, "Üstte"},
        {"block only for these keys",
         {{QStringLiteral("tebligat"), QJsonObject{{QStringLiteral("messagePopup"), false},
                                                   {QStringLiteral("messageText"), QStringLiteral("Blokta")},
                                                   {QStringLiteral("notifications"), QJsonArray{one}}}}},
         false, 1, "Blokta"},
        {"both, key by key",
         {{QStringLiteral("messageText"), QStringLiteral("Üstte")},
          {QStringLiteral("tebligat"), QJsonObject{{QStringLiteral("messagePopup"), false},
                                                   {QStringLiteral("notifications"), QJsonArray{}}}}},
         false, 0, "Üstte"},
        {"empty block", {{QStringLiteral("tebligat"), QJsonObject{}}}, true, 3, "Posta kutunuzda okunmamış 2 adet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads from the demo, so no case depends on the one before.
        ASSERT_EQ(loadScenario(demoWith(c.changes)), QString());
        const QByteArray page = get(QStringLiteral("/uygulama/anasayfa?token=") + token).body;
        EXPECT_TRUE(page.contains(c.messagePopup ? "\"messagePopup\":true" : "\"messagePopup\":false"));
        const QJsonObject list = get(QStringLiteral("/api/tebligat/liste?token=") + token).object();
        EXPECT_EQ(list.value(QStringLiteral("bildirimler")).toArray().size(), c.notifications);
        EXPECT_TRUE(list.value(QStringLiteral("mesaj")).toString().startsWith(QString::fromUtf8(c.message)))
            << qPrintable(list.value(QStringLiteral("mesaj")).toString());
        // The control state's notification count follows the same chosen list.
        EXPECT_EQ(get(QStringLiteral("/_control/state")).object().value(QStringLiteral("notifications")).toArray().size(),
                  c.notifications);
    }
}

TEST_F(SiteOperationTest, ARegisteredDocumentAnswersAtTheDocumentAddressAndItsEventNamesItsKey) {
    const QString address =
        get(QStringLiteral("/api/deneme/selam?token=") + token).object().value(QStringLiteral("adres")).toString();
    // The address the made-up operation got from the store.
    ASSERT_TRUE(address.startsWith(QStringLiteral("/ebelge/indir?anahtar="))) << qPrintable(address);

    const Answer document = get(address);
    EXPECT_EQ(document.status, 200);
    EXPECT_EQ(document.contentType, QByteArray("text/plain; charset=utf-8"));
    // The inline flag and the file name set in reset.
    EXPECT_TRUE(document.disposition.startsWith("inline; filename=\"deneme.txt\"")) << document.disposition.constData();
    EXPECT_EQ(document.body, QByteArray("deneme belgesi"));
    const QList<QJsonObject> events = documentEvents();
    ASSERT_EQ(events.size(), 1);
    // The event names the key given in the scenario, "D-1", not the store's address.
    EXPECT_EQ(events.at(0).value(QStringLiteral("key")).toString(), QStringLiteral("D-1"));
    EXPECT_TRUE(events.at(0).value(QStringLiteral("deneme")).toBool());
    EXPECT_EQ(events.at(0).value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(events.at(0).value(QStringLiteral("inline")).toBool());
    EXPECT_EQ(get(QStringLiteral("/_control/state")).object().value(QStringLiteral("deneme")).toObject()
                  .value(QStringLiteral("belgeIstekleri")).toInt(), 1);

    // Starting afresh registers the document again under a new address; the old one is gone.
    ASSERT_EQ(send("POST", QStringLiteral("/_control/reset")).status, 200);
    EXPECT_EQ(get(address).status, 404);
    const QString renewed =
        get(QStringLiteral("/api/deneme/selam?token=") + state.openSession(QStringLiteral("kullaniciKodu"))->token)
            .object().value(QStringLiteral("adres")).toString();
    EXPECT_NE(renewed, address);
    EXPECT_EQ(get(renewed).status, 200);
}

}  // namespace
