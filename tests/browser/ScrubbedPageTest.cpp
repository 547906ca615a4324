// The reading view's page for a failed run's evidence, on real headless Chromium: no form value,
// no script, no login token, and the page itself left as it was.
#include "BrowserTestKit.h"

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
    ASSERT_TRUE(waitUntil([&] { return h.server.hits(QStringLiteral("/captcha/jcaptcha")) >= 2; }, 5000));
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
    QTest::qWait(300);
    EXPECT_EQ(h.server.hits(QStringLiteral("/captcha/jcaptcha")), pictureRequests);
    // The page is as it was.
    EXPECT_EQ(h.evalWeb(QStringLiteral("document.getElementById('kullaniciKodu').value")).toString(),
              QStringLiteral("TYPED12345"));
    EXPECT_EQ(h.evalWeb(QStringLiteral("document.scripts.length")).toInt(), 1);
}

} // namespace
} // namespace etb::test
