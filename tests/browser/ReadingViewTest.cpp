// The reading view on real headless Chromium: one round trip per query, comparisons as
// asked, handles that act later, failures as DomError.
#include "BrowserTestKit.h"
#include "adapters/webengine/ReadingScript.h"
#include "adapters/webengine/WebEngineReadingView.h"
#include "runtime/Timing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <algorithm>

namespace etb::test {
namespace {

// One Harness and one loaded /queries.html are shared by every test of this suite, so a test that
// changes the page must undo it, as the marks test does by removing what it appended.
class ReadingViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The page is loaded once here rather than per test, so the table, query and mark tests
        // all read the same document.
        h = new Harness;
        ASSERT_TRUE(h->loadWeb(h->server.url(QStringLiteral("/queries.html"))));
    }
    static void TearDownTestSuite() {
        // Nulling the pointer after deleting it leaves no dangling Harness behind once the suite
        // ends.
        delete h;
        h = nullptr;
    }
    // Reads each element's Id through the same props list the query asked with, since get looks a
    // property up by its place in that list; an element with no id gives an empty string, which is
    // why several expectations below hold "".
    static QStringList ids(const QVector<Element>& found, const QVector<Prop>& props) {
        QStringList out;
        for (const Element& e : found)
            out.append(e.get(props, Prop::Id));
        return out;
    }
    static inline Harness* h = nullptr;
};

// One row of the query table: the source and its argument, the rules of which any one may match, a
// limit (-1 in every row but one) and the ids expected in the order returned.
struct QueryCase {
    const char* name;
    Source source;
    const char* arg;
    QVector<Rule> any;
    int limit;
    QStringList expectedIds;
};

TEST_F(ReadingViewTest, QueriesCompareExactlyTrimmedOrContainedAsAsked) {
    // The prefix defaults to 0; only PrefixContains uses it, as the PageLibraryTest cases show
    // with "id" inside the first 4 characters of "p-id" but not the first 3.
    const auto T = [](Prop p, etb::Test::Op op, const char* text, int prefix = 0) {
        return etb::Test{p, op, QString::fromUtf8(text), prefix};
    };
    // "either rule, first in order" expects in1 before in2 although the first rule names in2, so
    // results keep the page's order, not the rules' order; "class search holds every name" returns
    // one element without an id and not menu, whose class is only csc-title, so every listed class
    // name is required.
    const QVector<QueryCase> cases = {
        {"exact text", Source::All, "", {Rule{{T(Prop::InnerText, etb::Test::Equals, "Ana Menü")}}}, -1, {"menu", ""}},
        {"exact text misses padded", Source::All, "", {Rule{{T(Prop::InnerText, etb::Test::Equals, "Boşluklu Metin")}}}, -1, {}},
        {"trimmed text on both sides", Source::All, "",
         {Rule{{T(Prop::InnerText, etb::Test::TrimmedEquals, " \tBoşluklu Metin\n")}}}, -1, {"spaced"}},
        {"contained text", Source::ByTag, "P", {Rule{{T(Prop::InnerText, etb::Test::Contains, "Uzun Metnin")}}}, -1,
         {"contains"}},
        {"contained is case-sensitive", Source::ByTag, "P", {Rule{{T(Prop::InnerText, etb::Test::Contains, "uzun")}}}, -1, {}},
        {"whole class text", Source::All, "", {Rule{{T(Prop::ClassName, etb::Test::Equals, "csc-title")}}}, -1, {"menu"}},
        {"class search holds every name", Source::ByClass, "extra csc-title", {}, -1, {""}},
        {"by id", Source::ById, "idOnly", {}, -1, {"idOnly"}},
        {"by id missing", Source::ById, "yok", {}, -1, {}},
        {"either rule, first in order", Source::All, "",
         {Rule{{T(Prop::Id, etb::Test::Equals, "in2")}}, Rule{{T(Prop::Value, etb::Test::Equals, "Kaydet")}}}, -1, {"in1", "in2"}},
        {"limit", Source::ByTag, "LI", {}, 2, {"li0", "li1"}},
        {"not empty id", Source::ByTag, "SPAN", {Rule{{T(Prop::Id, etb::Test::NotEmpty, "")}}}, -1, {}},
        {"name contains", Source::ByClass, "btn", {Rule{{T(Prop::Name, etb::Test::Contains, "Sorgu")}}}, -1, {"in2"}},
        {"parent html contains", Source::ByTag, "A", {Rule{{T(Prop::ParentOuterHTML, etb::Test::Contains, "id=\"li2\"")}}},
         -1, {""}},
    };
    for (const QueryCase& c : cases) {
        // Labels any failure inside this loop with the case's name, since all cases share one
        // EXPECT.
        SCOPED_TRACE(c.name);
        Query q;
        q.source = c.source;
        q.arg = QString::fromUtf8(c.arg);
        q.any = c.any;
        // Only Id is asked for, which is all ids() needs to compare.
        q.props = {Prop::Id};
        q.limit = c.limit;
        EXPECT_EQ(ids(h->views.web().query(q), q.props), c.expectedIds);
    }
}

// A single query returns the element's place, the index of the rule it matched and every asked
// property together.
TEST_F(ReadingViewTest, PositionsAndPropertiesComeBackInOneAnswer) {
    Query q;
    q.source = Source::ByTag;
    q.arg = QStringLiteral("LI");
    // TrimmedEquals is needed here because the item's inner HTML keeps the spaces around İkinci,
    // as the InnerHTML expectation shows.
    q.any = {Rule{{etb::Test{Prop::InnerText, etb::Test::TrimmedEquals, QStringLiteral("İkinci")}}}};
    q.props = {Prop::TagName, Prop::InnerText, Prop::InnerHTML, Prop::OuterHTML};
    const QVector<Element> found = h->views.web().query(q);
    ASSERT_EQ(found.size(), 1);
    // Position 1 is the element's place among the LI elements the source yields; the OuterHTML
    // check confirms it is li1.
    EXPECT_EQ(found[0].position, 1);
    EXPECT_EQ(found[0].rule, 0);
    EXPECT_EQ(found[0].get(q.props, Prop::TagName), QStringLiteral("LI"));
    EXPECT_EQ(found[0].get(q.props, Prop::InnerHTML), QStringLiteral("<a> İkinci </a>"));
    EXPECT_TRUE(found[0].get(q.props, Prop::OuterHTML).startsWith(QStringLiteral("<li id=\"li1\">")));
}

TEST_F(ReadingViewTest, ValuesArePutIntoInputsOnlyAndOptionsChosenByValue) {
    ReadingView& web = h->views.web();
    Query q;
    q.source = Source::ByClass;
    q.arg = QStringLiteral("alan");
    q.props = {Prop::Id};
    // With class alan the page yields the textarea first (its value is read back as id 'ta') and a
    // non-input element second.
    const QVector<Element> found = web.query(q);
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[0].isInput);
    EXPECT_FALSE(found[1].isInput);
    // Quotes, a backslash, a newline, a closing script tag, U+2028 and a non-ASCII letter must all
    // come back unchanged through the page.
    const QString value = QStringLiteral("a \"b\" \\c\nd </script> \u2028 ü");
    web.setValue(found[0], value);
    EXPECT_EQ(h->evalWeb(QStringLiteral("document.getElementById('ta').value")).toString(), value);
    // Writing a value into an element that is not an input fails as DomError instead of being
    // ignored.
    EXPECT_THROW(web.setValue(found[1], value), DomError);

    q.arg = QStringLiteral("liste");
    q.props = {Prop::SelectedIndex};
    const QVector<Element> list = web.query(q);
    ASSERT_EQ(list.size(), 1);
    // SelectedIndex arrives as text, so the first option reads as "0".
    EXPECT_EQ(list[0].values.value(0), QStringLiteral("0"));
    // selectOption returns the chosen index: value "02" picks index 1, while "2" matches no option
    // exactly and returns -1 and leaves the selection at 1.
    EXPECT_EQ(web.selectOption(list[0], QStringLiteral("02")), 1);
    EXPECT_EQ(web.selectOption(list[0], QStringLiteral("2")), -1);   // exact value only
    EXPECT_EQ(h->evalWeb(QStringLiteral("document.getElementById('sel').selectedIndex")).toInt(), 1);
    // Choosing an option on the textarea is an error, not -1.
    EXPECT_THROW(web.selectOption(found[0], QStringLiteral("x")), DomError);
}

// What stood before a request is marked, unseen by the page; what the page puts there after it
// is not, even in the same place and with the same text.
TEST_F(ReadingViewTest, MarksStayWithTheElementsMarkedAndNeverShowInThePage) {
    ReadingView& web = h->views.web();
    // The script ends in 1 so its completion value is a plain number rather than the appended
    // node.
    h->evalWeb(QStringLiteral("var w = document.createElement('div'); w.id = 'answer';"
                              "w.innerHTML = '<p class=\"cevap\">Kayıt bulunamadı.</p>'; document.body.appendChild(w); 1"));
    Query answers;
    answers.source = Source::ByClass;
    answers.arg = QStringLiteral("cevap");
    answers.props = {Prop::Marked};
    Query fresh = answers;
    // fresh keeps only elements whose Marked property is empty, i.e. those not marked.
    fresh.any = {Rule{{etb::Test{Prop::Marked, etb::Test::Equals, QString()}}}};

    // markAll returns how many elements it marked: here the one paragraph just appended.
    EXPECT_EQ(web.markAll(answers), 1);
    EXPECT_EQ(web.query(answers).value(0).values.value(0), QStringLiteral("1"));
    EXPECT_TRUE(web.query(fresh).isEmpty());
    // The inner HTML is byte for byte what was inserted, so the mark leaves no attribute or text
    // the page could see.
    EXPECT_EQ(h->evalWeb(QStringLiteral("document.getElementById('answer').innerHTML")).toString(),
              QStringLiteral("<p class=\"cevap\">Kayıt bulunamadı.</p>"));
    // Handles given out after a mark still act on their own elements.
    Query li;
    li.source = Source::ById;
    li.arg = QStringLiteral("in1");
    li.props = {Prop::Id};
    ASSERT_EQ(web.query(li).size(), 1);

    // The page answers again with the same text: the new element is the answer.
    h->evalWeb(QStringLiteral("document.getElementById('answer').innerHTML = "
                              "'<p class=\"cevap\">Kayıt bulunamadı.</p>'; 1"));
    EXPECT_EQ(web.query(fresh).size(), 1);
    // Removing the answer keeps the shared page as the other tests expect it.
    h->evalWeb(QStringLiteral("document.getElementById('answer').remove(); 1"));
}

TEST_F(ReadingViewTest, TablesComeRowByRowWithHtmlOfAskedColumns) {
    // The argument lists the columns whose HTML is wanted; every cell still carries its text, and
    // cells of other columns get an empty html.
    const QVector<RawTable> tables = h->views.web().tables({1});
    ASSERT_EQ(tables.size(), 1);
    ASSERT_EQ(tables[0].rows.size(), 2);
    ASSERT_EQ(tables[0].rows[1].size(), 3);
    EXPECT_EQ(tables[0].rows[1][0].text, QStringLiteral("c"));
    EXPECT_EQ(tables[0].rows[1][0].html, QString());   // column 0 not asked
    EXPECT_EQ(tables[0].rows[0][1].html, QStringLiteral("b"));
    EXPECT_EQ(tables[0].rows[1][1].text, QString());
}

// Runs last in this suite: it navigates away.
TEST_F(ReadingViewTest, ZzHandlesDieWithTheirDocumentAndReadyStateFollowsTheLoad) {
    ReadingView& web = h->views.web();
    Query q;
    q.source = Source::ById;
    q.arg = QStringLiteral("menu");
    const QVector<Element> before = web.query(q);
    ASSERT_EQ(before.size(), 1);
    // Ready state 4 is "complete".
    EXPECT_EQ(web.readyState(), 4);

    // The /hang address is asked for below, yet the test only needs the load to stay unfinished
    // while the ready state is read.
    web.navigate(h->server.url(QStringLiteral("/hang")));
    EXPECT_LT(web.readyState(), 4);   // the old document still says "complete"
    EXPECT_TRUE(waitUntil("the hanging page asked for", [&] { return h->server.hits(QStringLiteral("/hang")) > 0; }));
    EXPECT_LT(web.readyState(), 4);

    ASSERT_TRUE(h->loadWeb(h->server.url(QStringLiteral("/queries.html"))));
    EXPECT_EQ(web.readyState(), 4);
    // The handle came from the document before the navigation; even though the reloaded page has
    // an element with the same id, clicking it fails.
    EXPECT_THROW(web.click(before[0]), DomError);
}


// The page's own requests as the reading view counts them: every XMLHttpRequest and fetch from
// its start to its end (answered, failed or aborted), in the page and in a frame inside it,
// each start and end a new stamp, a new document a new stamp; the site's calls answered as
// they would be without the count.
class RequestCountTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        h = new Harness;
        // Both pages are served by the harness's own server, so the frame is same-origin and its
        // window can be scripted from the page.
        h->server.setPage(QStringLiteral("/frame.html"),
                          "<!doctype html><html><body><p>çerçeve</p></body></html>");
        h->server.setPage(QStringLiteral("/requests.html"),
                          "<!doctype html><html><body><p id=\"p\">Kayıt bulunamadı.</p>"
                          "<iframe id=\"f\" src=\"/frame.html\"></iframe></body></html>");
        ASSERT_TRUE(h->loadWeb(h->server.url(QStringLiteral("/requests.html"))));
        // Waiting for the frame's document makes frames[0] usable by the frame request later in
        // this suite.
        ASSERT_TRUE(waitUntil("the frame's document", [] {
            return h->evalWeb(QStringLiteral("frames[0].document.readyState")).toString() == QLatin1String("complete");
        }));
    }
    static void TearDownTestSuite() {
        delete h;
        h = nullptr;
    }
    // Asks the reading view afresh on every call, so waitUntil can poll it.
    static int inFlight() { return h->views.web().pageRequests().inFlight; }
    static inline Harness* h = nullptr;
};

TEST_F(RequestCountTest, EveryRequestCountsFromItsStartToItsEndInThePageAndItsFrames) {
    ReadingView& web = h->views.web();
    const PageRequests loaded = web.pageRequests();
    EXPECT_EQ(loaded.inFlight, 0);
    // Two asks with no request between them return the same stamp.
    EXPECT_EQ(web.pageRequests().stamp, loaded.stamp);   // asking changes nothing

    // Requests that never end: one of each kind in the page, one in the frame.
    h->evalWeb(QStringLiteral("window.x = new XMLHttpRequest(); x.open('GET', '/hang-x'); x.send(); 1"));
    const PageRequests one = web.pageRequests();
    EXPECT_EQ(one.inFlight, 1);
    // Starting a request changes the stamp as well as the count.
    EXPECT_NE(one.stamp, loaded.stamp);
    // The promise f resolves to 'answered' on success or to the error's name on rejection, which
    // is checked after the abort.
    h->evalWeb(QStringLiteral("window.c = new AbortController();"
                              "window.f = fetch('/hang-f', {signal: c.signal}).then(function (r) { return r.text(); })"
                              " .then(function () { return 'answered'; }, function (e) { return e.name; }); 1"));
    // A fetch whose head has come is still on the way until the last byte of its body.
    EXPECT_TRUE(waitUntil("the hanging fetch's head arrived", [] { return h->server.hits(QStringLiteral("/hang-f")) > 0; }));
    // Even after this pause with the fetch's head already received, the fetch still counts as in
    // flight.
    nothingHappensWithin(200, "the fetch's end");
    EXPECT_EQ(inFlight(), 2);
    // The request uses the frame's own XMLHttpRequest, so the count of 3 shows requests made
    // inside a frame are counted too.
    h->evalWeb(QStringLiteral("var w = frames[0]; w.fx = new w.XMLHttpRequest(); w.fx.open('GET', '/hang-fr');"
                              " w.fx.send(); 1"));
    EXPECT_EQ(inFlight(), 3);

    // Each ends when it is aborted, wherever it runs.
    h->evalWeb(QStringLiteral("x.abort(); 1"));
    // The end of an aborted request may be reported later than the abort call, hence the polling.
    EXPECT_TRUE(waitUntil("the aborted request ended", [] { return inFlight() == 2; }));
    h->evalWeb(QStringLiteral("c.abort(); 1"));
    EXPECT_TRUE(waitUntil("the aborted fetch ended", [] { return inFlight() == 1; }));
    h->evalWeb(QStringLiteral("frames[0].fx.abort(); 1"));
    EXPECT_TRUE(waitUntil("the frame's request ended", [] { return inFlight() == 0; }));

    // Answered and failed requests end too, and the page gets their answers as before.
    const QString quiet = web.pageRequests().stamp;
    // Four requests of different endings: an answered XMLHttpRequest, one to port 1 that fails, an
    // answered fetch and a synchronous XMLHttpRequest; each pushes one entry into got.
    h->evalWeb(QStringLiteral(
        "window.got = [];"
        "var y = new XMLHttpRequest(); y.open('GET', '/frame.html');"
        " y.onload = function () { got.push('xhr ' + y.status + ' ' + (y.responseText.indexOf('çerçeve') >= 0)); };"
        " y.send();"
        "var z = new XMLHttpRequest(); z.open('GET', 'http://127.0.0.1:1/');"
        " z.onerror = function () { got.push('xhr failed'); }; z.send();"
        "fetch('/frame.html').then(function (r) { return r.text(); })"
        " .then(function (t) { got.push('fetch ' + (t.indexOf('çerçeve') >= 0)); });"
        "var s = new XMLHttpRequest(); s.open('GET', '/frame.html', false); s.send(); got.push('sync ' + s.status); 1"));
    EXPECT_TRUE(waitUntil("every answer in", [&] {
        return h->evalWeb(QStringLiteral("got.length")).toInt() == 4;
    }));
    EXPECT_TRUE(waitUntil("nothing on the way", [] { return inFlight() == 0; }));
    EXPECT_NE(web.pageRequests().stamp, quiet);
    // The entries are sorted because the order in which the asynchronous answers arrive is not
    // fixed.
    QStringList got = h->evalWeb(QStringLiteral("got.join('|')")).toString().split(QLatin1Char('|'));
    got.sort();
    EXPECT_EQ(got, QStringList({QStringLiteral("fetch true"), QStringLiteral("sync 200"), QStringLiteral("xhr 200 true"),
                                QStringLiteral("xhr failed")}));
    // The first evaluation may return '' before the then callback has set fr, so this polls until
    // the aborted fetch's rejection name appears.
    EXPECT_TRUE(waitUntil("the aborted fetch rejected as before", [] {
        return h->evalWeb(QStringLiteral("f.then(function (r) { window.fr = r; }); window.fr || ''")).toString() ==
               QLatin1String("AbortError");
    }));

    // A new document of the same address: nothing on the way, and a stamp never seen before.
    const QString before = web.pageRequests().stamp;
    // Reloading the same address gives a new document: count 0 and a stamp different from both the
    // latest and the first one seen.
    ASSERT_TRUE(h->loadWeb(h->server.url(QStringLiteral("/requests.html"))));
    const PageRequests fresh = web.pageRequests();
    EXPECT_EQ(fresh.inFlight, 0);
    EXPECT_NE(fresh.stamp, before);
    EXPECT_NE(fresh.stamp, loaded.stamp);
}

// The page library (a resource) on a page of its own: it knows every name the C++ side sends,
// refuses a name it does not know, and a failed call says which call failed.
class PageLibraryTest : public ::testing::Test {
protected:
    // The page holds one select inside a div, so every property has one known value to compare
    // against.
    static void SetUpTestSuite() {
        h = new Harness;
        h->server.setPage(QStringLiteral("/names.html"), kPage);
        ASSERT_TRUE(h->loadWeb(h->server.url(QStringLiteral("/names.html"))));
    }
    static void TearDownTestSuite() {
        delete h;
        h = nullptr;
    }
    // Queries the select by its id with the given properties and rules.
    static Query byId(const QVector<Prop>& props, const QVector<Rule>& any = {}) {
        Query q;
        q.source = Source::ById;
        q.arg = QStringLiteral("p-id");
        q.any = any;
        q.props = props;
        return q;
    }
    static inline const QByteArray kPage =
        "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>"
        "<div id=\"wrap\"><select id=\"p-id\" class=\"p-class\" name=\"p-name\" title=\"p-title\">"
        "<option value=\"p-value\">p-text</option></select></div></body></html>";
    static inline Harness* h = nullptr;
};

TEST_F(PageLibraryTest, EveryPropertyAndTestNameIsUnderstood) {
    const QString select = QStringLiteral(
        "<select id=\"p-id\" class=\"p-class\" name=\"p-name\" title=\"p-title\"><option value=\"p-value\">p-text</option></select>");
    const QMap<Prop, QString> expected = {
        {Prop::Id, QStringLiteral("p-id")},
        {Prop::TagName, QStringLiteral("SELECT")},
        {Prop::ClassName, QStringLiteral("p-class")},
        {Prop::InnerText, QStringLiteral("p-text")},
        {Prop::OuterText, QStringLiteral("p-text")},
        {Prop::TextContent, QStringLiteral("p-text")},
        {Prop::Value, QStringLiteral("p-value")},
        {Prop::Name, QStringLiteral("p-name")},
        {Prop::Title, QStringLiteral("p-title")},
        {Prop::OuterHTML, select},
        {Prop::InnerHTML, QStringLiteral("<option value=\"p-value\">p-text</option>")},
        {Prop::ParentOuterHTML, QStringLiteral("<div id=\"wrap\">") + select + QStringLiteral("</div>")},
        {Prop::SelectedIndex, QStringLiteral("0")},
        {Prop::Marked, QString()},   // never marked here
        {Prop::Descendants, QStringLiteral("1")},
    };
    QVector<Prop> all;
    for (const PropName& p : kPropNames)
        all.append(p.prop);
    // Equal sizes make a property added to kPropNames without an expected value fail here.
    ASSERT_EQ(expected.size(), all.size());
    const QVector<Element> found = h->views.web().query(byId(all));
    ASSERT_EQ(found.size(), 1);
    for (const PropName& p : kPropNames) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(found[0].get(all, p.prop), expected.value(p.prop));
        // The same property as the test of a rule.
        EXPECT_EQ(h->views.web().query(byId({}, {Rule{{etb::Test{p.prop, etb::Test::Equals, expected.value(p.prop)}}}})).size(), 1);
    }

    struct OpCase {
        etb::Test::Op op;
        const char* text;
        int prefix;
        bool holds;
    };
    // Each test kind has a case that holds and, except NotEmpty, one that fails.
    const OpCase cases[] = {
        {etb::Test::Equals, "p-id", 0, true},         {etb::Test::Equals, "p-i", 0, false},
        {etb::Test::TrimmedEquals, " p-id\t", 0, true}, {etb::Test::TrimmedEquals, "p-i", 0, false},
        {etb::Test::Contains, "-i", 0, true},          {etb::Test::Contains, "x", 0, false},
        {etb::Test::PrefixContains, "id", 4, true},    {etb::Test::PrefixContains, "id", 3, false},
        {etb::Test::NotEmpty, "", 0, true},
    };
    for (const TestName& t : kTestNames) {
        SCOPED_TRACE(t.name);
        // Every named test in kTestNames must have at least one case in the table above.
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const OpCase& c) { return c.op == t.op; }));
    }
    for (const OpCase& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.op)) + " " + c.text);
        const Rule rule{{etb::Test{Prop::Id, c.op, QString::fromUtf8(c.text), c.prefix}}};
        EXPECT_EQ(h->views.web().query(byId({}, {rule})).size(), c.holds ? 1 : 0);
    }
}

TEST_F(PageLibraryTest, AnUnknownNameIsAnErrorAnswer) {
    struct Case {
        const char* name;
        const char* request;
        const char* error;
    };
    const Case cases[] = {
        {"test property", R"({"op":"query","q":{"s":"all","a":"","r":[[{"p":"nope","o":"equals","t":"","n":0}]],"p":[],"l":-1,"b":1}})",
         "unknown property \"nope\""},
        {"asked property", R"({"op":"query","q":{"s":"all","a":"","r":[],"p":["id","nope"],"l":-1,"b":1}})",
         "unknown property \"nope\""},
        {"property by number", R"({"op":"query","q":{"s":"all","a":"","r":[],"p":[0],"l":-1,"b":1}})",
         "unknown property 0"},
        {"test", R"({"op":"query","q":{"s":"all","a":"","r":[[{"p":"id","o":"like","t":"","n":0}]],"p":[],"l":-1,"b":1}})",
         "unknown test \"like\""},
        // Even when no element is there for the rule to be tried on.
        {"source", R"({"op":"query","q":{"s":"byName","a":"x","r":[],"p":[],"l":-1,"b":1}})",
         "unknown source \"byName\""},
        {"request", R"({"op":"count"})", "unknown request count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw request is wrapped by readingScriptFor and run in the page directly, so names
        // the C++ enums could never send still reach the page library; its answer is JSON text
        // with ok and e fields.
        const QJsonObject answer =
            QJsonDocument::fromJson(h->evalWeb(readingScriptFor(QByteArray(c.request))).toString().toUtf8()).object();
        EXPECT_EQ(answer.value(QStringLiteral("ok")), QJsonValue(false));
        EXPECT_EQ(answer.value(QStringLiteral("e")).toString(), QString::fromUtf8(c.error));
    }

    // A value outside its enum reaches the page as no name at all, not as some other property.
    try {
        // Prop value 99 is outside the enum; the error shows it sent as an empty name and ends
        // with the failed call in brackets.
        h->views.web().query(byId({static_cast<Prop>(99)}));
        ADD_FAILURE() << "no error";
    } catch (const DomError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("unknown property \"\" [query byId \"p-id\"]"));
    }
}

TEST_F(PageLibraryTest, ATimeOutNamesTheCallAndTheTimeWaited) {
    // The page's own script keeps the page busy past the answer's time limit; the query is
    // sent after it and waits behind it.
    const int budget = std::max(scaled(Pause::ScriptAnswer), WebEngineReadingView::kAnswerFloorMs);
    // runJavaScript does not wait for the loop, which runs for 1500 ms longer than the budget, so
    // the query below is queued behind it and must time out.
    h->views.webView()->page()->runJavaScript(
        QStringLiteral("var t0 = Date.now(); while (Date.now() - t0 < %1) {}").arg(budget + 1500));
    Query q;
    q.source = Source::ByTag;
    q.arg = QStringLiteral("SELECT");
    // Two rules, so the error below describes only the first one and gives the rule count.
    q.any = {Rule{{etb::Test{Prop::Id, etb::Test::Equals, QStringLiteral("p-id")},
                   etb::Test{Prop::Title, etb::Test::NotEmpty, QString()}}},
             Rule{{etb::Test{Prop::Name, etb::Test::PrefixContains, QStringLiteral("p-"), 2}}}};
    try {
        h->views.web().query(q);
        ADD_FAILURE() << "no error";
    } catch (const DomError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("the reading view did not answer in time (%1 ms) [query byTag \"SELECT\" where id equals "
                                 "\"p-id\" and title notEmpty (first of 2 rules)]")
                      .arg(budget));
    }
    // Once the page is free again, so is the view.
    EXPECT_TRUE(waitUntil("the busy page's document complete again", [] { return h->views.web().readyState() == 4; }));
    // After the busy script ends, the same query succeeds and finds the one select.
    EXPECT_EQ(h->views.web().query(q).size(), 1);
}

} // namespace
} // namespace etb::test
