#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace etb {

// A failure of the reading view: no answer in time, the page navigated away, a property or
// call of the document failed. Queries that the site's flows treat as "false on failure"
// catch it; anything else lets it reach the default error display.
struct DomError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Element properties a query can test or bring back.
enum class Prop {
    Id,
    TagName,
    ClassName,
    InnerText,
    OuterText,
    TextContent,
    Value,
    Name,
    Title,
    OuterHTML,
    InnerHTML,
    ParentOuterHTML,   // outerHTML of the parent element ("" without parent)
    SelectedIndex,     // a selection list's selected index in decimal ("" for other elements)
    Marked,            // "1" for an element this view has marked (markAll), "" otherwise
    Descendants,       // how many elements the element holds, at any depth, in decimal
};

// One test on one property. Trimming removes leading and trailing characters up to U+0020.
struct Test {
    enum Op {
        Equals,          // property == text, whole and case-sensitive
        TrimmedEquals,   // trim(property) == trim(text)
        Contains,        // property contains text
        PrefixContains,  // the first `prefix` characters of the property contain text
        NotEmpty,        // property != ""
    };
    Prop prop;
    Op op;
    QString text;
    int prefix = 0;
};

// All tests of a rule must hold.
struct Rule {
    QVector<Test> all;
};

// Which elements a query looks at, in document order.
enum class Source {
    All,       // document.all
    ByTag,     // getElementsByTagName(arg)
    ByClass,   // getElementsByClassName(arg): elements holding every given class name
    ById,      // getElementById(arg): at most one element
};

// The names under which properties, tests and sources travel to the page script, which
// knows them by these names only; each table lists its enum in declaration order.
struct PropName {
    Prop prop;
    const char* name;
};
inline constexpr PropName kPropNames[] = {
    {Prop::Id, "id"},
    {Prop::TagName, "tagName"},
    {Prop::ClassName, "className"},
    {Prop::InnerText, "innerText"},
    {Prop::OuterText, "outerText"},
    {Prop::TextContent, "textContent"},
    {Prop::Value, "value"},
    {Prop::Name, "name"},
    {Prop::Title, "title"},
    {Prop::OuterHTML, "outerHTML"},
    {Prop::InnerHTML, "innerHTML"},
    {Prop::ParentOuterHTML, "parentOuterHTML"},
    {Prop::SelectedIndex, "selectedIndex"},
    {Prop::Marked, "marked"},
    {Prop::Descendants, "descendants"},
};

struct TestName {
    Test::Op op;
    const char* name;
};
inline constexpr TestName kTestNames[] = {
    {Test::Equals, "equals"},
    {Test::TrimmedEquals, "trimmedEquals"},
    {Test::Contains, "contains"},
    {Test::PrefixContains, "prefixContains"},
    {Test::NotEmpty, "notEmpty"},
};

struct SourceName {
    Source source;
    const char* name;
};
inline constexpr SourceName kSourceNames[] = {
    {Source::All, "all"},
    {Source::ByTag, "byTag"},
    {Source::ByClass, "byClass"},
    {Source::ById, "byId"},
};

// The name of a property, test or source; "" for a value outside its enum.
constexpr const char* nameOf(Prop p) {
    const auto i = std::size_t(p);
    return i < std::size(kPropNames) ? kPropNames[i].name : "";
}
constexpr const char* nameOf(Test::Op op) {
    const auto i = std::size_t(op);
    return i < std::size(kTestNames) ? kTestNames[i].name : "";
}
constexpr const char* nameOf(Source s) {
    const auto i = std::size_t(s);
    return i < std::size(kSourceNames) ? kSourceNames[i].name : "";
}

// Each table is indexed by its enum: entry i names value i, and every value has an entry.
static_assert([] {
    for (std::size_t i = 0; i < std::size(kPropNames); ++i)
        if (std::size_t(kPropNames[i].prop) != i)
            return false;
    return std::size(kPropNames) == std::size_t(Prop::Descendants) + 1;
}());
static_assert([] {
    for (std::size_t i = 0; i < std::size(kTestNames); ++i)
        if (std::size_t(kTestNames[i].op) != i)
            return false;
    return std::size(kTestNames) == std::size_t(Test::NotEmpty) + 1;
}());
static_assert([] {
    for (std::size_t i = 0; i < std::size(kSourceNames); ++i)
        if (std::size_t(kSourceNames[i].source) != i)
            return false;
    return std::size(kSourceNames) == std::size_t(Source::ById) + 1;
}());

struct Query {
    Source source = Source::All;
    QString arg;
    QVector<Rule> any;       // an element matches when one rule holds; empty: every element
    QVector<Prop> props;     // properties brought back for each match
    int limit = -1;          // at most this many matches (-1: all)
};

// One matching element. handle refers to it in the page for click/setValue until the next
// navigation; position is its 0-based index in the query's source collection.
struct Element {
    int handle = -1;
    int position = -1;
    int rule = -1;           // index of the first rule of Query::any that held (-1 without rules)
    bool isInput = false;    // an INPUT element (value may be put)
    QVector<QString> values; // the asked properties, in Query::props order

    QString get(const QVector<Prop>& asked, Prop p) const {
        const qsizetype i = asked.indexOf(p);
        return i >= 0 && i < values.size() ? values.at(i) : QString();
    }
};

// One cell of a table as read: its innerText and, for the columns asked, its innerHTML.
struct RawCell {
    bool ok = true;          // false: the cell could not be taken
    QString text;
    QString html;
};
using RawRow = QVector<RawCell>;
struct RawTable {
    bool isTable = true;     // false for an element of the TABLE collection that is no table
    QVector<RawRow> rows;
};

// The page's own requests (the site's XMLHttpRequest and fetch calls), as the reading view's
// page counts them over its document and the frames it can read.
struct PageRequests {
    int inFlight = 0;   // started and not yet ended
    QString stamp;      // changes with every request started or ended, and with every new document
};

// The reading view (the tool's "WebBrowser"): a second browser on the same logged-in page,
// whose document is searched. Every call is one round trip to the page.
class ReadingView {
public:
    virtual ~ReadingView() = default;

    virtual void navigate(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    // 4 when the document is complete, 3 or less while it loads (0: nothing loaded).
    virtual int readyState() = 0;

    // Throws DomError on any failure.
    virtual QVector<Element> query(const Query& q) = 0;
    virtual void click(const Element& e) = 0;
    // The element must be an input element; otherwise DomError.
    virtual void setValue(const Element& e, const QString& value) = 0;

    // A selection list: selects the first option whose value equals optionValue exactly
    // (no change event is raised) and gives its index; -1 and no change when none does.
    // DomError when the element is no selection list or the page fails.
    virtual int selectOption(const Element& e, const QString& optionValue) {
        (void)e;
        (void)optionValue;
        throw DomError("selectOption is not supported by this view");
    }

    // Marks every element the query finds, unseen by the page (its document and scripts stay as
    // they are), and gives their number. A step that asks the site for something marks what
    // stands before it asks: what answers it is what is not marked (Prop::Marked ""), and a
    // page that has not answered yet is never read as the answer. DomError when the page fails.
    virtual int markAll(const Query& q) {
        (void)q;
        throw DomError("markAll is not supported by this view");
    }

    // The page as HTML for the evidence of a failed run: the document without its scripts
    // (script elements and event handler attributes) and without any form value (value
    // attributes, checked and selected state, the text of text areas). The page itself is left
    // as it is. Throws DomError.
    virtual QString scrubbedHtml() { throw DomError("scrubbedHtml is not supported by this view"); }

    // For each frame of the document, in index order: the outerHTML of its first element
    // with this id, or "" when it has none. Throws DomError.
    virtual QStringList frameElementHtml(const QString& id) = 0;

    // Every element of tag TABLE in document order, row by row and cell by cell, with the
    // innerHTML of the cells in htmlColumns. Throws DomError.
    virtual QVector<RawTable> tables(const QVector<int>& htmlColumns) = 0;

    // The page's own requests now: how many are on the way, and the stamp of their last
    // change. DomError when the page fails or keeps no count.
    virtual PageRequests pageRequests() = 0;
};

// Whether the page has stopped loading, asked before an empty answer is believed: the site
// shows its empty text ("Kayıt bulunamadı.", a table without rows) while its data request may
// still be on the way. Told on each turn of a wait what the page's requests are, at the
// waiter's time; settled once none has been in flight, and none has started or ended, for the
// settle window (an unscaled pause of Timing.h, scaled here) of the waiter's clock. A turn on
// which the empty answer does not stand forgets what was seen, and the window starts again.
class RequestsSettle {
public:
    explicit RequestsSettle(int settleMs) : settleMs_(settleMs) {}
    bool settled(const PageRequests& seen, qint32 now);
    // Asks the page (one round trip; DomError when it fails) and tells the rule.
    bool settled(ReadingView& web, qint32 now) { return settled(web.pageRequests(), now); }
    void forget() { quietFrom_.reset(); }

private:
    int settleMs_;
    std::optional<qint32> quietFrom_;   // when the page was first seen quiet with stamp_
    QString stamp_;
};

// The first element of the reading view with this id, if any (none for an empty id, without
// asking the page). One round trip; DomError when the page fails.
std::optional<Element> elementWithId(ReadingView& web, const QString& id);

// The acting view (the tool's "Chrom" and the portal view): scripts run in its main frame,
// fire and forget.
class ActingView {
public:
    virtual ~ActingView() = default;
    virtual void load(const QUrl& url) = 0;
    virtual void runScript(const QString& code) = 0;
    virtual QUrl url() const = 0;
    // Asks the page whether a condition holds now (a script expression of the tool's own,
    // values in it as escaped literals); the answer comes later, from the event loop (false
    // also when the page could not answer). A view that cannot tell answers true at once.
    virtual void ask(const QString& expression, std::function<void(bool holds)> answer) {
        (void)expression;
        answer(true);
    }
    // False once the page's renderer process has ended (until a new load): nothing in it will
    // ever come, so nothing waits for it.
    virtual bool pageAlive() const { return true; }
    // How many times the page has started to leave for another document (a navigation began,
    // or its address changed): a click's request has been answered when the page it asked for
    // starts coming. A view that cannot tell counts nothing.
    virtual int departures() const { return 0; }
};

} // namespace etb
