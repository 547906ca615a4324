/*
 * Runs the reading view's requests on a Qt WebEngine page and turns the page's answers into
 * elements, tables and texts. Each request is a small JSON object that is handed to
 * readingScriptFor and run in the application world. run() then blocks in a local event loop until
 * the answer arrives, the page navigates, the renderer dies, the page is destroyed or the time
 * budget runs out. The answer is a JSON string of the form {ok, e, r}. The constructor's signal
 * handlers keep the load state that readyState reads, and nextHandle_ follows the handles the page
 * library gives out in query and markAll.
 */
#include "adapters/webengine/WebEngineReadingView.h"

#include "adapters/webengine/ReadingScript.h"
#include "runtime/Timing.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <memory>

namespace etb {

namespace {
// Shared between run() and the script's callback through a shared_ptr, because the callback may
// fire after run() has returned on a time-out; arrived tells a real answer from none.
struct Answer {
    bool arrived = false;
    QVariant value;
};

QJsonArray toJson(const QVector<int>& values) {
    QJsonArray a;
    for (int v : values)
        a.append(v);
    return a;
}

QString str(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

// A text of the request in quotes, shortened so that a page's worth of HTML does not fill the
// message.
QString quoted(const QString& text) {
    // For example, a 100-character text becomes its first 60 characters followed by "...", all
    // inside quotes.
    constexpr qsizetype kMax = 60;
    return QLatin1Char('"') + (text.size() > kMax ? text.left(kMax) + QStringLiteral("...") : text) +
           QLatin1Char('"');
}

// The call a request makes, for an error text: the op and, for a query, its source and the
// tests of its first rule. A value put into an input is left out (it may be a password).
QString describe(const QJsonObject& request) {
    const QString op = str(request, "op");
    // Built for every op but used only by click, set and select; a request without "h" reads as
    // element 0.
    const QString handle = QStringLiteral(" of element ") + QString::number(request.value(QLatin1String("h")).toInt());
    if (op == QLatin1String("query") || op == QLatin1String("mark")) {
        const QJsonObject q = request.value(QLatin1String("q")).toObject();
        QString d = op + QLatin1Char(' ') + str(q, "s");
        // A query over Source::All has no argument worth showing, so only the other sources add
        // their quoted argument.
        if (str(q, "s") != QLatin1String(nameOf(Source::All)))
            d += QLatin1Char(' ') + quoted(str(q, "a"));
        const QJsonArray rules = q.value(QLatin1String("r")).toArray();
        if (!rules.isEmpty()) {
            QStringList tests;
            for (const QJsonValue& v : rules.first().toArray()) {
                const QJsonObject t = v.toObject();
                QString test = str(t, "p") + QLatin1Char(' ') + str(t, "o");
                // A NotEmpty test has no text of its own, and only PrefixContains adds its length,
                // as in "within 10".
                if (str(t, "o") != QLatin1String(nameOf(Test::NotEmpty)))
                    test += QLatin1Char(' ') + quoted(str(t, "t"));
                if (str(t, "o") == QLatin1String(nameOf(Test::PrefixContains)))
                    test += QStringLiteral(" within ") + QString::number(t.value(QLatin1String("n")).toInt());
                tests.append(test);
            }
            d += QStringLiteral(" where ") + tests.join(QStringLiteral(" and "));
            if (rules.size() > 1)
                d += QStringLiteral(" (first of %1 rules)").arg(rules.size());
        }
        return d;
    }
    // set shows only the handle, so the value it puts in never reaches an error text; select's
    // option value is shown.
    if (op == QLatin1String("click") || op == QLatin1String("set"))
        return op + handle;
    if (op == QLatin1String("select"))
        return op + QLatin1Char(' ') + quoted(str(request, "v")) + handle;
    if (op == QLatin1String("frames"))
        return op + QLatin1Char(' ') + quoted(str(request, "id"));
    return op;
}

// The text reads "what [description]", for example "the reading view gave no answer [click of
// element 7]".
DomError callError(const QString& what, const QJsonObject& request) {
    return DomError((what + QStringLiteral(" [") + describe(request) + QLatin1Char(']')).toStdString());
}
} // namespace

WebEngineReadingView::WebEngineReadingView(QWebEnginePage* page, QObject* parent) : QObject(parent), page_(page) {
    // The count of the page's requests, in every document the page makes from now on.
    const QWebEngineScript counter = requestCounterScript();
    // Looked up by name so that the counter goes into the page's script collection only once, even
    // when another view was made on the same page earlier.
    if (page->scripts().find(counter.name()).isEmpty())
        page->scripts().insert(counter);
    // A navigation asked for by navigate() is loading until its own load has finished; the
    // finish of a load that was under way before it does not count.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        // Any load, not only one asked for by navigate(), counts as loading, and a new load clears
        // dead_ so that the page is asked again.
        load_ = Load::Loading;
        dead_ = false;
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { dead_ = true; });
    // Only a started load goes back to Idle. A Requested navigation whose load has not started yet
    // ignores the finish of the load before it.
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool) {
        if (load_ == Load::Loading)
            load_ = Load::Idle;
    });
    // A move within the document (only the fragment differs) loads nothing: no load starts or
    // finishes, only the address changes. A load that does start is reported before its
    // address, so the asked-for address arriving while nothing started is that move, done;
    // the document itself tells from then on whether it is complete.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        // Compared fully encoded so that two spellings of the same address match. For example,
        // navigating to the current page with "#part" starts no load, so this is the only signal
        // that moves the state back to Idle.
        if (load_ == Load::Requested && url.toString(QUrl::FullyEncoded) == requested_.toString(QUrl::FullyEncoded))
            load_ = Load::Idle;
    });
}

void WebEngineReadingView::navigate(const QUrl& url) {
    if (!page_)
        throw DomError("the reading view is gone [navigate]");
    // Set before page_->load so that any signal the load emits finds the Requested state and the
    // new address.
    load_ = Load::Requested;
    requested_ = url;
    page_->load(url);
}

QUrl WebEngineReadingView::url() const { return page_ ? page_->url() : QUrl(); }

int WebEngineReadingView::readyState() {
    if (!page_)
        return 0;
    // While a navigation is pending or loading, the page's own readyState would describe the old
    // document, so 1 is reported without asking.
    if (load_ != Load::Idle)
        return 1;
    try {
        const QString state = call({{QStringLiteral("op"), QStringLiteral("ready")}}, Await::Query).toString();
        if (state == QLatin1String("complete"))
            return 4;
        if (state == QLatin1String("interactive"))
            return 3;
        return 1;
    } catch (const DomError&) {
        return 0;
    }
}

QJsonValue WebEngineReadingView::call(const QJsonObject& request, Await kind) {
    if (!page_)
        throw callError(QStringLiteral("the reading view is gone"), request);
    return run(readingScriptFor(QJsonDocument(request).toJson(QJsonDocument::Compact)), QWebEngineScript::ApplicationWorld,
               request, kind);
}

QJsonValue WebEngineReadingView::run(const QString& script, quint32 world, const QJsonObject& request, Await kind) {
    if (!page_)
        throw callError(QStringLiteral("the reading view is gone"), request);
    if (dead_)
        throw callError(QStringLiteral("the reading view's page process has ended"), request);

    // For example, a scaled pause of 500 ms gives a budget of 2000 ms, and one of 5000 ms gives
    // 5000 ms.
    const int budget = std::max(scaled(Pause::ScriptAnswer), kAnswerFloorMs);
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    // The callback can outlive this frame after a time-out; the QPointer is then null and quit()
    // is skipped.
    QPointer<QEventLoop> loopRef(&loop);
    bool navigated = false;
    bool died = false;
    // The loop is the context of every connection, so they are cut when the loop goes out of
    // scope, before the locals captured by reference do.
    connect(page_.data(), &QWebEnginePage::loadStarted, &loop, [&] {
        navigated = true;
        loop.quit();
    });
    connect(page_.data(), &QWebEnginePage::renderProcessTerminated, &loop, [&] {
        died = true;
        loop.quit();
    });
    connect(page_.data(), &QObject::destroyed, &loop, [&] {
        died = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);

    page_->runJavaScript(script, world, [answer, loopRef](const QVariant& v) {
        answer->arrived = true;
        answer->value = v;
        if (loopRef)
            loopRef->quit();
    });
    // An answer that came back during runJavaScript has already called quit(). A later exec()
    // would not see that quit and would wait out the whole budget, so the loop is skipped.
    if (!answer->arrived) {
        limit.start(budget);
        loop.exec();
    }

    // A navigation during a click or set means the action worked, for example a link that loads a
    // new page. During a query the same navigation is an error, and a dead renderer is reported
    // before a navigation.
    if (!answer->arrived) {
        // An action that set off a navigation did its work; only its answer is lost.
        if (navigated && kind == Await::Action)
            return QJsonValue(true);
        if (died)
            throw callError(QStringLiteral("the reading view's page stopped"), request);
        if (navigated)
            throw callError(QStringLiteral("the reading view navigated while it was read"), request);
        throw callError(QStringLiteral("the reading view did not answer in time (%1 ms)").arg(budget), request);
    }
    // The page library answers with JSON text. Malformed text parses to an empty object whose
    // missing "ok" reads as false, so it is reported as refused.
    if (!answer->value.isValid() || answer->value.typeId() != QMetaType::QString)
        throw callError(QStringLiteral("the reading view gave no answer"), request);
    const QJsonDocument doc = QJsonDocument::fromJson(answer->value.toString().toUtf8());
    const QJsonObject obj = doc.object();
    if (!obj.value(QStringLiteral("ok")).toBool())
        throw callError(obj.value(QStringLiteral("e")).toString(QStringLiteral("the page refused the request")), request);
    return obj.value(QStringLiteral("r"));
}

QJsonObject WebEngineReadingView::queryJson(const Query& q) const {
    QJsonArray rules;
    for (const Rule& rule : q.any) {
        QJsonArray tests;
        for (const Test& t : rule.all)
            tests.append(QJsonObject{{QStringLiteral("p"), QLatin1String(nameOf(t.prop))},
                                     {QStringLiteral("o"), QLatin1String(nameOf(t.op))},
                                     {QStringLiteral("t"), t.text},
                                     {QStringLiteral("n"), t.prefix}});
        rules.append(tests);
    }
    QJsonArray props;
    for (Prop p : q.props)
        props.append(QLatin1String(nameOf(p)));
    // The keys match those describe() reads back. "b" tells the page library where to start
    // numbering new handles.
    return QJsonObject{{QStringLiteral("s"), QLatin1String(nameOf(q.source))},
                       {QStringLiteral("a"), q.arg},
                       {QStringLiteral("r"), rules},
                       {QStringLiteral("p"), props},
                       {QStringLiteral("l"), q.limit},
                       {QStringLiteral("b"), nextHandle_}};
}

QVector<Element> WebEngineReadingView::query(const Query& q) {
    const QJsonObject request{{QStringLiteral("op"), QStringLiteral("query")}, {QStringLiteral("q"), queryJson(q)}};
    const QJsonArray found = call(request, Await::Query).toArray();

    QVector<Element> out;
    out.reserve(found.size());
    for (const QJsonValue& item : found) {
        const QJsonArray a = item.toArray();
        Element e;
        // Each match arrives as an array of [handle, position, rule, isInput, values].
        e.handle = a.at(0).toInt();
        e.position = a.at(1).toInt();
        e.rule = a.at(2).toInt();
        e.isInput = a.at(3).toBool();
        const QJsonArray values = a.at(4).toArray();
        e.values.reserve(values.size());
        for (const QJsonValue& v : values)
            e.values.append(v.toString());
        out.append(std::move(e));
        // Raised past the highest handle seen, so the next query's "b" never hands out a handle
        // twice.
        nextHandle_ = std::max(nextHandle_, out.last().handle + 1);
    }
    return out;
}

int WebEngineReadingView::markAll(const Query& q) {
    // Marking returns only a count, so no property values are asked for.
    Query bare = q;
    bare.props.clear();
    const int count =
        call({{QStringLiteral("op"), QStringLiteral("mark")}, {QStringLiteral("q"), queryJson(bare)}}, Await::Query)
            .toInt(0);
    // The marked elements took handles of the page library, as a query's matches do.
    nextHandle_ += count;
    return count;
}

void WebEngineReadingView::click(const Element& e) {
    call({{QStringLiteral("op"), QStringLiteral("click")}, {QStringLiteral("h"), e.handle}}, Await::Action);
}

void WebEngineReadingView::setValue(const Element& e, const QString& value) {
    call({{QStringLiteral("op"), QStringLiteral("set")}, {QStringLiteral("h"), e.handle}, {QStringLiteral("v"), value}},
         Await::Action);
}

int WebEngineReadingView::selectOption(const Element& e, const QString& optionValue) {
    return call({{QStringLiteral("op"), QStringLiteral("select")},
                 {QStringLiteral("h"), e.handle},
                 {QStringLiteral("v"), optionValue}},
                Await::Query)
        .toInt(-1);
}

QString WebEngineReadingView::scrubbedHtml() {
    return call({{QStringLiteral("op"), QStringLiteral("scrubbed")}}, Await::Query).toString();
}

QStringList WebEngineReadingView::frameElementHtml(const QString& id) {
    QStringList out;
    for (const QJsonValue& v :
         call({{QStringLiteral("op"), QStringLiteral("frames")}, {QStringLiteral("id"), id}}, Await::Query).toArray())
        out.append(v.toString());
    return out;
}

PageRequests WebEngineReadingView::pageRequests() {
    // Run directly rather than through call(), because the count lives in the page's main world.
    // The request object here only names the call in errors.
    const QJsonObject count =
        run(requestCountScript(), QWebEngineScript::MainWorld, {{QStringLiteral("op"), QStringLiteral("requests")}},
            Await::Query)
            .toObject();
    // A missing or mistyped field raises an error instead of silently reading as 0 or an empty
    // text.
    if (!count.value(QLatin1String("n")).isDouble() || !count.value(QLatin1String("s")).isString())
        throw callError(QStringLiteral("the page's count of its requests did not read"),
                        {{QStringLiteral("op"), QStringLiteral("requests")}});
    return PageRequests{count.value(QLatin1String("n")).toInt(), count.value(QLatin1String("s")).toString()};
}

QVector<RawTable> WebEngineReadingView::tables(const QVector<int>& htmlColumns) {
    const QJsonArray list = call({{QStringLiteral("op"), QStringLiteral("tables")},
                                  {QStringLiteral("cols"), toJson(htmlColumns)}},
                                 Await::Query)
                                .toArray();
    QVector<RawTable> out;
    out.reserve(list.size());
    for (const QJsonValue& t : list) {
        RawTable table;
        // A non-array entry stands for something that is not a table; it is still appended so that
        // the positions match the page's list.
        if (!t.isArray()) {
            table.isTable = false;
            out.append(std::move(table));
            continue;
        }
        const QJsonArray rows = t.toArray();
        table.rows.reserve(rows.size());
        for (const QJsonValue& r : rows) {
            const QJsonArray cells = r.toArray();
            RawRow row;
            row.reserve(cells.size());
            for (const QJsonValue& c : cells) {
                RawCell cell;
                // A plain string is text only, a pair is [text, html], and anything else marks the
                // cell as not read.
                if (c.isString()) {
                    cell.text = c.toString();
                } else if (c.isArray()) {
                    const QJsonArray pair = c.toArray();
                    cell.text = pair.at(0).toString();
                    cell.html = pair.at(1).toString();
                } else {
                    cell.ok = false;
                }
                row.append(std::move(cell));
            }
            table.rows.append(std::move(row));
        }
        out.append(std::move(table));
    }
    return out;
}

} // namespace etb
