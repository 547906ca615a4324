// The training site's pages in a real headless Chromium, worked the way the tool
// works them: the login page in two views with separate profiles, the captcha id
// of one view written into the other, the page's own giris(), then the
// e-notification pages found in one view and clicked by id in both.

#include "support/PageScript.h"
#include "support/TrainingSite.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

using etb::test::js;
using etb::test::load;
using etb::test::str;
using etb::test::waitUntil;

// The full className a menu item must carry; the lookup compares it with ===, so every class and
// their order must match.
const char* kMenuClass = "csc-rospan csc-title cursor-pointer iv-app-menu-item csc-title-selected";

// Records each JavaScript alert message instead of showing it, so tests can wait for the site's
// alerts and read them.
class RecordingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList alerts;

protected:
    void javaScriptAlert(const QUrl&, const QString& message) override { alerts << message; }
};

using View = etb::test::PageView<RecordingPage>;

// Awaits a script of the page answering true; `what` names what the script looks for.
::testing::AssertionResult waitForScript(QWebEnginePage* page, const std::string& what, const QString& script,
                                         int timeoutMs = 10000) {
    // Succeeds once the script's result converts to true within timeoutMs, ten seconds by default.
    return waitUntil(what, [&] { return js(page, script).toBool(); }, timeoutMs);
}

// The captcha id is a 'cid' field in the frame's own document, so it is reached through
// contentDocument of the frame element.
QString readCid(QWebEnginePage* page, const QString& frame) {
    return js(page, QStringLiteral("document.getElementById(%1).contentDocument.getElementById('cid').value")
                        .arg(str(frame))).toString();
}

void setField(QWebEnginePage* page, const QString& id, const QString& value) {
    js(page, QStringLiteral("document.getElementById(%1).value=%2;").arg(str(id), str(value)));
}

void clickId(QWebEnginePage* page, const QString& id) {
    js(page, QStringLiteral("document.getElementById(%1).click();").arg(str(id)));
}

// Text content of the first element of a class ("" when there is none).
QString firstOfClass(QWebEnginePage* page, const QString& cls) {
    return js(page, QStringLiteral("(function(){var e=document.getElementsByClassName(%1);"
                                   "return e.length?e[0].textContent:'';})()").arg(str(cls))).toString();
}

// Id of the first "csc-button" whose value is the given text.
QString buttonId(QWebEnginePage* page, const QString& value) {
    // Matches the button's value with ===, so the text must be exact; returns "" when no button
    // matches.
    return js(page, QStringLiteral("(function(){var b=document.getElementsByClassName('csc-button');"
                                   "for(var i=0;i<b.length;i++){if(b[i].value===%1)return b[i].id;}return '';})()")
                        .arg(str(value))).toString();
}

// Each test starts the training site with the demo scenario. owner parents the views and the
// download handler, so they last as long as the test.
class SiteBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.start(TrainingSite::scenarioPath(QStringLiteral("demo")))) << qPrintable(site.errorString());
    }

    TrainingSite site;
    QObject owner;
};

// For each case all four fields are first filled correctly, then one is overwritten with a wrong
// value. giris() must raise an alert containing that field's word, and the URL must not gain a
// token.
TEST_F(SiteBrowserTest, GirisRaisesTheSiteAlertForAWrongValue) {
    struct Case {
        const char* field;
        const char* value;
        const char* word;
    };
    const QList<Case> cases = {{"parola", "yanlis", "Parola"}, {"dkKKODU", "ZZZZZ", "Doğrulama"}};
    View view(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(load(view.page, site.applicationRoot()));
        // The captcha code is taken from the site for this load's id, so in the second case the
        // overwritten code is the only wrong value.
        const QString cid = readCid(view.page, QStringLiteral("captchaKKODU"));
        ASSERT_FALSE(cid.isEmpty());
        setField(view.page, QStringLiteral("kullaniciKodu"), QStringLiteral("12345678"));
        setField(view.page, QStringLiteral("parola"), QStringLiteral("Parola.2024"));
        setField(view.page, QStringLiteral("sifre"), QStringLiteral("Sifre.2024"));
        setField(view.page, QStringLiteral("dkKKODU"), site.captchaCode(cid));
        setField(view.page, QString::fromLatin1(c.field), QString::fromUtf8(c.value));
        // Cleared before submitting, so the wait sees only this submission's alert.
        view.page->alerts.clear();
        js(view.page, QStringLiteral("javascript: giris();"));
        ASSERT_TRUE(waitUntil("the site's alert for the wrong value", [&] { return !view.page->alerts.isEmpty(); }));
        EXPECT_TRUE(view.page->alerts.first().contains(QString::fromUtf8(c.word)))
            << qPrintable(view.page->alerts.first());
        EXPECT_FALSE(view.page->url().toString().contains(QStringLiteral("token=")));
    }
}

// Logs in through the acting view with the reading view's captcha id, then works the menu, message
// window, list, envelope, document download and logout. Ids found in one view are clicked in both.
TEST_F(SiteBrowserTest, BothViewsWorkTheNotificationPagesAlike) {
    View acting(&owner);
    View reading(&owner);
    ASSERT_TRUE(load(acting.page, site.applicationRoot()));
    ASSERT_TRUE(load(reading.page, site.applicationRoot()));

    // The reading view's captcha id goes into the acting view's frame; the code
    // typed is that id's, and the page submits the id now in its frame.
    const QString cid = readCid(reading.page, QStringLiteral("captchaKKODU"));
    ASSERT_FALSE(cid.isEmpty());
    // The two views must show different captcha ids; otherwise writing one into the other would
    // show nothing about which id the page submits.
    ASSERT_NE(cid, readCid(acting.page, QStringLiteral("captchaKKODU")));
    js(acting.page, QStringLiteral("document.getElementById(\"captchaKKODU\").contentDocument.getElementById(\"cid\").value=\"%1\"")
                        .arg(cid));
    setField(acting.page, QStringLiteral("kullaniciKodu"), QStringLiteral("12345678"));
    setField(acting.page, QStringLiteral("parola"), QStringLiteral("Parola.2024"));
    setField(acting.page, QStringLiteral("sifre"), QStringLiteral("Sifre.2024"));
    setField(acting.page, QStringLiteral("dkKKODU"), site.captchaCode(cid));
    js(acting.page, QStringLiteral("javascript: giris();"));
    ASSERT_TRUE(waitUntil("the acting view in the application with its session after the login",
                          [&] { return acting.page->url().toString().contains(QStringLiteral("token=")); }))
        << qPrintable(acting.page->alerts.join(QLatin1Char('|')));
    // The reading view loads the acting view's address, token included, so both views work inside
    // the application.
    ASSERT_TRUE(load(reading.page, acting.page->url()));
    QList<QWebEnginePage*> both{reading.page, acting.page};

    // The menu item: exact class and text, an id, the same in both views.
    const QString findMenu = QStringLiteral(
        "(function(){var a=document.all||document.getElementsByTagName('*');for(var i=0;i<a.length;i++){"
        "if(a[i].innerText==='E-Tebligat İşlemleri'&&a[i].className===%1)return a[i].id;}return '';})()")
                                 .arg(str(QString::fromLatin1(kMenuClass)));
    ASSERT_TRUE(waitForScript(acting.page, "the menu item \"E-Tebligat İşlemleri\" with its class and id",
                              findMenu + QStringLiteral("!==''")));
    // The id is read from the reading view and must equal the acting view's, since later clicks go
    // by id in both views.
    const QString menuId = js(reading.page, findMenu).toString();
    ASSERT_FALSE(menuId.isEmpty());
    EXPECT_EQ(js(acting.page, findMenu).toString(), menuId);

    for (QWebEnginePage* page : both) {
        clickId(page, menuId);
        EXPECT_TRUE(waitForScript(page, "the notification pages' entry \"Okunan Tebligatlar\"", QStringLiteral(
            "Array.prototype.some.call(document.getElementsByTagName('*'),function(e){return e.innerText==='Okunan Tebligatlar';})")));
        EXPECT_TRUE(waitUntil("the message window opened with the notification pages",
                              [&] { return !firstOfClass(page, QStringLiteral("cs-popup-window iv")).isEmpty(); }));
        EXPECT_TRUE(firstOfClass(page, QStringLiteral("cs-popup-window iv")).startsWith(QStringLiteral("MesajxPosta kutunuzda")))
            << qPrintable(firstOfClass(page, QStringLiteral("cs-popup-window iv")));
    }
    // Answered in the reading view, closed by script in the acting view: gone from both.
    clickId(reading.page, buttonId(reading.page, QStringLiteral("Tamam")));
    js(acting.page, QStringLiteral("document.getElementsByClassName(\"cs-popup-close-btn\").item(0).click();"));
    for (QWebEnginePage* page : both)
        EXPECT_TRUE(firstOfClass(page, QStringLiteral("cs-popup-window iv")).isEmpty());

    // The list: headers, envelope images with their id right before style="width, a footer row.
    const QString listShape = QStringLiteral(
        "(function(){var t=document.getElementsByTagName('TABLE');for(var i=0;i<t.length;i++){var r=t[i].rows;"
        "if(r.length&&r[0].cells.length>3&&r[0].cells[1].innerText==='Gönderen Birim'){var out=[];"
        "for(var j=0;j<r.length;j++){out.push(r[j].cells.length>6?r[j].cells[6].innerHTML:'footer:'+r[j].innerText);}"
        "return out.join('|');}}return '';})()");
    // The list is the table whose header's second cell reads "Gönderen Birim". Each row yields its
    // seventh cell's HTML, or "footer:" plus its text when it has fewer cells, joined by '|'.
    ASSERT_TRUE(waitForScript(reading.page, "the notification list headed \"Gönderen Birim\"",
                              listShape + QStringLiteral("!==''")));
    const QString readingList = js(reading.page, listShape).toString();
    const QStringList cells = readingList.split(QLatin1Char('|'));
    // Five rows, the last being the footer; rows 1 and 3 carry the envelope images with their ids.
    ASSERT_EQ(cells.size(), 5) << qPrintable(readingList);
    EXPECT_TRUE(cells.at(1).contains(QStringLiteral("img title=\"Zarf Aç\" id=\"gen__2006\" style=\"width"))) << qPrintable(cells.at(1));
    EXPECT_TRUE(cells.at(3).contains(QStringLiteral("img title=\"Zarf İçeriği Gör\" id=\"gen__2026\" style=\"width")));
    EXPECT_TRUE(cells.at(4).startsWith(QStringLiteral("footer:")));
    // The acting view must produce the same list, so the same ids apply in both views.
    EXPECT_EQ(js(acting.page, listShape).toString(), readingList);

    // Opening the first envelope: confirmation, then success, in both views.
    for (QWebEnginePage* page : both)
        clickId(page, QStringLiteral("gen__2006"));
    for (QWebEnginePage* page : both) {
        ASSERT_TRUE(waitUntil("the confirmation window of the envelope",
                              [&] { return !firstOfClass(page, QStringLiteral("cs-popup-window iv undefined")).isEmpty(); }));
        EXPECT_TRUE(firstOfClass(page, QStringLiteral("cs-popup-window iv undefined"))
                        .contains(QStringLiteral("okuma işlemine dair delil oluşturulacaktır")));
    }
    // The accept button's id is read once from the reading view and then clicked in both views.
    const QString accept = buttonId(reading.page, QStringLiteral("Kabul Et ve Oku"));
    ASSERT_FALSE(accept.isEmpty());
    for (QWebEnginePage* page : both) {
        clickId(page, accept);
        ASSERT_TRUE(waitUntil("the window saying the envelope was opened", [&] {
            return firstOfClass(page, QStringLiteral("cs-popup-window iv"))
                .startsWith(QStringLiteral("BaşarılıxZarf açma işlemi başarıyla tamamlandı"));
        }));
        clickId(page, buttonId(page, QStringLiteral("Tamam")));
        EXPECT_TRUE(firstOfClass(page, QStringLiteral("cs-popup-window iv")).isEmpty());
    }
    // Both views opened the same envelope, so the site records two opens, and only the second
    // finds the envelope already open.
    const auto opens = site.eventsOfKind(QStringLiteral("envelope-open"));
    ASSERT_EQ(opens.size(), 2);
    EXPECT_FALSE(opens.at(0).value(QStringLiteral("alreadyOpen")).toBool());
    EXPECT_TRUE(opens.at(1).value(QStringLiteral("alreadyOpen")).toBool());

    // The document table, and its button starting a real download in the acting view.
    const QString documentRow = QStringLiteral(
        "(function(){var t=document.getElementsByTagName('TABLE');for(var i=0;i<t.length;i++){var r=t[i].rows;"
        "if(r.length>1&&r[0].cells[0].innerText==='Vergi Dairesi'&&r[0].cells[1].innerText==='Tebliğ Edilen Belge Türü'"
        "&&r[0].cells[2].innerText==='Belge No'){var c=r[1].cells;return [c[1].innerText,c[2].innerText,c[8].innerHTML].join('|');}}"
        "return '';})()");
    // The document table is found by its first three header texts. From its first data row come
    // the second and third cells' text and the ninth cell's HTML.
    ASSERT_TRUE(waitForScript(reading.page, "the notification's document table with its first row",
                              documentRow + QStringLiteral("!==''")));
    const QStringList row = js(reading.page, documentRow).toString().split(QLatin1Char('|'));
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row.at(0), QStringLiteral("Vergi İnceleme Raporu"));
    EXPECT_EQ(row.at(1), QStringLiteral("2024010001"));
    EXPECT_TRUE(row.at(2).contains(QStringLiteral("img title=\"Belge İndir\" id=\"gen__5008\" style=\"width"))) << qPrintable(row.at(2));

    QUrl downloadUrl;
    QString suggested;
    // The acting profile's download is recorded by URL and suggested name, then cancelled, so no
    // file is written.
    QObject::connect(acting.profile, &QWebEngineProfile::downloadRequested, &owner,
                     [&](QWebEngineDownloadRequest* download) {
                         downloadUrl = download->url();
                         suggested = download->suggestedFileName();
                         download->cancel();
                     });
    const QUrl before = acting.page->url();
    clickId(acting.page, QStringLiteral("gen__5008"));
    ASSERT_TRUE(waitUntil("the document's download in the acting view", [&] { return downloadUrl.isValid(); }));
    EXPECT_EQ(downloadUrl.path(), QStringLiteral("/ebelge/indir"));
    EXPECT_EQ(suggested, QStringLiteral("Tebligat_2024010001.pdf"));
    // The download starts without navigating the page away.
    EXPECT_EQ(acting.page->url(), before);
    const auto own = site.get(downloadUrl);  // the tool fetches the same address itself
    EXPECT_EQ(own.status, 200);
    EXPECT_TRUE(own.body.startsWith("%PDF-"));

    // Logout from the header's logout image.
    clickId(reading.page, QStringLiteral("gen__1010"));
    // The site records the logout, and then the reading view's URL loses its token.
    EXPECT_TRUE(waitUntil("the site's logout event", [&] { return !site.eventsOfKind(QStringLiteral("logout")).isEmpty(); }));
    EXPECT_TRUE(waitUntil("the reading view out of the session",
                          [&] { return !reading.page->url().toString().contains(QStringLiteral("token=")); }));
}

}  // namespace
