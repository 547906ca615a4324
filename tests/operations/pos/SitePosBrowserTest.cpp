// The taxpayer file and its POS query in a real headless Chromium, worked the way the tool
// works them: the reading view finds the elements by text, class and id and queries; the
// acting view follows through the sub-menu script that counts list items alike in both views.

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
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>

namespace {

using etb::test::js;
using etb::test::load;
using etb::test::nothingHappensWithin;
using etb::test::str;
using etb::test::waitUntil;

const char* kMenuClass = "csc-rospan csc-title cursor-pointer iv-app-menu-item csc-title-selected";
const QString kMonths = QStringLiteral("OCAKŞUBATMARTNİSANMAYISHAZİRANTEMMUZAĞUSTOSEYLÜLEKİMKASIMARALIK");
const QString kYears = QStringLiteral("20192018201720162015201420132012");

// One browser view with its own (off-the-record) profile.
using View = etb::test::PageView<>;

// The tool's element search: an element whose id or innerText is the text and, when a class is
// given, whose whole class name is that class.
bool present(QWebEnginePage* page, const QString& text, const QString& cls = {}) {
    return js(page, QStringLiteral("(function(t,c){var a=document.getElementsByTagName('*');for(var i=0;i<a.length;i++){"
                                   "var e=a[i];if((e.id===t||e.innerText===t)&&(c===''||e.className===c))return true;}"
                                   "return false;})(%1,%2)").arg(str(text), str(cls))).toBool();
}

// The first element whose innerText is the text and that has an id (the element walk's id
// rule): "TAG#id", or "" when none.
QString firstWithIdAndText(QWebEnginePage* page, const QString& text) {
    return js(page, QStringLiteral("(function(t){var a=document.getElementsByTagName('*');for(var i=0;i<a.length;i++){"
                                   "if(a[i].innerText===t&&a[i].id)return a[i].tagName+'#'+a[i].id;}return '';})(%1)")
                        .arg(str(text))).toString();
}

// The position of the list item whose trimmed text is the text, as the sub-menu step counts it.
int listItemIndex(QWebEnginePage* page, const QString& text) {
    return js(page, QStringLiteral("(function(t){var l=document.getElementsByTagName('LI');for(var i=0;i<l.length;i++){"
                                   "if(l[i].innerText.trim()===t)return i;}return -1;})(%1)").arg(str(text))).toInt();
}

// The period choice: the "csc-combobox" lists in document order, recognised by their text
// content; the option's index set without a change event; the walk ends at the year list.
// Answers the lists met, as "ay" / "yil".
QString choosePeriod(QWebEnginePage* page, const QString& ay, const QString& yil) {
    return js(page, QStringLiteral(
        "(function(ay,yil,months,years){var c=document.getElementsByClassName('csc-combobox'),met=[];"
        "function choose(list,v){var o=document.getElementById(list.id).options;for(var k=0;k<o.length;k++){"
        "if(o[k].value===v){document.getElementById(list.id).selectedIndex=k;return;}}}"
        "for(var i=0;i<c.length;i++){if(c[i].textContent===months){choose(c[i],ay);met.push('ay');}"
        "else if(c[i].textContent.indexOf(years)>=0){choose(c[i],yil);met.push('yil');break;}}"
        "return met.join(' ');})(%1,%2,%3,%4)").arg(str(ay), str(yil), str(kMonths), str(kYears))).toString();
}

// The query button: the first "csc-button" whose trimmed value is "TAMAM", clicked in this view.
bool pressTamam(QWebEnginePage* page) {
    return js(page, QStringLiteral("(function(){var b=document.getElementsByClassName('csc-button');"
                                   "for(var i=0;i<b.length;i++){if(b[i].value.trim()==='TAMAM'){b[i].click();return true;}}"
                                   "return false;})()")).toBool();
}

// The rows of the table headed "Banka Vergi Kimlik No", "Banka Adı", "Üye İşyeri No", "Tutar",
// each as its cells' innerText joined by "|"; empty when the page has no such table.
QStringList resultRows(QWebEnginePage* page) {
    return js(page, QStringLiteral(
        "(function(){var t=document.getElementsByTagName('TABLE');for(var i=0;i<t.length;i++){var r=t[i].rows;"
        "if(r.length&&r[0].cells.length>=4&&r[0].cells[0].innerText==='Banka Vergi Kimlik No'&&"
        "r[0].cells[1].innerText==='Banka Adı'&&r[0].cells[2].innerText==='Üye İşyeri No'&&"
        "r[0].cells[3].innerText==='Tutar'){var out=[];for(var j=1;j<r.length;j++){var c=[];"
        "for(var k=0;k<r[j].cells.length;k++)c.push(r[j].cells[k].innerText);out.push(c.join('|'));}"
        "return out;}}return [];})()")).toStringList();
}

QJsonObject posScenario(const QJsonObject& posChanges = {}) {
    QFile f(TrainingSite::scenarioPath(QStringLiteral("pos")));
    f.open(QIODevice::ReadOnly);
    QJsonObject scenario = QJsonDocument::fromJson(f.readAll()).object();
    scenario.insert(QStringLiteral("captcha"), false);
    QJsonObject pos = scenario.value(QStringLiteral("pos")).toObject();
    pos.insert(QStringLiteral("queryDelayMs"), 0);
    for (auto it = posChanges.begin(); it != posChanges.end(); ++it)
        pos.insert(it.key(), it.value());
    scenario.insert(QStringLiteral("pos"), pos);
    return scenario;
}

class SitePosBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.start(TrainingSite::scenarioPath(QStringLiteral("pos")))) << qPrintable(site.errorString());
    }

    // A fresh session of the scenario; the application's address.
    QUrl login(const QJsonObject& scenario) {
        EXPECT_TRUE(site.loadScenario(scenario)) << qPrintable(site.errorString());
        return etb::test::logInByPost(site);
    }

    // The application loaded and its main-menu item "Mükellef Dosyası" clicked by its id.
    void openFile(QWebEnginePage* page, const QUrl& app) {
        ASSERT_TRUE(load(page, app));
        ASSERT_TRUE(waitUntil("the menu item \"Mükellef Dosyası\" with the menu class", [&] {
            return present(page, QStringLiteral("Mükellef Dosyası"), QString::fromLatin1(kMenuClass));
        }));
        js(page, QStringLiteral("document.getElementById('gen__1101').click();"));
    }

    // The tree entry clicked as the element walk clicks it; waits for the query form.
    void openPosQuery(QWebEnginePage* page) {
        ASSERT_TRUE(waitUntil("the tree entry \"Pos Bilgileri\"", [&] { return present(page, QStringLiteral("Pos Bilgileri")); }));
        ASSERT_EQ(firstWithIdAndText(page, QStringLiteral("Pos Bilgileri")), QStringLiteral("A#gen__10120"));
        js(page, QStringLiteral("document.getElementById('gen__10120').click();"));
        ASSERT_TRUE(waitUntil("the query form's tab \"Pos Sorgula\" selected",
                              [&] { return present(page, QStringLiteral("Pos Sorgula"), QStringLiteral("selected")); }));
    }

    TrainingSite site;
    QObject owner;
};

TEST_F(SitePosBrowserTest, TheReadingViewQueriesThePeriodItChoseAndTheActingViewFollows) {
    View reading(&owner);
    View acting(&owner);
    const QUrl app = login(posScenario());
    openFile(reading.page, app);
    openFile(acting.page, app);

    // The tree entry: a list item with an anchor among others, the anchor carrying the id; it
    // takes the class "cstree-clicked" when clicked.
    ASSERT_TRUE(waitUntil("the tree entry \"Pos Bilgileri\" in the acting view",
                          [&] { return present(acting.page, QStringLiteral("Pos Bilgileri")); }));
    EXPECT_FALSE(present(reading.page, QStringLiteral("Pos Bilgileri"), QStringLiteral("cstree-clicked")));
    openPosQuery(reading.page);
    EXPECT_TRUE(present(reading.page, QStringLiteral("Pos Bilgileri"), QStringLiteral("cstree-clicked")));
    EXPECT_FALSE(present(acting.page, QStringLiteral("Pos Sorgula"), QStringLiteral("selected")));

    // Both views number the list items alike; the sub-menu script opens the query form in the
    // acting view without moving its address.
    const int index = listItemIndex(reading.page, QStringLiteral("Pos Bilgileri"));
    ASSERT_EQ(index, 11);
    EXPECT_EQ(listItemIndex(acting.page, QStringLiteral("Pos Bilgileri")), index);
    const QUrl before = acting.page->url();
    js(acting.page, QStringLiteral("document.getElementsByTagName(\"LI\").item(%1).getElementsByTagName(\"A\").item(0).click();")
                        .arg(index));
    EXPECT_TRUE(waitUntil("the query form's tab \"Pos Sorgula\" selected in the acting view by the sub-menu script",
                          [&] { return present(acting.page, QStringLiteral("Pos Sorgula"), QStringLiteral("selected")); }));
    EXPECT_EQ(acting.page->url().toString(), before.toString());

    // The period lists: month names and years run together in their text content.
    const QStringList texts = js(reading.page, QStringLiteral(
        "Array.prototype.map.call(document.getElementsByClassName('csc-combobox'),function(e){return e.textContent;})"))
                                  .toStringList();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(0), kMonths);
    EXPECT_TRUE(texts.at(1).contains(kYears)) << qPrintable(texts.at(1));

    // Chosen by index without a change event, "TAMAM" in the reading view only.
    EXPECT_EQ(choosePeriod(reading.page, QStringLiteral("03"), QStringLiteral("2019")), QStringLiteral("ay yil"));
    ASSERT_TRUE(pressTamam(reading.page));
    ASSERT_TRUE(waitUntil("the result table in the reading view", [&] { return !resultRows(reading.page).isEmpty(); }));
    EXPECT_EQ(resultRows(reading.page),
              (QStringList{QStringLiteral("1234567890|Anadolu Katılım Bankası A.Ş.|000100234567|1.250,50"),
                           QStringLiteral("9876543210|Boğaziçi Yatırım Bankası T.A.Ş.|004500981122|0,25")}));
    const auto queries = site.eventsOfKind(QStringLiteral("pos-query"));
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries.at(0).value(QStringLiteral("ay")).toString(), QStringLiteral("03"));
    EXPECT_EQ(queries.at(0).value(QStringLiteral("yil")).toString(), QStringLiteral("2019"));
    EXPECT_TRUE(resultRows(acting.page).isEmpty());
}

TEST_F(SitePosBrowserTest, ResultTablesAsTheScenarioShapesThem) {
    struct Case {
        const char* name;
        QJsonObject pos;
        const char* ay;
        const char* lists;    // the lists the period walk meets
        const char* chosen;   // "yil-ay" the query is sent with
        QStringList rows;
    };
    const QList<Case> cases = {
        {"no records", {}, "05", "ay yil", "2019-05", {QStringLiteral("Kayıt bulunamadı.")}},
        {"an empty amount cell",
         {{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2019-06"), QJsonArray{QJsonObject{
             {QStringLiteral("bankaVergiKimlikNo"), QStringLiteral("1")}, {QStringLiteral("bankaAdi"), QStringLiteral("B")},
             {QStringLiteral("uyeIsyeriNo"), QStringLiteral("2")}, {QStringLiteral("tutar"), QStringLiteral("")}}}}}}},
         "06", "ay yil", "2019-06", {QStringLiteral("1|B|2|")}},
        {"the year list first: the month stays", {{QStringLiteral("yearListFirst"), true}}, "03", "yil", "", {}},
        {"a slow answer", {{QStringLiteral("queryDelayMs"), 1500}}, "04", "ay yil", "2019-04",
         {QStringLiteral("1234567890|Anadolu Katılım Bankası A.Ş.|000100234567|1.000,00"),
          QStringLiteral("1234567890|Anadolu Katılım Bankası A.Ş.|000100234568|500,00")}},
    };
    View reading(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFile(reading.page, login(posScenario(c.pos)));
        openPosQuery(reading.page);
        const QString shownMonth = js(reading.page, QStringLiteral("document.getElementById('gen__10211').value")).toString();
        EXPECT_EQ(choosePeriod(reading.page, QString::fromLatin1(c.ay), QStringLiteral("2019")), QString::fromLatin1(c.lists));
        ASSERT_TRUE(pressTamam(reading.page));
        const QString sent = QString::fromLatin1(c.chosen).isEmpty() ? QStringLiteral("2019-") + shownMonth
                                                                    : QString::fromLatin1(c.chosen);
        ASSERT_TRUE(waitUntil("the query reaching the site",
                              [&] { return site.eventsOfKind(QStringLiteral("pos-query")).size() == 1; }));
        const QJsonObject query = site.eventsOfKind(QStringLiteral("pos-query")).at(0);
        EXPECT_EQ(query.value(QStringLiteral("yil")).toString() + QLatin1Char('-') + query.value(QStringLiteral("ay")).toString(),
                  sent);
        if (c.pos.value(QStringLiteral("queryDelayMs")).toInt() > 0) {
            // No result table while the answer is on its way, only the page's notice.
            EXPECT_TRUE(nothingHappensWithin(500, "a result table while the answer is on its way",
                                             [&] { return !resultRows(reading.page).isEmpty(); }));
            EXPECT_TRUE(present(reading.page, QStringLiteral("gen__10223")));
        }
        ASSERT_TRUE(waitUntil("the result table", [&] { return !resultRows(reading.page).isEmpty(); }));
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(resultRows(reading.page), c.rows);
        }
    }
}

TEST_F(SitePosBrowserTest, ALateTreeEntryComesInItsPlaceAndALateFormWhole) {
    QJsonObject scenario = posScenario();
    scenario.insert(QStringLiteral("elementDelayMs"),
                    QJsonObject{{QStringLiteral("Pos Bilgileri"), 1500}, {QStringLiteral("Pos Sorgula"), 1000}});
    View reading(&owner);
    openFile(reading.page, login(scenario));
    ASSERT_TRUE(waitUntil("the tree entry before the late one, \"Banka Hesap Bilgileri\"",
                          [&] { return present(reading.page, QStringLiteral("Banka Hesap Bilgileri")); }));
    EXPECT_FALSE(present(reading.page, QStringLiteral("Pos Bilgileri")));
    ASSERT_TRUE(waitUntil("the late tree entry \"Pos Bilgileri\"",
                          [&] { return present(reading.page, QStringLiteral("Pos Bilgileri")); }));
    EXPECT_EQ(listItemIndex(reading.page, QStringLiteral("Pos Bilgileri")), 11);

    js(reading.page, QStringLiteral("document.getElementById('gen__10120').click();"));
    EXPECT_TRUE(nothingHappensWithin(400, "the late query form's tab \"Pos Sorgula\" selected before its delay",
                                     [&] { return present(reading.page, QStringLiteral("Pos Sorgula"), QStringLiteral("selected")); }));
    EXPECT_TRUE(js(reading.page, QStringLiteral("document.getElementsByClassName('csc-combobox').length")).toInt() == 0);
    ASSERT_TRUE(waitUntil("the late query form's tab \"Pos Sorgula\" selected",
                          [&] { return present(reading.page, QStringLiteral("Pos Sorgula"), QStringLiteral("selected")); }));
    EXPECT_EQ(js(reading.page, QStringLiteral("document.getElementsByClassName('csc-combobox').length")).toInt(), 2);
}

}  // namespace
