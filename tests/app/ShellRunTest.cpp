// The shell of the whole tool against local sites: keys typed into the web pages, and the
// end of the run when the form closes during start-up.
#include "app/Application.h"
#include "runtime/Environment.h"
#include "app/MainForm.h"
#include "browser/LoopbackServer.h"
#include "dialog/DialogHook.h"
#include "support/ToolRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>

using etb::Ctl;
using etb::Page;

namespace {

QList<QJsonObject> queries(ToolRun& run) {
    return run.site.eventsOfKind(QStringLiteral("query"));
}

// Runs a script in the view's page and waits for its answer.
::testing::AssertionResult runScript(ToolRun& run, QWebEngineView* view, const QString& script) {
    bool answered = false;
    view->page()->runJavaScript(script, [&answered](const QVariant&) { answered = true; });
    return run.waitUntil("the page's answer to " + script.toStdString(), [&] { return answered; }, 10000);
}

// In the plain login mode the person works in the site's pages: Enter in a field of a page
// form reaches the page (which submits its form), in each of the three views.
TEST(EnterInAWebPage, ReachesThePageInEveryView) {
    ToolRun run(0.05);
    ASSERT_TRUE(run.startSite(QStringLiteral("no-captcha"))) << run.site.errorString().toStdString();
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("Giriş"))));
    etb::TFrmETebligat& form = run.form();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form, 1000);

    const struct {
        Page page;
        const char* vkn;
    } views[] = {{Page::TSWeb, "1234567890"},
                 {Page::TSChrom, "2345678901"},
                 {Page::TSInteraktifVergiDairesi, "3456789012"}};
    int submitted = 0;
    for (const auto& v : views) {
        SCOPED_TRACE(int(v.page));
        auto* view = form.pageWidget(v.page)->findChild<QWebEngineView*>();
        ASSERT_NE(view, nullptr);
        form.setActivePage(v.page);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->load(run.site.applicationUrl(QStringLiteral("/sorgu/vkn")));
        ASSERT_TRUE(run.waitUntil("the number query page loaded", [&] { return !loaded.isEmpty(); }));
        // The person clicks into the field, types the number and presses Enter.
        view->setFocus();
        ASSERT_TRUE(run.waitUntil("the keyboard focus in the view",
                                  [&] { return view->focusProxy() && view->focusProxy()->hasFocus(); }, 5000));
        ASSERT_TRUE(runScript(run, view, QStringLiteral("document.getElementById('vkn').focus();")));
        QTest::keyClicks(view->focusProxy(), QString::fromLatin1(v.vkn));
        QTest::keyClick(view->focusProxy(), Qt::Key_Return);
        EXPECT_TRUE(run.waitUntil("the page's form submitted to the site", [&] { return queries(run).size() > submitted; }, 10000))
            << "the site saw no submit";
        const QList<QJsonObject> seen = queries(run);
        if (seen.size() > submitted) {
            EXPECT_EQ(seen.last().value("values").toObject().value("vkn").toString(),
                      QString::fromLatin1(v.vkn));
            submitted = int(seen.size());
        }
    }
    EXPECT_TRUE(run.dialogs.texts().isEmpty()) << run.dialogs.texts().join(QLatin1Char('|')).toStdString();
}

// A login page whose own scripts keep it busy for seconds once it has loaded: a read of the
// reading view waits that long for its answer.
const QByteArray kBusyLoginPage = R"(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><title>Giriş</title>
<script>
window.addEventListener("load", function () {
  setTimeout(function () { var end = Date.now() + 6000; while (Date.now() < end) {} }, 0);
});
</script></head>
<body><form id="formKKODU"><input type="text" id="kullaniciKodu" name="kullaniciKodu"></form></body></html>
)";

// The host's start of the tool (what main() runs) ends once the form has closed, also when
// the close comes while the start-up waits for a read of the reading view.
TEST(ToolRunEnds, WhenTheFormClosesDuringStartUp) {
    etb::test::LoopbackServer site;
    site.setPage(QStringLiteral("/"), kBusyLoginPage);
    etb::Environment env = etb::Environment::fromProcess();
    env.siteUrl = site.url(QStringLiteral("/"));
    env.portalUrl = site.url(QStringLiteral("/portal/"));
    env.timeScale = 0.5; // the start-up's first pause 0.5 s; a read waits at most 5 s
    etb::Environment::set(env);
    etb::DialogHook dialogs;

    QObject context;
    bool pressed = false;
    bool watchdog = false;
    // "Kapat" while the page is busy and the start-up waits for its answer.
    QTimer::singleShot(2500, &context, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<etb::TFrmETebligat*>(w); form && form->isVisible()) {
                form->click(Ctl::BtnKapat);
                pressed = true;
            }
        }
    });
    // A run that does not end by itself is ended here, and the test fails.
    QTimer::singleShot(20000, &context, [&] {
        watchdog = true;
        QCoreApplication::exit(1);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(etb::runTool({etb::kLaunchToken, "KULLANICI1", "parola1", "sifre1", QStringLiteral("Giriş"),
                            "KullaniciGirisi", "", "", "", "", "", ""}),
              0);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(watchdog) << "the run went on after its form had closed";
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_GE(site.hits(QStringLiteral("/")), 1);
}

} // namespace
