// The SGK merge page in a real headless Chromium, worked the way the tool works it: the menu
// item and the "… Yeni" entry found by text and id, "Yeni Kayıt", the taxpayer selection button
// under its marker (the window picking the scenario's taxpayer by itself), the lists chosen by
// option value without change events, the masked inputs, "Kaydet" and the server's answer window.

#include "support/PageScript.h"
#include "support/SiteLogin.h"
#include "support/TrainingSite.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>

namespace {

using etb::test::js;
using etb::test::nothingHappensWithin;
using etb::test::str;
using etb::test::waitUntil;

const QString kMenu = QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirimler");

// The first element whose innerText is the text and that has an id: "TAG#id", or "".
QString firstWithIdAndText(QWebEnginePage* page, const QString& text) {
    return js(page, QStringLiteral("(function(t){var a=document.getElementsByTagName('*');for(var i=0;i<a.length;i++){"
                                   "if(a[i].innerText===t&&a[i].id)return a[i].tagName+'#'+a[i].id;}return '';})(%1)")
                        .arg(str(text))).toString();
}

// The first element of the class whose parent's outer HTML holds the marker: its id, or "".
QString byMarker(QWebEnginePage* page, const QString& cls, const QString& marker) {
    return js(page, QStringLiteral("(function(c,m){var a=document.getElementsByClassName(c);for(var i=0;i<a.length;i++){"
                                   "if(a[i].parentElement&&a[i].parentElement.outerHTML.indexOf(m)>=0)return a[i].id;}"
                                   "return '';})(%1,%2)").arg(str(cls), str(marker))).toString();
}

// The list's option chosen by value through its index (no change event); the index or -1.
int choose(QWebEnginePage* page, const QString& id, const QString& value) {
    return js(page, QStringLiteral("(function(id,v){var l=document.getElementById(id);for(var k=0;k<l.options.length;k++){"
                                   "if(l.options[k].value===v){l.selectedIndex=k;return k;}}return -1;})(%1,%2)")
                        .arg(str(id), str(value))).toInt();
}

bool clickButton(QWebEnginePage* page, const QString& value) {
    return js(page, QStringLiteral("(function(v){var b=document.getElementsByClassName('csc-button');"
                                   "for(var i=0;i<b.length;i++){if(b[i].value===v){b[i].click();return true;}}"
                                   "return false;})(%1)").arg(str(value))).toBool();
}

QString popupText(QWebEnginePage* page) {
    return js(page, QStringLiteral("(function(){var w=document.getElementsByClassName('cs-popup-window iv');"
                                   "return w.length?w[0].textContent:'';})()")).toString();
}

class SiteSgkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.start(TrainingSite::scenarioPath(QStringLiteral("sgk")))) << qPrintable(site.errorString());
    }

    // A fresh session of the scenario with keys of its "sgk" block replaced; the application's address.
    QUrl login(const QJsonObject& sgkChanges) {
        QFile f(TrainingSite::scenarioPath(QStringLiteral("sgk")));
        f.open(QIODevice::ReadOnly);
        QJsonObject scenario = QJsonDocument::fromJson(f.readAll()).object();
        scenario.insert(QStringLiteral("captcha"), false);
        QJsonObject sgk = scenario.value(QStringLiteral("sgk")).toObject();
        for (auto it = sgkChanges.begin(); it != sgkChanges.end(); ++it)
            sgk.insert(it.key(), it.value());
        scenario.insert(QStringLiteral("sgk"), sgk);
        EXPECT_TRUE(site.loadScenario(scenario)) << qPrintable(site.errorString());
        return etb::test::logInByPost(site);
    }

    TrainingSite site;
};

TEST_F(SiteSgkTest, ANewRecordFilledAsTheToolFillsItAndTheServersAnswer) {
    struct Case {
        const char* name;
        QJsonObject sgk;
        const char* il;         // the province value tried
        int ilIndex;            // -1: no option has it
        const char* answer;     // words of the answer window
        bool closesByItself;
    };
    const QList<Case> cases = {
        {"confirmed", {{QStringLiteral("autoSelect"), QJsonObject{{QStringLiteral("tcknvkn"), QStringLiteral("2234567890")},
                                                                  {QStringLiteral("afterMs"), 300}}}},
         "034", 2, "işyeri bilginiz kayıt edilmiştir", false},
        {"refused, a province without its option",
         {{QStringLiteral("autoSelect"), QJsonObject{{QStringLiteral("tcknvkn"), QStringLiteral("12345678901")}}},
          {QStringLiteral("saveAnswer"), QStringLiteral("İşyeri sicil numarası hatalıdır.")},
          {QStringLiteral("popupAutoCloseMs"), 600}},
         "6", -1, "İşyeri sicil numarası hatalıdır.", true},
    };
    QObject owner;
    QWebEngineProfile profile(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWebEnginePage page(&profile);
        QWebEngineView view;
        view.setPage(&page);
        view.resize(1280, 900);
        view.show();
        const QString tcknvkn =
            c.sgk.value(QStringLiteral("autoSelect")).toObject().value(QStringLiteral("tcknvkn")).toString();
        page.load(login(c.sgk));

        // The menu item, then the "… Yeni" entry: a link with an id, loaded after the page.
        ASSERT_TRUE(waitUntil("the merge notifications' menu item with an id",
                              [&] { return !firstWithIdAndText(&page, kMenu).isEmpty(); }));
        js(&page, QStringLiteral("document.getElementById(%1).click();")
                      .arg(str(firstWithIdAndText(&page, kMenu).section(QLatin1Char('#'), 1))));
        ASSERT_TRUE(waitUntil("the menu's \"… Yeni\" entry with an id",
                              [&] { return !firstWithIdAndText(&page, kMenu + QStringLiteral(" Yeni")).isEmpty(); }));
        EXPECT_EQ(firstWithIdAndText(&page, kMenu + QStringLiteral(" Yeni")), QStringLiteral("A#gen__40003"));
        js(&page, QStringLiteral("document.getElementById('gen__40003').click();"));

        // "Yeni Kayıt", then the taxpayer selection button under its marker.
        ASSERT_TRUE(waitUntil("the button \"Yeni Kayıt\" there to click",
                              [&] { return clickButton(&page, QStringLiteral("Yeni Kayıt")); }));
        ASSERT_TRUE(waitUntil("the new record reaching the site",
                              [&] { return site.eventsOfKind(QStringLiteral("sgk-new-record")).size() == 1; }));
        const QString sec = byMarker(&page, QStringLiteral("csc-mini-button csc-mini-button--font-icon"),
                                     QStringLiteral("rel=\"tcknvknSec\""));
        ASSERT_FALSE(sec.isEmpty());
        js(&page, QStringLiteral("document.getElementById(%1).click();").arg(str(sec)));
        ASSERT_TRUE(waitUntil("the taxpayer selection window reaching the site",
                              [&] { return site.eventsOfKind(QStringLiteral("sgk-taxpayer-window")).size() == 1; }));
        // The selection window is no answer window.
        EXPECT_EQ(popupText(&page), QString());
        const QString field = byMarker(&page, QStringLiteral("csc-textbox"), QStringLiteral("rel=\"tcknvkn\""));
        ASSERT_FALSE(field.isEmpty());
        ASSERT_TRUE(waitUntil("the scenario's taxpayer picked into the field", [&] {
            return js(&page, QStringLiteral("document.getElementById(%1).value").arg(str(field))).toString() == tcknvkn;
        }));
        // The page reports the pick to its server right after filling the field.
        ASSERT_TRUE(waitUntil("the page's report of the taxpayer picked",
                              [&] { return !site.eventsOfKind(QStringLiteral("sgk-taxpayer-selected")).isEmpty(); }));
        const auto selected = site.eventsOfKind(QStringLiteral("sgk-taxpayer-selected"));
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.at(0).value(QStringLiteral("tcknvkn")).toString(), tcknvkn);

        // The lists by marker: the kind list's marker is not the code list's.
        const QString kind = byMarker(&page, QStringLiteral("csc-combobox"), QStringLiteral("rel=\"isyeriTuru1\""));
        const QString code = byMarker(&page, QStringLiteral("csc-combobox csc-required"), QStringLiteral("rel=\"isyeriTuru\""));
        const QString il = byMarker(&page, QStringLiteral("csc-combobox csc-required"), QStringLiteral("rel=\"ilKodu\""));
        ASSERT_FALSE(kind.isEmpty());
        EXPECT_NE(code, kind);
        EXPECT_EQ(choose(&page, kind, QStringLiteral("3")), 2);
        EXPECT_EQ(choose(&page, code, QStringLiteral("5")), 3);
        EXPECT_EQ(choose(&page, il, QString::fromLatin1(c.il)), c.ilIndex);
        EXPECT_EQ(js(&page, QStringLiteral("document.querySelectorAll('[data-changed]').length")).toInt(), 0);
        ASSERT_EQ(js(&page, QStringLiteral("(function(){var m=document.getElementsByClassName('csc-required csc-maskfield');"
                                           "for(var i=0;i<4;i++)m[i].value='v'+i;return m.length;})()")).toInt(), 5);

        ASSERT_TRUE(clickButton(&page, QStringLiteral("Kaydet")));
        ASSERT_TRUE(waitUntil("the server's answer window after \"Kaydet\"",
                              [&] { return popupText(&page).contains(QString::fromUtf8(c.answer)); }));
        const auto saves = site.eventsOfKind(QStringLiteral("sgk-save"));
        ASSERT_EQ(saves.size(), 1);
        QStringList fields;
        for (const QJsonValue& v : saves.at(0).value(QStringLiteral("fields")).toArray())
            fields << v.toString();
        EXPECT_EQ(fields, (QStringList{"3", "5", "v0", "v1", "v2", "v3", "", c.ilIndex < 0 ? "" : c.il}));

        // The window stays until closed, or closes by itself when the scenario says so.
        nothingHappensWithin(1200, c.closesByItself ? "the answer window still open past the scenario's closing time"
                                                    : "the answer window closing by itself");
        EXPECT_EQ(popupText(&page).isEmpty(), c.closesByItself);
        view.setPage(nullptr);
    }
}

}  // namespace
