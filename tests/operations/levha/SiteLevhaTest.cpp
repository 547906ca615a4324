// The tax plate pages of the training site. In-process: the calls of the pages (the query by
// tax number or identity number, the request to show a plate), the plates' documents and the
// "levha" block of a scenario. In a real headless Chromium, worked the way the tool works
// them: the entry reached in both views, the fields found by their wrappers' markers, the
// plate table read by the tool's own reader, the plate handed out as a download in the same
// window or from a new one.

#include "support/TrainingSite.h"

#include "ApplicationSite.h"
#include "ControlApi.h"
#include "HttpFrontEnd.h"
#include "SiteRig.h"
#include "Scenario.h"
#include "SiteState.h"
#include "operations/levha/LevhaList.h"

#include "support/PageScript.h"
#include "support/SiteLogin.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <vector>

namespace {

using etb::test::js;
using etb::test::logInThroughLoginPage;
using etb::test::nothingHappensWithin;
using etb::test::str;
using etb::test::waitUntil;

// Compared with === against each element's whole className in the menu search of openForm, so
// every class in this string, in this order and with these single spaces, must be on the menu
// item; an added or reordered class leaves the item unfound and the wait fails.
const char* kMenuClass = "csc-rospan csc-title cursor-pointer iv-app-menu-item csc-title-selected";
// Matched exactly against innerText when the reading view looks for the entry's id, and against
// the trimmed innerText of each LI when the acting view looks for the entry's list item.
const QString kEntry = QStringLiteral("Vergi Levhası Bilgileri");

// levha.json with keys of its "levha" block replaced.
QJsonObject levhaScenario(const QJsonObject& levhaChanges = {}, const QJsonObject& topChanges = {}) {
    // Each key of levhaChanges replaces that key of the "levha" block whole, with no merging into
    // nested objects. The changed block is written back before topChanges are applied, so a
    // "levha" key in topChanges would replace the changed block, as the refused-block case does
    // with insert afterwards.
    QFile f(TrainingSite::scenarioPath(QStringLiteral("levha")));
    f.open(QIODevice::ReadOnly);
    QJsonObject scenario = QJsonDocument::fromJson(f.readAll()).object();
    QJsonObject block = scenario.value(QStringLiteral("levha")).toObject();
    for (auto it = levhaChanges.begin(); it != levhaChanges.end(); ++it)
        block.insert(it.key(), it.value());
    scenario.insert(QStringLiteral("levha"), block);
    for (auto it = topChanges.begin(); it != topChanges.end(); ++it)
        scenario.insert(it.key(), it.value());
    return scenario;
}

// All pages' text is joined with a newline after each page, so contains() in the tests finds only
// phrases that lie within one page; a document with zero pages gives an empty string.
QString pdfText(const QByteArray& pdf) {
    // The buffer is declared before the document so that it is destroyed after it; the document
    // reads from the buffer for as long as it lives.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + QLatin1Char('\n');
    return text;
}

// ---------------------------------------------------------------------------------------------
// The handler in-process.

class LevhaHttp : public ::testing::Test, protected InProcessSite {
protected:
    // loadScenario answers an empty string when the scenario is taken; any other text is its
    // refusal, and the assertion prints it.
    void SetUp() override { ASSERT_EQ(loadScenario(levhaScenario()), QString()); }

    // Posts the compact JSON body to /api/levha/<name>, with the fixture's current token as the
    // query parameter unless withToken is false, which is how the test reaches the refusal for a
    // missing session.
    Answer call(const QString& name, const QJsonObject& body, bool withToken = true) {
        return send("POST", QStringLiteral("/api/levha/") + name + (withToken ? QStringLiteral("?token=") + token : QString()),
                    QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

};

// Each case posts both fields as given and compares the ok flag, the taxpayer number (-1 when none
// is found) and the plate codes in answer order. The event must hold the fields as typed: in the
// case with blanks, the event's vergiNo is " 1234567890 " with its spaces, while the answer still
// finds taxpayer 0 and its three plates.
TEST_F(LevhaHttp, TheQueryFindsATaxpayerByEitherNumberAndRecordsWhatTheFormHeld) {
    struct Case {
        const char* name;
        const char* vergiNo;
        const char* tcKimlikNo;
        bool ok;
        int mukellef;          // -1: none found
        QStringList codes;     // the plates answered, in order
    };
    const QList<Case> cases = {
        {"tax number", "1234567890", "", true, 0, {"VL2017A0001234", "VL2018A0005678", "VL2019A0009012"}},
        {"both numbers", "2234567890", "12345678901", true, 1, {"VL2019B0000042"}},
        {"identity number only", "", "10000000146", true, 2, {"VL2019C0000777"}},
        {"blanks around the number", " 1234567890 ", "", true, 0, {"VL2017A0001234", "VL2018A0005678", "VL2019A0009012"}},
        {"a taxpayer without plates", "3234567890", "", true, 3, {}},
        {"an unknown number", "9999999999", "", true, -1, {}},
        {"no number", "", "", false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject answer = call(QStringLiteral("sorgu"), {{"vergiNo", c.vergiNo}, {"tcKimlikNo", c.tcKimlikNo}}).object();
        EXPECT_EQ(answer.value("ok").toBool(), c.ok);
        if (c.ok) {
            EXPECT_EQ(answer.value("mukellef").toInt(), c.mukellef);
            QStringList codes;
            for (const QJsonValue& l : answer.value("levhalar").toArray())
                codes << l.toObject().value("onayKodu").toString();
            EXPECT_EQ(codes, c.codes);
        } else {
            EXPECT_FALSE(answer.value("mesaj").toString().isEmpty());
        }
        // Every case, the refused "no number" one included, is expected to add a levha-query
        // event, and the newest one is read; found is true only where the case expects a taxpayer,
        // so both the unknown number and the empty form record false.
        const QJsonObject event = events("levha-query").constLast();
        EXPECT_EQ(event.value("vergiNo").toString(), QString::fromUtf8(c.vergiNo));
        EXPECT_EQ(event.value("tcKimlikNo").toString(), QString::fromUtf8(c.tcKimlikNo));
        EXPECT_EQ(event.value("found").toBool(), c.mukellef >= 0);
        EXPECT_EQ(event.value("token").toString(), token);
    }
    // The second plate of taxpayer 0, which the first case lists as VL2018A0005678, carries its
    // approval time and tax office as text.
    const QJsonObject row = call(QStringLiteral("sorgu"), {{"vergiNo", "1234567890"}}).object()
                                .value("levhalar").toArray().at(1).toObject();
    EXPECT_EQ(row.value("onayZamani").toString(), "02/05/2018 14:03:10");
    EXPECT_EQ(row.value("vergiDairesi").toString(), "Kadıköy Vergi Dairesi");

    // The calls need the session and are posted.
    EXPECT_EQ(call(QStringLiteral("sorgu"), {{"vergiNo", "1234567890"}}, false).status, 401);
    // With a valid token, a GET is still answered 404, so the route exists only for POST; the call
    // before it, posted without a token, gets 401.
    EXPECT_EQ(send("GET", QStringLiteral("/api/levha/sorgu?token=") + token).status, 404);
}

// Taxpayer 0 has three plates, so plate 3 is one past its last; taxpayer 4 is beyond any the
// queries found; taxpayer 3 has no plates; the last body has no taxpayer. Each answers 404, and no
// levha-view event is recorded, so a refusal is decided before anything is recorded.
TEST_F(LevhaHttp, TheViewAnswersThePlatesDocumentWhoseTextHoldsItsPdfText) {
    struct Case {
        QJsonObject body;
        int status;
    };
    const QList<Case> refused = {
        {{{"mukellef", 0}, {"levha", 3}}, 404},
        {{{"mukellef", 4}, {"levha", 0}}, 404},
        {{{"mukellef", 3}, {"levha", 0}}, 404},  // a taxpayer without plates
        {{{"levha", 0}}, 404},
    };
    for (const Case& c : refused)
        EXPECT_EQ(call(QStringLiteral("goruntule"), c.body).status, c.status)
            << QJsonDocument(c.body).toJson().constData();
    EXPECT_TRUE(events("levha-view").isEmpty());

    // Plate 1 of taxpayer 0 answers the file name of VL2018A0005678, the second code of the first
    // query case, so plates count from zero. With no delay or window set in the scenario,
    // gecikmeMs is 0 and yeniPencere is false.
    const QJsonObject answer =
        call(QStringLiteral("goruntule"), {{"mukellef", 0}, {"levha", 1}, {"renk", "renkli"}, {"eleman", "gen__20034"}})
            .object();
    ASSERT_TRUE(answer.value("ok").toBool());
    EXPECT_EQ(answer.value("dosyaAdi").toString(), "VergiLevhasi_VL2018A0005678.pdf");
    EXPECT_EQ(answer.value("gecikmeMs").toInt(), 0);
    EXPECT_FALSE(answer.value("yeniPencere").toBool());
    const QJsonObject view = events("levha-view").value(0);
    EXPECT_EQ(view.value("key").toString(), "VL2018A0005678");
    EXPECT_EQ(view.value("renk").toString(), "renkli");

    // The document is fetched from the answer's adres, and the file name in its disposition must
    // match dosyaAdi; the event records the key, the taxpayer and status 200.
    const Answer document = send("GET", answer.value("adres").toString());
    EXPECT_EQ(document.status, 200);
    EXPECT_EQ(document.contentType, QByteArray("application/pdf"));
    EXPECT_TRUE(document.disposition.startsWith("attachment; filename=\"VergiLevhasi_VL2018A0005678.pdf\""));
    const QString text = pdfText(document.body);
    EXPECT_TRUE(text.contains("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş. 2018 yılı vergi levhası.")) << qPrintable(text);
    EXPECT_TRUE(text.contains("VL2018A0005678")) << qPrintable(text);
    const QJsonObject served = events("document").value(0);
    EXPECT_EQ(served.value("key").toString(), "VL2018A0005678");
    EXPECT_EQ(served.value("mukellef").toInt(), 0);
    EXPECT_EQ(served.value("status").toInt(), 200);
    // The control state lists five levha entries, as many as the plates the queries above return
    // (3 + 1 + 1). Entry 1, at the position of the plate just served, counts one document request.
    const QJsonArray control = send("GET", QStringLiteral("/_control/state")).object().value("levha").toArray();
    ASSERT_EQ(control.size(), 5);
    EXPECT_EQ(control.at(1).toObject().value("documentRequests").toInt(), 1);

    // The block's delay and window, and a plate's own download delay, reach the page.
    ASSERT_EQ(send("POST", QStringLiteral("/_control/scenario"),
                   QJsonDocument(levhaScenario({{"viewDelayMs", 700}, {"viewInNewWindow", true}})).toJson())
                  .status,
              200);
    token = state.openSession(QStringLiteral("kullaniciKodu"))->token;
    // Taxpayer 2's only plate is answered with the block's delay and new-window flag, 700 and
    // true.
    const QJsonObject late = call(QStringLiteral("goruntule"), {{"mukellef", 2}, {"levha", 0}}).object();
    EXPECT_EQ(late.value("gecikmeMs").toInt(), 700);
    EXPECT_TRUE(late.value("yeniPencere").toBool());
}

// The same plate object is placed under two taxpayers to give one approval code twice. Each case
// must be refused with 400 and a body naming the reason. Afterwards, the query for 1234567890 must
// still answer three plates, which shows that the scenario loaded in SetUp stays in use.
TEST_F(LevhaHttp, ARefusedLevhaBlockLeavesTheScenarioInUse) {
    const QJsonObject plate{{"onayKodu", "VL2019A0009012"}, {"onayZamani", "12/03/2019 10:15:30"}};
    struct Case {
        const char* name;
        QJsonObject scenario;
        const char* reason;
    };
    QJsonObject notAnObject = levhaScenario();
    notAnObject.insert("levha", 5);
    const QList<Case> cases = {
        {"block", notAnObject, "\"levha\""},
        {"taxpayers", levhaScenario({{"mukellefler", QJsonObject{}}}), "mukellefler"},
        {"plate", levhaScenario({{"mukellefler", QJsonArray{QJsonObject{{"levhalar", QJsonArray{5}}}}}}), "plate"},
        {"same code twice",
         levhaScenario({{"mukellefler", QJsonArray{QJsonObject{{"vergiNo", "1"}, {"levhalar", QJsonArray{plate}}},
                                                   QJsonObject{{"vergiNo", "2"}, {"levhalar", QJsonArray{plate}}}}}}),
         "onayKodu"},
        {"no code", levhaScenario({{"mukellefler", QJsonArray{QJsonObject{{"levhalar", QJsonArray{QJsonObject{}}}}}}}),
         "onayKodu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused = send("POST", QStringLiteral("/_control/scenario"), QJsonDocument(c.scenario).toJson());
        EXPECT_EQ(refused.status, 400);
        EXPECT_TRUE(refused.body.contains(c.reason)) << refused.body.constData();
        EXPECT_EQ(call(QStringLiteral("sorgu"), {{"vergiNo", "1234567890"}}).object().value("levhalar").toArray().size(), 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Both views in a real Chromium.

// A page that opens the windows the site asks for (window.open) in its own profile, or drops
// them as a page does by default.
class WindowPage : public QWebEnginePage {
public:
    // With opens false, createWindow returns nullptr, and Qt WebEngine then drops the window that
    // window.open asked for.
    WindowPage(QWebEngineProfile* profile, bool opensWindows) : QWebEnginePage(profile, nullptr), opens(opensWindows) {}
    bool opens;
    std::vector<std::unique_ptr<QWebEnginePage>> windows;

protected:
    // New windows are created in the same profile, so their downloads reach the downloadRequested
    // handler that View connects. The windows vector owns them, and they live as long as this
    // page.
    QWebEnginePage* createWindow(WebWindowType) override {
        if (!opens)
            return nullptr;
        windows.push_back(std::make_unique<QWebEnginePage>(profile()));
        return windows.back().get();
    }
};

// A view whose downloads are recorded (and cancelled).
struct View : etb::test::PageView<WindowPage> {
    // Each download is recorded with its URL, suggested name, the page that asked for it and the
    // milliseconds since the view was built. It is then cancelled, so nothing is written to disk.
    View(QObject* owner, bool opensWindows) : PageView(owner, opensWindows) {
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, [this](QWebEngineDownloadRequest* d) {
            downloads.push_back({d->url(), d->suggestedFileName(), d->page(), clock.elapsed()});
            d->cancel();
        });
        clock.start();
    }
    // from tells the tests whether the plate came from the view's own page or from a page in
    // WindowPage::windows; at is compared with the moment the button was pressed.
    struct Download {
        QUrl url;
        QString suggested;
        QWebEnginePage* from;
        qint64 at;
    };
    std::vector<Download> downloads;
    QElapsedTimer clock;
};

// The id passes through str before it is put into the script; an id that matches no element makes
// the click throw inside the page, and nothing is clicked.
void clickId(QWebEnginePage* page, const QString& id) {
    js(page, QStringLiteral("document.getElementById(%1).click();").arg(str(id)));
}

// The id of the first element of a class whose value is, or whose name contains, the text
// (the tool's value-or-name rule); "" when none.
QString byValueOrName(QWebEnginePage* page, const QString& cls, const QString& text) {
    // The value is trimmed on both sides before an exact comparison, and the name is matched as a
    // substring. So "vrglvhRenk-gen__" finds a radio button by part of its name, and the first
    // element in document order that matches wins.
    return js(page, QStringLiteral("(function(){var e=document.getElementsByClassName(%1);for(var i=0;i<e.length;i++){"
                                   "if(String(e[i].value).trim()===%2.trim()||String(e[i].name).indexOf(%2)>=0)return e[i].id;}"
                                   "return '';})()").arg(str(cls), str(text))).toString();
}

// The id of the first input of a class whose parent's HTML carries the marker (the tool's
// field rule); "" when none.
QString byMarker(QWebEnginePage* page, const QString& cls, const QString& marker) {
    // The marker is searched in the whole outerHTML of the parent, attributes included, so a
    // rel="..." on the wrapper is enough. The first input in document order whose parent carries
    // the marker wins.
    return js(page, QStringLiteral("(function(){var e=document.getElementsByClassName(%1);for(var i=0;i<e.length;i++){"
                                   "if(e[i].parentElement&&e[i].parentElement.outerHTML.indexOf(%2)>=0)return e[i].id;}"
                                   "return '';})()").arg(str(cls), str(marker))).toString();
}

int countOfClass(QWebEnginePage* page, const QString& cls) {
    return js(page, QStringLiteral("document.getElementsByClassName(%1).length").arg(str(cls))).toInt();
}

// Every table of the page as the reading view gives it (innerText of each cell, innerHTML of
// cell 4), read into plates by the tool's own reader; the plates of the last plate table.
QVector<etb::LevhaRecord> plates(QWebEnginePage* page, bool* found = nullptr) {
    // Every table is read, with each cell as [innerText, innerHTML] and the HTML kept only for
    // cell index 4. Each table is put through copyLevhaTable and isLevhaTable; each plate table
    // that qualifies replaces out, so the last one is returned. found turns true once any table
    // qualifies, even when it yields zero records.
    const QString json = js(page, QStringLiteral(
        "JSON.stringify(Array.prototype.map.call(document.getElementsByTagName('TABLE'),function(t){"
        "return Array.prototype.map.call(t.rows,function(r){return Array.prototype.map.call(r.cells,function(c,j){"
        "return [c.innerText,j===4?c.innerHTML:''];});});}))")).toString();
    QVector<etb::LevhaRecord> out;
    if (found)
        *found = false;
    for (const QJsonValue& t : QJsonDocument::fromJson(json.toUtf8()).array()) {
        etb::RawTable table;
        for (const QJsonValue& r : t.toArray()) {
            etb::RawRow row;
            for (const QJsonValue& c : r.toArray())
                row.append(etb::RawCell{true, c.toArray().at(0).toString(), c.toArray().at(1).toString()});
            table.rows.append(row);
        }
        etb::TextMatrix grid;
        etb::copyLevhaTable(table, grid);
        if (etb::isLevhaTable(grid)) {
            out = etb::levhaRows(grid);
            if (found)
                *found = true;
        }
    }
    return out;
}

class LevhaBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // The site is started on the levha scenario; on failure its error text is printed and the
        // test stops.
        ASSERT_TRUE(site.start(TrainingSite::scenarioPath(QStringLiteral("levha")))) << qPrintable(site.errorString());
    }

    // The menu item, then the entry: clicked by its id in the reading view, through its list
    // item's anchor in the acting view; the query form in both.
    void openForm(View& acting, View& reading) {
        // The menu item is looked up by exact innerText and className in both views. Its id must
        // be the same in the acting view, so one id is clicked in both.
        const QString findMenu = QStringLiteral(
            "(function(){var a=document.getElementsByTagName('*');for(var i=0;i<a.length;i++){"
            "if(a[i].innerText==='E-Vergi Levhası'&&a[i].className===%1)return a[i].id;}return '';})()")
                                     .arg(str(QString::fromLatin1(kMenuClass)));
        ASSERT_TRUE(waitUntil("the menu item \"E-Vergi Levhası\" with the menu class in the reading view",
                              [&] { return !js(reading.page, findMenu).toString().isEmpty(); }));
        const QString menuId = js(reading.page, findMenu).toString();
        EXPECT_EQ(js(acting.page, findMenu).toString(), menuId);
        clickId(reading.page, menuId);
        clickId(acting.page, menuId);

        const QString findEntry = QStringLiteral(
            "(function(){var a=document.getElementsByTagName('*');for(var i=0;i<a.length;i++){"
            "if(a[i].innerText===%1&&a[i].id!=='')return a[i].id;}return '';})()").arg(str(kEntry));
        // The acting view reaches the entry through the first anchor of its list item, found by
        // index among all LI elements; that index must match the reading view's.
        const QString findItem = QStringLiteral(
            "(function(){var l=document.getElementsByTagName('LI');for(var i=0;i<l.length;i++){"
            "if(l[i].innerText.trim()===%1)return String(i);}return '';})()").arg(str(kEntry));
        ASSERT_TRUE(waitUntil("the plate entry with an id in the reading view",
                              [&] { return !js(reading.page, findEntry).toString().isEmpty(); }));
        ASSERT_TRUE(waitUntil("the plate entry's list item in the acting view",
                              [&] { return !js(acting.page, findItem).toString().isEmpty(); }));
        const QString item = js(acting.page, findItem).toString();
        EXPECT_EQ(js(reading.page, findItem).toString(), item);
        clickId(reading.page, js(reading.page, findEntry).toString());
        js(acting.page, QStringLiteral("document.getElementsByTagName(\"LI\").item(%1).getElementsByTagName(\"A\").item(0).click();")
                            .arg(item));
        // The form is ready in a view only when the tax number field is found under its marker
        // with the id gen__20013; the identity number field must then be gen__20015.
        for (View* v : {&reading, &acting}) {
            ASSERT_TRUE(waitUntil("the query form's tax number field under its marker", [&] {
                return byMarker(v->page, QStringLiteral("csc-maskfield"), QStringLiteral("rel=\"mukellefVergiNo\"")) ==
                       QStringLiteral("gen__20013");
            }));
            EXPECT_EQ(byMarker(v->page, QStringLiteral("csc-maskfield"), QStringLiteral("rel=\"mukellefTCKimlikNo\"")),
                      QStringLiteral("gen__20015"));
        }
    }

    // Fills both fields by their markers, presses "TAMAM" and waits for the plate table.
    QVector<etb::LevhaRecord> query(View& v, const QString& vergiNo, const QString& tcKimlikNo, int expected) {
        // The field ids are found again by their markers at each query rather than reused, and
        // both fields are always written, an empty string included, so a number left from the
        // previous case is replaced.
        js(v.page, QStringLiteral("document.getElementById(%1).value=%2;document.getElementById(%3).value=%4;")
                       .arg(str(byMarker(v.page, QStringLiteral("csc-maskfield"), QStringLiteral("rel=\"mukellefVergiNo\""))),
                            str(vergiNo),
                            str(byMarker(v.page, QStringLiteral("csc-maskfield"), QStringLiteral("rel=\"mukellefTCKimlikNo\""))),
                            str(tcKimlikNo)));
        // The number of levha-query events before the click is taken so that the wait ends only on
        // the event this click adds, and callers may read constLast as this query's event.
        const int before = int(site.eventsOfKind(QStringLiteral("levha-query")).size());
        clickId(v.page, byValueOrName(v.page, QStringLiteral("csc-button"), QStringLiteral("TAMAM")));
        EXPECT_TRUE(waitUntil("the query reaching the site",
                              [&] { return site.eventsOfKind(QStringLiteral("levha-query")).size() > before; }));
        QVector<etb::LevhaRecord> rows;
        bool found = false;
        // The table alone is not enough: the wait also needs the expected number of records and
        // the loading mask gen__20019 hidden. For a taxpayer without plates, expected is 0, and
        // the table must still be found as a plate table.
        EXPECT_TRUE(waitUntil("the plate table with the plates expected and the page's loading mask hidden", [&] {
            rows = plates(v.page, &found);
            return found && rows.size() == expected &&
                   js(v.page, QStringLiteral("document.getElementById('gen__20019').style.display")).toString() == "none";
        })) << rows.size();
        return rows;
    }

    TrainingSite site;
    // The parent QObject that each View in the tests is built with.
    QObject owner;
};

// The acting view opens new windows and the reading view drops them; both log in through the login
// page and open the form before any query.
TEST_F(LevhaBrowser, BothViewsReachTheFormAndReadThePlateTableAsTheToolDoes) {
    View acting(&owner, true);
    View reading(&owner, false);
    ASSERT_TRUE(logInThroughLoginPage(site, acting.page, reading.page));
    openForm(acting, reading);

    struct Case {
        const char* vergiNo;
        const char* tcKimlikNo;
        QStringList codes;
    };
    const QList<Case> cases = {
        {"3234567890", "", {}},                      // no plates: one row "Kayıt bulunamadı."
        {"", "10000000146", {"VL2019C0000777"}},
        {"1234567890", "", {"VL2017A0001234", "VL2018A0005678", "VL2019A0009012"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vergiNo + std::string("/") + c.tcKimlikNo);
        // Each case is run in the reading view first, then the acting one, and the last
        // levha-query event must hold the fields as that view typed them.
        for (View* v : {&reading, &acting}) {
            const QVector<etb::LevhaRecord> rows =
                query(*v, QString::fromUtf8(c.vergiNo), QString::fromUtf8(c.tcKimlikNo), int(c.codes.size()));
            const QJsonObject event = site.eventsOfKind(QStringLiteral("levha-query")).constLast();
            EXPECT_EQ(event.value("vergiNo").toString(), QString::fromUtf8(c.vergiNo));
            EXPECT_EQ(event.value("tcKimlikNo").toString(), QString::fromUtf8(c.tcKimlikNo));
            for (int r = 0; r < rows.size() && r < c.codes.size(); ++r) {
                EXPECT_EQ(rows.at(r).OnayKodu, c.codes.at(r));
                // Row r's button id steps by ten: row 0 gives gen__20104, row 1 gen__20114 and row
                // 2 gen__20124. The approval time must parse and have "/" as its third character.
                EXPECT_EQ(rows.at(r).ButonName, QStringLiteral("gen__%1").arg(20104 + 10 * r));
                EXPECT_TRUE(etb::readApprovalTime(rows.at(r).OnayZamani).has_value()) << qPrintable(rows.at(r).OnayZamani);
                EXPECT_EQ(rows.at(r).OnayZamani.mid(2, 1), "/");
            }
        }
    }
    // After the last case, the acting view's table holds the three plates of 1234567890, and row 1
    // is the plate with this approval time.
    EXPECT_EQ(plates(acting.page).value(1).OnayZamani, "02/05/2018 14:03:10");

    // "TEMİZLE" empties the fields; the plates of the last query stay on the page.
    for (View* v : {&reading, &acting}) {
        // Both field values are concatenated, so the check passes only if both are empty; the
        // three plates of the last query must still be read from the table.
        clickId(v->page, byValueOrName(v->page, QStringLiteral("csc-button"), QStringLiteral("TEMİZLE")));
        EXPECT_EQ(js(v->page, "document.getElementById('gen__20013').value+document.getElementById('gen__20015').value")
                      .toString(), "");
        EXPECT_EQ(plates(v->page).size(), 3);
    }
}

TEST_F(LevhaBrowser, ThePlateComesAsADownloadInTheSameWindowOrFromANewWindow) {
    {
        // Neither view opens new windows here; the scenario gives no new window, so the plate must
        // come as a download in the same page.
        View acting(&owner, false);
        View reading(&owner, false);
        ASSERT_TRUE(logInThroughLoginPage(site, acting.page, reading.page));
        openForm(acting, reading);
        for (View* v : {&reading, &acting}) {
            query(*v, QStringLiteral("1234567890"), QString(), 3);
            // "Görüntüle" before a plate is chosen asks for one.
            clickId(v->page, byValueOrName(v->page, QStringLiteral("csc-button"), QStringLiteral("Görüntüle")));
            EXPECT_EQ(js(v->page, "document.getElementById('gen__20018').innerText").toString(),
                      "Lütfen görüntülemek istediğiniz vergi levhasını seçiniz.");
            // By the ten-step rule, gen__20114 is row 1, VL2018A0005678, which the suggested file
            // name below confirms. The colour radio found by part of its name must be gen__20032,
            // recorded as "renkli".
            clickId(v->page, QStringLiteral("gen__20114"));
            const QString colour = byValueOrName(v->page, QStringLiteral("csc-radiobutton"), QStringLiteral("vrglvhRenk-gen__"));
            EXPECT_EQ(colour, QStringLiteral("gen__20032"));
            clickId(v->page, colour);
        }
        // The earlier presses of "Görüntüle", made before a plate was chosen, record no view; only
        // the acting view presses again after choosing.
        EXPECT_TRUE(site.eventsOfKind(QStringLiteral("levha-view")).isEmpty());
        const QUrl before = acting.page->url();
        clickId(acting.page, byValueOrName(acting.page, QStringLiteral("csc-button"), QStringLiteral("Görüntüle")));
        ASSERT_TRUE(waitUntil("the plate's download in the acting view", [&] { return !acting.downloads.empty(); }));
        EXPECT_EQ(acting.downloads.front().url.path(), QStringLiteral("/ebelge/indir"));
        EXPECT_EQ(acting.downloads.front().suggested, QStringLiteral("VergiLevhasi_VL2018A0005678.pdf"));
        EXPECT_EQ(acting.downloads.front().from, acting.page);
        // The page's URL is unchanged after the press, so the download did not navigate away from
        // the form.
        EXPECT_EQ(acting.page->url(), before);
        const QJsonObject view = site.eventsOfKind(QStringLiteral("levha-view")).value(0);
        EXPECT_EQ(view.value("key").toString(), "VL2018A0005678");
        EXPECT_EQ(view.value("renk").toString(), "renkli");
        // The document event is waited for on its own, because the download is recorded and
        // cancelled in the browser before the site has to be seen serving the plate.
        ASSERT_TRUE(waitUntil("the plate's document served by the site",
                              [&] { return !site.eventsOfKind(QStringLiteral("document")).isEmpty(); }));
        EXPECT_EQ(site.eventsOfKind(QStringLiteral("document")).constFirst().value("key").toString(), "VL2018A0005678");

        // The plate's tab closes by the tool's script.
        EXPECT_EQ(countOfClass(acting.page, QStringLiteral("csc-tab-close")), 1);
        EXPECT_EQ(countOfClass(reading.page, QStringLiteral("csc-tab-close")), 0);
        js(acting.page, QStringLiteral("document.getElementsByClassName(\"csc-tab-close\").item(0).click()"));
        EXPECT_EQ(countOfClass(acting.page, QStringLiteral("csc-tab-close")), 0);
    }

    // From a new window, late: a view that opens the window gets the download in the new
    // window's page; a view that drops new windows gets nothing.
    ASSERT_TRUE(site.loadScenario(levhaScenario({{"viewInNewWindow", true}, {"viewDelayMs", 400}})));
    View acting(&owner, true);
    View reading(&owner, false);
    ASSERT_TRUE(logInThroughLoginPage(site, acting.page, reading.page));
    openForm(acting, reading);
    qint64 pressedAt[2] = {0, 0};
    int k = 0;
    // The reading view presses first and the acting view second, so pressedAt[1] is the acting
    // view's press time. gen__20104 is row 0, the single plate VL2019B0000042 of this taxpayer.
    for (View* v : {&reading, &acting}) {
        query(*v, QStringLiteral("2234567890"), QStringLiteral("12345678901"), 1);
        clickId(v->page, QStringLiteral("gen__20104"));
        clickId(v->page, byValueOrName(v->page, QStringLiteral("csc-radiobutton"), QStringLiteral("vrglvhRenk-gen__")));
        pressedAt[k++] = v->clock.elapsed();
        clickId(v->page, byValueOrName(v->page, QStringLiteral("csc-button"), QStringLiteral("Görüntüle")));
    }
    ASSERT_TRUE(waitUntil("the plate's download from the new window of the acting view",
                          [&] { return !acting.downloads.empty(); }));
    ASSERT_EQ(acting.page->windows.size(), 1u);
    EXPECT_EQ(acting.downloads.front().from, acting.page->windows.front().get());
    EXPECT_EQ(acting.downloads.front().suggested, QStringLiteral("VergiLevhasi_VL2019B0000042.pdf"));
    // The download must come at least 400 ms after the acting view's press, which matches the
    // scenario's delay.
    EXPECT_GE(acting.downloads.front().at - pressedAt[1], 400);
    EXPECT_TRUE(acting.page->url().toString().contains(QStringLiteral("token=")));
    // The reading view drops the new window and must get no download within a second. Still, both
    // presses are recorded as views, so the site records a view before the window is opened.
    EXPECT_TRUE(nothingHappensWithin(1000, "a download in the view that drops new windows",
                                     [&] { return !reading.downloads.empty(); }));
    EXPECT_EQ(site.eventsOfKind(QStringLiteral("levha-view")).size(), 2);
}

}  // namespace
