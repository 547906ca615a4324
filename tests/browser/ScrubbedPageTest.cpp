// The reading view's page for a failed run's evidence, on real headless Chromium: no form value,
// no script, no login token, and the page itself left as it was.
#include "BrowserTestKit.h"

#include "adapters/webengine/ViewPictures.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace etb::test {
namespace {

const QByteArray kPage = R"HTML(<!DOCTYPE html><html><head><title>Giriş</title>
<script>window.secretScript = "SCRIPTBODY4411";</script></head>
<body onload="var x='ONLOAD7731'">
<a id="menu" href="/app?token=TOKEN99887766&amp;x=1">E-Tebligat İşlemleri</a>
<form>
<input id="kullaniciKodu" value="DEFAULTVAL5521">
<input id="parola" type="password">
<input id="onay" type="checkbox" checked>
<select id="il"><option value="06">Ankara</option><option value="34" selected>İstanbul</option></select>
<textarea id="not">TEXTAREA8812</textarea>
<button id="gonder" onclick="alert('CLICKHANDLER3321')">Gönder</button>
</form>
<p>Sayfanın metni kalır</p>
<img id="captcha" src="/captcha/jcaptcha?imageID=77">
</body></html>)HTML";

TEST(ScrubbedPage, KeepsTheDocumentWithoutValuesScriptsOrToken) {
    Harness h;
    h.server.setPage(QStringLiteral("/captcha/jcaptcha"), QByteArray("GIF89a"));
    ASSERT_TRUE(h.showBoth(QStringLiteral("/scrub.html"), kPage));
    ASSERT_TRUE(waitUntil("the captcha picture fetched by both views",
                          [&] { return h.server.hits(QStringLiteral("/captcha/jcaptcha")) >= 2; }, 5000));
    // Requests of the page's own load still on their way are counted too.
    QTest::qWait(300);
    const int pictureRequests = h.server.hits(QStringLiteral("/captcha/jcaptcha"));
    // What a person or the tool typed into the page.
    h.evalWeb(QStringLiteral("document.getElementById('kullaniciKodu').value='TYPED12345';"
                             "document.getElementById('parola').value='PAROLA6655';"
                             "document.getElementById('not').value='TYPEDNOTE3344'; true"));

    const QString html = h.views.web().scrubbedHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("Sayfanın metni kalır")));
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"kullaniciKodu\""))) << "the fields themselves stay";
    EXPECT_TRUE(html.contains(QStringLiteral("token=&amp;x=1"))) << html.toStdString();
    const char* gone[] = {"TYPED12345", "PAROLA6655", "TYPEDNOTE3344", "DEFAULTVAL5521", "TEXTAREA8812",
                          "SCRIPTBODY4411", "ONLOAD7731", "CLICKHANDLER3321", "TOKEN99887766",
                          "<script", "checked", "selected", "value="};
    for (const char* g : gone)
        EXPECT_FALSE(html.contains(QLatin1String(g), Qt::CaseInsensitive)) << g;

    // The site heard nothing of it: the picture was not asked for again.
    EXPECT_TRUE(nothingHappensWithin(300, "the captcha picture asked for again after the page was kept", [&] {
        return h.server.hits(QStringLiteral("/captcha/jcaptcha")) > pictureRequests;
    }));
    EXPECT_EQ(h.server.hits(QStringLiteral("/captcha/jcaptcha")), pictureRequests);
    // The page is as it was.
    EXPECT_EQ(h.evalWeb(QStringLiteral("document.getElementById('kullaniciKodu').value")).toString(),
              QStringLiteral("TYPED12345"));
    EXPECT_EQ(h.evalWeb(QStringLiteral("document.scripts.length")).toInt(), 1);
}

// A login form inside a frame, and the page's login token in its address, a meta tag and a data
// attribute: the frame's field is painted over in the picture, and the token is in no part of
// the page kept.
const QByteArray kFramed = R"HTML(<!DOCTYPE html><html><head><meta name="csrf-token" content="TOKEN55443322">
<style>body{margin:0;background:#fff}</style></head>
<body data-session="TOKEN55443322"><p>Oturum TOKEN55443322</p>
<iframe id="giris" src="/inner.html" style="position:absolute;left:100px;top:120px;width:320px;height:200px;border:0"></iframe>
</body></html>)HTML";
const QByteArray kInner = R"HTML(<!DOCTYPE html><html><body style="margin:0;background:#fff">
<input id="parola" style="position:absolute;left:20px;top:30px;width:200px;height:50px;border:0;background:#ff0000;color:#ff0000" value="TYPED">
</body></html>)HTML";

TEST(EvidencePage, AFramesFieldIsPaintedOverAndTheTokenIsNowhere) {
    Harness h;
    h.server.setPage(QStringLiteral("/inner.html"), kInner);
    h.server.setPage(QStringLiteral("/app"), kFramed);
    h.views.webView()->resize(800, 600);
    ASSERT_TRUE(h.loadWeb(h.server.url(QStringLiteral("/app?token=TOKEN55443322&x=1"))));
    ASSERT_TRUE(waitUntil("the login field inside the frame", [&] {
        return h.evalWeb(QStringLiteral("(function(){var d=document.getElementById('giris').contentDocument;"
                                        "return !!(d && d.getElementById('parola'));})()")).toBool();
    }, 5000));

    WebEngineViewPictures pictures(h.waiter, {h.views.webView()});
    const QVector<ViewPicture> taken = pictures.pictures();
    ASSERT_EQ(taken.size(), 1);
    const QImage image = QImage::fromData(taken.at(0).png);
    ASSERT_FALSE(image.isNull());
    const qreal ratio = image.devicePixelRatio();
    // The middle of the field inside the frame: painted over, not the field's own red.
    const QColor middle = image.pixelColor(QPoint(int((100 + 20 + 100) * ratio), int((120 + 30 + 25) * ratio)));
    EXPECT_NE(middle, QColor(0xff, 0, 0)) << "the frame's field is in the picture as typed";
    EXPECT_EQ(middle, QColor(0x80, 0x80, 0x80));

    const QString html = h.views.web().scrubbedHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("TOKEN55443322"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Oturum"))) << "the page's text stays";
}

} // namespace
} // namespace etb::test
