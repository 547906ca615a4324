// The contract pages of the training site: the calls of their handler (a form's data, the
// fields a form reports, "Getir" with its delay and its events, the scenario block), and the
// pages in two real headless Chromium views worked as the tool works them — the sub-menu
// entries found by text, id and list-item position, then every step of each form's fill plan
// finding its element by class and marker (or title), the date twins, the lists' two-digit
// months, "Getir" loading the taxpayer's name without touching the fields, and the reports.

#include "support/TrainingSite.h"

#include "ApplicationSite.h"
#include "ControlApi.h"
#include "HttpFrontEnd.h"
#include "SiteRig.h"
#include "Scenario.h"
#include "SiteState.h"
#include "operations/sozlesme/FillPlan.h"

#include "support/PageScript.h"
#include "support/SiteLogin.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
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

// present() compares className with ===, so the menu item must carry exactly this class string, in
// this order.
const QString kMenuClass = QStringLiteral("csc-rospan csc-title cursor-pointer iv-app-menu-item csc-title-selected");
// The name the sozlesme scenario returns for 1234567890, as the Getir lookups show. The acting
// view's report must hold it under "mukunvan".
const QString kFirmaUnvan = QStringLiteral("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş.");

// The open result is not checked, so a file that cannot be read gives an empty object.
QJsonObject scenarioFile(const QString& name) {
    QFile f(TrainingSite::scenarioPath(name));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

// ---------------------------------------------------------------------------------------------
// The handler's answers, in-process.

class SozlesmeCalls : public ::testing::Test, protected InProcessSite {
protected:
    // Every test starts from the sozlesme scenario. The test stops unless loadScenario returns no
    // message.
    void SetUp() override { ASSERT_EQ(loadScenario(scenarioFile(QStringLiteral("sozlesme"))), QString()); }

    // The answer's object and how long it took.
    struct Answer {
        int status = 0;
        QJsonObject object;
        // The time the in-process call took, used to check that Getir waits.
        qint64 ms = 0;
    };

    // An empty body object is sent as no body at all, not as "{}"; any other body goes as compact
    // JSON. The reply comes back already parsed.
    Answer send(const QByteArray& verb, const QString& pathAndQuery, const QJsonObject& body = {}) {
        const InProcessSite::Answer a = InProcessSite::send(
            verb, pathAndQuery, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
        return {a.status, a.object(), a.ms};
    }

    // The token is the only query parameter, so callers add any others with "&".
    QString withToken(const char* path) const { return QString::fromLatin1(path) + QStringLiteral("?token=") + token; }
};

TEST_F(SozlesmeCalls, FormDataValuesAndGetir) {
    struct Case {
        const char* label;
        const char* verb;
        QString path;
        QJsonObject body;
        int status;
    };
    // The second value holds quotes, a backslash and a Turkish letter, so the recorded event shows
    // they arrive unchanged.
    const QJsonObject fields{{QStringLiteral("mukvkn"), QStringLiteral("1234567890")},
                             {QStringLiteral("mmbaglioda"), QStringLiteral("\"İzmir\" \\ Oda")}};
    // Only the "reported fields" row should record a form-values event. The POST without "form" is
    // refused with 400 before anything is recorded, as the count of one below requires.
    const QList<Case> cases = {
        {"a form's data", "GET", withToken("/api/sozlesme/form") + QStringLiteral("&form=defter"), {}, 200},
        {"an unknown form", "GET", withToken("/api/sozlesme/form") + QStringLiteral("&form=baska"), {}, 404},
        {"without a session", "GET", QStringLiteral("/api/sozlesme/form?form=defter"), {}, 401},
        {"reported fields", "POST", withToken("/api/sozlesme/degerler"),
         {{QStringLiteral("form"), QStringLiteral("sorumluluk")}, {QStringLiteral("page"), QStringLiteral("p1")},
          {QStringLiteral("fields"), fields}},
         200},
        {"fields of no known form", "POST", withToken("/api/sozlesme/degerler"),
         {{QStringLiteral("page"), QStringLiteral("p1")}, {QStringLiteral("fields"), fields}}, 400},
        {"values by GET", "GET", withToken("/api/sozlesme/degerler"), {}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(send(c.verb, c.path, c.body).status, c.status);
    }
    // The sorumluluk form's data carries an "araci" object whose name and user come from the
    // scenario.
    const QJsonObject araci =
        send("GET", withToken("/api/sozlesme/form") + QStringLiteral("&form=sorumluluk")).object.value("araci").toObject();
    EXPECT_EQ(araci.value(QStringLiteral("unvan")).toString(), QStringLiteral("SMMM AYŞE ÇELİK"));
    EXPECT_EQ(araci.value(QStringLiteral("kullanici")).toString(), QStringLiteral("12345678"));

    // Exactly one event from the six calls above, carrying the form, page and fields as sent and
    // the session's token.
    const QList<QJsonObject> reported = events(QStringLiteral("form-values"));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.at(0).value(QStringLiteral("form")).toString(), QStringLiteral("sorumluluk"));
    EXPECT_EQ(reported.at(0).value(QStringLiteral("page")).toString(), QStringLiteral("p1"));
    EXPECT_EQ(reported.at(0).value(QStringLiteral("fields")).toObject(), fields);
    EXPECT_EQ(reported.at(0).value(QStringLiteral("token")).toString(), token);

    // "Getir": the fields and the number as the page held them, the name the late answer.
    struct Lookup {
        const char* vergiNo;
        bool found;
        const char* unvan;
    };
    // The second number has blanks around it and 11 digits; it is still found, and the event
    // records it trimmed. An unknown number and an empty one both answer ok=false with an empty
    // name.
    const QList<Lookup> lookups = {{"1234567890", true, "ÖRNEK GIDA SANAYİ VE TİCARET A.Ş."},
                                   {" 12345678901 ", true, "MEHMET ÖZTÜRK"},
                                   {"9999999999", false, ""},
                                   {"", false, ""}};
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.vergiNo);
        // The events recorded before this call, so the two it adds can be picked out by index.
        const int before = int(state.events().size());
        const Answer a = send("POST", withToken("/api/sozlesme/getir"),
                              {{QStringLiteral("form"), QStringLiteral("defter")},
                               {QStringLiteral("page"), QStringLiteral("p2")},
                               {QStringLiteral("vergiNo"), QString::fromUtf8(l.vergiNo)},
                               {QStringLiteral("fields"), fields}});
        EXPECT_EQ(a.status, 200);
        EXPECT_GE(a.ms, 350) << "getirDelayMs of the scenario is 400";
        EXPECT_EQ(a.object.value(QStringLiteral("ok")).toBool(), l.found);
        EXPECT_EQ(a.object.value(QStringLiteral("unvan")).toString(), QString::fromUtf8(l.unvan));
        // A lookup that finds nothing must also explain itself in "mesaj".
        if (!l.found) {
            EXPECT_FALSE(a.object.value(QStringLiteral("mesaj")).toString().isEmpty());
        }
        const QJsonArray all = state.events();
        // Each Getir call adds exactly two events, in this order: a form-values event with the
        // fields the page sent, then the getir event with the form, page, trimmed number and
        // whether it was found.
        ASSERT_EQ(all.size(), before + 2);
        const QJsonObject values = all.at(before).toObject();
        const QJsonObject getir = all.at(before + 1).toObject();
        EXPECT_EQ(values.value(QStringLiteral("kind")).toString(), QStringLiteral("form-values"));
        EXPECT_EQ(values.value(QStringLiteral("fields")).toObject(), fields);
        EXPECT_EQ(getir.value(QStringLiteral("kind")).toString(), QStringLiteral("getir"));
        EXPECT_EQ(getir.value(QStringLiteral("form")).toString(), QStringLiteral("defter"));
        EXPECT_EQ(getir.value(QStringLiteral("page")).toString(), QStringLiteral("p2"));
        EXPECT_EQ(getir.value(QStringLiteral("vergiNo")).toString(), QString::fromUtf8(l.vergiNo).trimmed());
        EXPECT_EQ(getir.value(QStringLiteral("bulundu")).toBool(), l.found);
    }
}

TEST_F(SozlesmeCalls, AMalformedBlockRefusesTheScenario) {
    // Each pair is a replacement "sozlesme" block and a label naming the part at fault. The blocks
    // are: a number in place of the block, "mukellefler" as a string or as an array of a number,
    // "getirDelayMs" as a string, and "refusingFields" as a string or as an array of a number.
    const QList<QPair<QJsonValue, const char*>> blocks = {
        {QJsonValue(5), "\"sozlesme\""},
        {QJsonObject{{QStringLiteral("mukellefler"), QStringLiteral("yok")}}, "mukellefler"},
        {QJsonObject{{QStringLiteral("mukellefler"), QJsonArray{5}}}, "mukellefler"},
        {QJsonObject{{QStringLiteral("getirDelayMs"), QStringLiteral("500")}}, "getirDelayMs"},
        {QJsonObject{{QStringLiteral("refusingFields"), QStringLiteral("mmgsm")}}, "refusingFields"},
        {QJsonObject{{QStringLiteral("refusingFields"), QJsonArray{5}}}, "refusingFields"},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.second);
        // Each try starts from a fresh copy of the valid scenario with only this block replaced,
        // so each 400 is tied to that block.
        QJsonObject scenario = scenarioFile(QStringLiteral("sozlesme"));
        scenario.insert(QStringLiteral("sozlesme"), b.first);
        // The control call carries no session token.
        const Answer refused = send("POST", QStringLiteral("/_control/scenario"), scenario);
        EXPECT_EQ(refused.status, 400);
    }
    // The scenario in use stands: its taxpayers are still known.
    EXPECT_TRUE(send("POST", withToken("/api/sozlesme/getir"),
                     {{QStringLiteral("form"), QStringLiteral("defter")},
                      {QStringLiteral("vergiNo"), QStringLiteral("1234567890")}})
                    .object.value(QStringLiteral("ok")).toBool());
}

// ---------------------------------------------------------------------------------------------
// The pages in two browser views.

struct View : etb::test::PageView<> {
    // Both views get the same window size.
    explicit View(QObject* owner) : PageView(owner) { widget.resize(1280, 1000); }
};

// A script string literal (JSON's escaping is JavaScript's).

// The element queries of the tool, as scripts. The element the walk clicks for a text: the
// first whose text equals it and which has an id ("" when none).
QString clickTarget(const QString& text) {
    // The first element in document order whose innerText equals the text exactly and whose id is
    // not empty.
    return QStringLiteral("(function(){var a=document.getElementsByTagName('*');for(var i=0;i<a.length;i++){"
                          "if(a[i].innerText===%1&&a[i].id)return a[i].id;}return '';})()")
        .arg(str(text));
}
// Whether an element has the text (or id) and, when one is given, exactly the class.
QString present(const QString& text, const QString& cls) {
    // %1 appears twice and arg() fills both. An element matches on its id or its innerText. An
    // empty class skips the class check, and any other class must equal the whole className.
    return QStringLiteral("Array.prototype.some.call(document.getElementsByTagName('*'),function(e){"
                          "return (e.id===%1||e.innerText===%1)&&(%2===''||e.className===%2);})")
        .arg(str(text), str(cls));
}
// Counts over every LI in the document. Both sides are trimmed before comparing, and an LI's
// innerText includes its children's text. The index comes back as a string so that "" can mean
// none, apart from "0".
QString liPosition(const QString& text) {
    return QStringLiteral("(function(){var l=document.getElementsByTagName('LI');for(var i=0;i<l.length;i++){"
                          "if(l[i].innerText.trim()===%1.trim())return String(i);}return '';})()")
        .arg(str(text));
}
// Looks for the marker anywhere in the parent's outerHTML, attributes included. The answer is "TAG
// id" for the first element with the class whose parent holds it.
QString byMarker(const QString& cls, const QString& marker) {
    return QStringLiteral("(function(){var e=document.getElementsByClassName(%1);for(var i=0;i<e.length;i++){"
                          "if(e[i].parentElement&&e[i].parentElement.outerHTML.indexOf(%2)>=0)"
                          "return e[i].tagName+' '+e[i].id;}return '';})()")
        .arg(str(cls), str(marker));
}
// A missing title counts as "". Only the title's first 255 characters are searched, and the answer
// is "TAG id".
QString byTitle(const QString& tag, const QString& title) {
    return QStringLiteral("(function(){var e=document.getElementsByTagName(%1);for(var i=0;i<e.length;i++){"
                          "if((e[i].title||'').substr(0,255).indexOf(%2)>=0)return e[i].tagName+' '+e[i].id;}"
                          "return '';})()")
        .arg(str(tag), str(title));
}
// Matches a class member by its value or by its id, so buttons are found by their label value.
QString byValue(const QString& cls, const QString& value) {
    return QStringLiteral("(function(){var e=document.getElementsByClassName(%1);for(var i=0;i<e.length;i++){"
                          "if(e[i].value===%2||e[i].id===%2)return e[i].tagName+' '+e[i].id;}return '';})()")
        .arg(str(cls), str(value));
}

// Only sets the value property; assigning .value from a script dispatches no input or change
// event.
QString setValue(const QString& id, const QString& value) {
    return QStringLiteral("document.getElementById(%1).value=%2;").arg(str(id), str(value));
}
// element.click() dispatches a click event as a user's click would.
QString click(const QString& id) { return QStringLiteral("document.getElementById(%1).click();").arg(str(id)); }

class SozlesmePages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.start(TrainingSite::scenarioPath(QStringLiteral("sozlesme")))) << qPrintable(site.errorString());
    }

    // The last form-values event of a page instance.
    QJsonObject lastValues(const QString& page) {
        // Walks the events in the order the site lists them, keeping the last one for the page.
        // With no report yet the object is empty, so field checks fail until one arrives.
        QJsonObject last;
        for (const QJsonObject& e : site.eventsOfKind(QStringLiteral("form-values")))
            if (e.value(QStringLiteral("page")).toString() == page)
                last = e.value(QStringLiteral("fields")).toObject();
        return last;
    }

    TrainingSite site;
    // The parent object of both views.
    QObject owner;
};

TEST_F(SozlesmePages, EveryStepOfEachFormFindsItsElement) {
    // Values the tool reads from the host: quotes, backslashes and Turkish letters included.
    etb::SozlesmeValues values;
    // Settings values with quotes, a backslash and Turkish letters, which the scripts must carry
    // through str() unchanged.
    values.settings = etb::SettingsText(QStringLiteral(
        "bastar=İzmir \"SMMM\" Odası\nMuhurNo=MK\\1\nisAlanKod=0232\nIstel=4441122\nceptel=05321112233\n"
        "FaxAlanKod=0232\nfax=4441123\neposta=ofis@örnek.com\nMO_TicaretOdasi=İzmir TO\nMO_Telefon=02324440000\n"
        "MO_GSM=05330000000\nMO_Fax=02324440001\nMO_Mail=oda@ornek.com"));
    values.firma = {QStringLiteral("1234567890"), QStringLiteral("11111111111"), QStringLiteral("02165550000"),
                    QStringLiteral("02165550001"), QStringLiteral("05001112233"), QStringLiteral("İTO-'12'"),
                    QStringLiteral("firma@ornek.com")};
    values.smm = {QStringLiteral("1234567890"), QStringLiteral("03"), QStringLiteral("2019"), QStringLiteral("12"),
                  QStringLiteral("2019"), QStringLiteral("Ş\\123"), QStringLiteral("01/02/2019"),
                  QStringLiteral("05/03/2019"), QStringLiteral("7")};

    struct FormCase {
        etb::SozlesmeForm form;
        const char* name;
        QString entry;
    };
    // Each form with its sub-menu entry text and the name its form element carries in data-form.
    const QList<FormCase> forms = {
        {etb::SozlesmeForm::Responsibility, "sorumluluk",
         QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi")},
        {etb::SozlesmeForm::Ledger, "defter",
         QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi")},
        {etb::SozlesmeForm::Chambers, "meslekOdalari",
         QStringLiteral("Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi")},
    };

    // Both views are logged in. Elements are found in the reading view and written in both, with
    // dates going into the "date-" twin in the acting view.
    View acting(&owner);
    View reading(&owner);
    ASSERT_TRUE(etb::test::logInThroughLoginPage(site, acting.page, reading.page));
    const QList<QWebEnginePage*> both{reading.page, acting.page};

    // The menu item, by text and the menu class, the same id in both views.
    const QString menuItem = QStringLiteral("E-Beyanname Yetki Bilgileri");
    ASSERT_TRUE(waitUntil("the menu item with the menu class in the reading view",
                          [&] { return js(reading.page, present(menuItem, kMenuClass)).toBool(); }));
    // The id found in the reading view is clicked in both views, so the acting view must give the
    // same one.
    const QString menuId = js(reading.page, clickTarget(menuItem)).toString();
    EXPECT_EQ(js(acting.page, clickTarget(menuItem)).toString(), menuId);
    EXPECT_EQ(js(reading.page, QStringLiteral("document.getElementById(%1).className").arg(str(menuId))).toString(),
              kMenuClass);
    for (QWebEnginePage* page : both)
        js(page, click(menuId));

    for (const FormCase& f : forms) {
        SCOPED_TRACE(f.name);
        // The entry: an element with its text and an id, and a list item (with other items
        // before it) whose first anchor is that element; alike in both views.
        ASSERT_TRUE(waitUntil("the form's sub-menu entry in the reading view",
                              [&] { return js(reading.page, present(f.entry, QString())).toBool(); }));
        // The test requires the entry's id to start with this prefix; the failure prints the id
        // found.
        const QString entryId = js(reading.page, clickTarget(f.entry)).toString();
        ASSERT_TRUE(entryId.startsWith(QStringLiteral("gen__300"))) << qPrintable(entryId);
        EXPECT_EQ(js(acting.page, clickTarget(f.entry)).toString(), entryId);
        // A position above 0 means other list items come before the entry. The acting view must
        // give the same position, and that item's first anchor must be the entry itself.
        const QString position = js(reading.page, liPosition(f.entry)).toString();
        ASSERT_FALSE(position.isEmpty());
        EXPECT_GT(position.toInt(), 0);
        EXPECT_EQ(js(acting.page, liPosition(f.entry)).toString(), position);
        EXPECT_EQ(js(acting.page, QStringLiteral("document.getElementsByTagName(\"LI\").item(%1)"
                                                 ".getElementsByTagName(\"A\").item(0).id").arg(position))
                      .toString(),
                  entryId);

        // Clicked as the tool clicks it: by id in both views, then the list item's first anchor
        // in the acting view; the second click keeps the form that is open.
        for (QWebEnginePage* page : both)
            js(page, click(entryId));
        // The first click, by id, must open the form in the acting view.
        ASSERT_TRUE(waitUntil("the form opened by its entry's id in the acting view", [&] {
            return js(acting.page, QStringLiteral("!!document.querySelector('[data-form=%1]')").arg(f.name)).toBool();
        }));
        // The page id of the form instance the id click opened in the acting view, kept so the
        // second click's effect can be checked.
        const QString actingPage =
            js(acting.page, QStringLiteral("document.querySelector('[data-form]').getAttribute('data-page')")).toString();
        // The second click, on the list item's first anchor, goes to the acting view only.
        js(acting.page, QStringLiteral("document.getElementsByTagName(\"LI\").item(%1).getElementsByTagName(\"A\")"
                                       ".item(0).click();").arg(position));
        ASSERT_TRUE(waitUntil("the form opened by its entry's id in the reading view", [&] {
            return js(reading.page, QStringLiteral("!!document.querySelector('[data-form=%1]')").arg(f.name)).toBool();
        }));
        const QString readingPage =
            js(reading.page, QStringLiteral("document.querySelector('[data-form]').getAttribute('data-page')")).toString();
        // The two views hold different form instances, so events from each can be told apart by
        // page.
        ASSERT_NE(actingPage, readingPage);
        // Waits 300 ms and then checks the acting view's page id again; an unchanged id means the
        // second click did not replace its form.
        nothingHappensWithin(300, "the acting view's form replaced by the list item's second click");
        EXPECT_EQ(js(acting.page, QStringLiteral("document.querySelector('[data-form]').getAttribute('data-page')"))
                      .toString(),
                  actingPage);

        // Every step of the plan, as the tool performs it: found in the reading view, written
        // there and in the acting view; "Getir" pressed in both where the plan presses it.
        const QVector<etb::FillStep> plan = etb::fillPlan(f.form, values);
        // getir events recorded before this form's plan runs; those after it belong to this form.
        const int getirsBefore = int(site.eventsOfKind(QStringLiteral("getir")).size());
        // The last value written to "mukvkn" or by a Tooltip step, i.e. the number the acting view
        // holds when Getir reads it.
        QString heldNumber;
        for (const etb::FillStep& s : plan) {
            SCOPED_TRACE(s.name.toStdString());
            QString query;
            // Plain, Date and List steps find their element by class and marker, Tooltip steps by
            // tag and title, and Button steps by class and value.
            switch (s.mode) {
            case etb::FillMode::Plain:
            case etb::FillMode::Date:
            case etb::FillMode::List:
                query = byMarker(s.cls, s.marker());
                break;
            case etb::FillMode::Tooltip:
                query = byTitle(s.tag, s.name);
                break;
            case etb::FillMode::Button:
                query = byValue(s.cls, s.value);
                break;
            }
            // found is "TAG id". section() splits at the first blank: the tag is part 0, and the
            // id is everything after it.
            const QString found = js(reading.page, query).toString();
            EXPECT_EQ(js(acting.page, query).toString(), found) << "the views number alike";
            const QString tag = found.section(QLatin1Char(' '), 0, 0);
            const QString id = found.section(QLatin1Char(' '), 1);
            // ASSERT ends the test here, since there is no id to write or click.
            ASSERT_FALSE(id.isEmpty()) << "not found: " << qPrintable(query);
            // A button step is clicked in both views and writes nothing.
            if (s.mode == etb::FillMode::Button) {
                for (QWebEnginePage* page : both)
                    js(page, click(id));
                continue;
            }
            // A List step must find a SELECT; every other written step must find an INPUT.
            EXPECT_EQ(tag, s.mode == etb::FillMode::List ? QStringLiteral("SELECT") : QStringLiteral("INPUT"));
            if (s.mode == etb::FillMode::List) {  // the list has the option the value names
                // The value written must be one of the SELECT's option values, e.g. the two-digit
                // "03" month.
                EXPECT_TRUE(js(acting.page, QStringLiteral("Array.prototype.some.call(document.getElementById(%1)"
                                                           ".options,function(o){return o.value===%2;})")
                                                .arg(str(id), str(s.value)))
                                .toBool());
            }
            js(reading.page, setValue(id, s.value));
            // A Date step needs a twin with id "date-" plus the input's id in the acting view. The
            // value goes there, and the input itself stays empty (checked after the reports).
            if (s.mode == etb::FillMode::Date) {
                ASSERT_TRUE(js(acting.page, QStringLiteral("!!document.getElementById(%1)").arg(str("date-" + id)))
                                .toBool());
            }
            js(acting.page, setValue(s.mode == etb::FillMode::Date ? "date-" + id : id, s.value));
            if (s.name == QStringLiteral("mukvkn") || s.mode == etb::FillMode::Tooltip)
                heldNumber = s.value;
        }

        // "Getir" sent the number each page held; in the acting view it was the one written.
        ASSERT_TRUE(waitUntil("\"Getir\" reaching the site from both views",
                              [&] { return site.eventsOfKind(QStringLiteral("getir")).size() >= getirsBefore + 2; }));
        bool actingGetir = false;
        // Every new getir event must name this form. Only the acting view's event is checked for
        // the number written and for being found.
        for (const QJsonObject& e : site.eventsOfKind(QStringLiteral("getir")).mid(getirsBefore)) {
            EXPECT_EQ(e.value(QStringLiteral("form")).toString(), QString::fromLatin1(f.name));
            if (e.value(QStringLiteral("page")).toString() != actingPage)
                continue;
            actingGetir = true;
            EXPECT_EQ(e.value(QStringLiteral("vergiNo")).toString(), heldNumber);
            EXPECT_TRUE(e.value(QStringLiteral("bulundu")).toBool());
        }
        // At least one of the new getir events must come from the acting view's page.
        EXPECT_TRUE(actingGetir);

        // Reported from each view on its own, the name "Getir" loaded beside every field written
        // (also those written while its answer was on the way): the acting view's dates in their
        // twins, the reading view's in the input itself.
        auto reportedAll = [&](const QString& page, bool twins) {
            const QJsonObject got = lastValues(page);
            if (twins && got.value(QStringLiteral("mukunvan")).toString() != kFirmaUnvan)
                return false;
            for (const etb::FillStep& s : plan) {
                if (s.mode == etb::FillMode::Button)
                    continue;
                const QString key = s.mode == etb::FillMode::Date && twins ? "date-" + s.name : s.name;
                if (got.value(key).toString() != s.value)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(waitUntil("every field written, the dates in their twins, and the name \"Getir\" loaded, "
                              "reported from the acting view",
                              [&] { return reportedAll(actingPage, true); }))
            << QJsonDocument(lastValues(actingPage)).toJson().constData();
        EXPECT_TRUE(waitUntil("every field written reported from the reading view",
                              [&] { return reportedAll(readingPage, false); }))
            << QJsonDocument(lastValues(readingPage)).toJson().constData();
        // In the acting view each date input itself reports "" (or nothing), because only its twin
        // was written.
        for (const etb::FillStep& s : plan) {
            if (s.mode == etb::FillMode::Date) {
                EXPECT_EQ(lastValues(actingPage).value(s.name).toString(), QString()) << "the hidden input stays";
            }
        }
    }

    // Enter typed into the tax number field reaches the page and presses "Getir".
    const int getirsBefore = int(site.eventsOfKind(QStringLiteral("getir")).size());
    // Focuses the input inside the element with rel=mukvkn, then gives the widget keyboard focus.
    // The Return sent to its focus proxy then reaches that input.
    js(acting.page, QStringLiteral("document.querySelector('[rel=mukvkn] input').focus();"));
    acting.widget.activateWindow();
    acting.widget.setFocus();
    QTest::keyClick(acting.widget.focusProxy(), Qt::Key_Return);
    // One more getir event than before is enough; the number it carries is not checked here.
    EXPECT_TRUE(waitUntil("\"Getir\" pressed by Enter in the tax number field",
                          [&] { return site.eventsOfKind(QStringLiteral("getir")).size() > getirsBefore; }));
}

} // namespace
