// The element queries of the reading view and the acting-view statements they lead to:
// fn_ElemanAra, fn_ElemanSiraBul, pr_SinifElemanTikla, fn_DegerleTikla, pr_AlanDoldur,
// pr_IdDegerYaz. Each query is one round trip to the page. Also the rule that believes an
// empty answer only from a page whose requests have settled.
#include "browser/SiteDriver.h"
#include "browser/ChromScripts.h"
#include "runtime/Timing.h"
#include "runtime/Waits.h"

#include <optional>

namespace etb {

namespace {
// The number of leading tooltip characters that pr_IdDegerYaz searches for its text (given to
// Test::PrefixContains).
constexpr int kTooltipPrefix = 255;

// Builds a query that asks the page for at most one element from the given source and argument,
// matched by any one of the rules, reading the listed properties (by default only Id, which
// callers then take as values[0]); with no rules and no properties, as elementWithId passes, only
// the element itself comes back.
Query firstOf(Source source, const QString& arg, QVector<Rule> any, QVector<Prop> props = {Prop::Id}) {
    Query q;
    q.source = source;
    q.arg = arg;
    q.any = std::move(any);
    q.props = std::move(props);
    q.limit = 1;
    return q;
}

} // namespace

// An empty id returns nothing without a round trip to the page; a DomError from the query is not
// caught here and reaches the caller.
std::optional<Element> elementWithId(ReadingView& web, const QString& id) {
    if (id.isEmpty())
        return std::nullopt;
    const QVector<Element> found = web.query(firstOf(Source::ById, id, {}, {}));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// The quiet period starts the first time nothing is in flight, and starts again whenever the stamp
// changes or a request is seen in flight. For example, if the page goes quiet at tick 1000 with
// stamp 7 and scaled(settleMs_) is 500, a call at 1400 with stamp 7 gives false and one at 1500
// gives true; if the stamp were 8 at 1400, the count would restart from 1400.
bool RequestsSettle::settled(const PageRequests& seen, qint32 now) {
    if (seen.inFlight > 0) {
        quietFrom_.reset();
        return false;
    }
    if (!quietFrom_ || seen.stamp != stamp_) {
        quietFrom_ = now;
        stamp_ = seen.stamp;
    }
    return tickDistance(*quietFrom_, now) >= scaled(settleMs_);
}

// Same as awaitElementFrom, with the budget counted from now.
std::optional<Element> SiteDriver::awaitElement(const Query& q, const QString& what, int budgetMs) {
    return awaitElementFrom(waiter_.now(), q, what, budgetMs);
}

// Asks the page once per waiter turn, from start until budgetMs runs out, and stops at the first
// turn that finds an element; found stays empty when no turn finds one.
std::optional<Element> SiteDriver::awaitElementFrom(qint32 start, const Query& q, const QString& what, int budgetMs) {
    Query first = q;
    first.limit = 1;
    std::optional<Element> found;
    waiter_.waitForFrom(start, what, budgetMs, [&] {
        try {
            const QVector<Element> now = web_.query(first);
            if (!now.isEmpty())
                found = now.first();
        } catch (const DomError& e) {
            // A page between two documents answers nothing yet; the next turn asks again.
            qCDebug(lcWaits).noquote() << what << QStringLiteral(": ") << QString::fromUtf8(e.what());
        }
        // True ends the wait; a turn that threw keeps found empty and so asks again.
        return found.has_value();
    });
    return found;
}

// A single query with no waiting: true when some element's id or innerText equals the text, with
// its class also equal to cls when cls is given. A DomError counts as not found.
bool SiteDriver::fn_ElemanAra(const QString& text, const QString& cls) {
    Rule byId{{Test{Prop::Id, Test::Equals, text}}};
    Rule byText{{Test{Prop::InnerText, Test::Equals, text}}};
    if (!cls.isEmpty()) {
        byId.all.append(Test{Prop::ClassName, Test::Equals, cls});
        byText.all.append(Test{Prop::ClassName, Test::Equals, cls});
    }
    try {
        // No properties are read, because only whether an element exists matters.
        return !web_.query(firstOf(Source::All, {}, {byId, byText}, {})).isEmpty();
    } catch (const DomError&) {
        return false;
    }
}

// The position of the first element of the tag whose trimmed innerText equals the text, in
// decimal; an empty string when there is none or the page throws.
QString SiteDriver::fn_ElemanSiraBul(const QString& text, const QString& tag) {
    try {
        const QVector<Element> found = web_.query(
            firstOf(Source::ByTag, tag, {Rule{{Test{Prop::InnerText, Test::TrimmedEquals, text}}}}, {}));
        if (found.isEmpty())
            return {};
        return QString::number(found.first().position);
    } catch (const DomError&) {
        return {};
    }
}

// Waits for an element of the class whose value or id equals the text. With flag it is clicked in
// the reading view first. Then its id always goes to pr_ChromButtonClik, whose answer is returned,
// so whenCellShows and the budget apply to that click as well.
bool SiteDriver::pr_SinifElemanTikla(const QString& cls, const QString& text, bool flag, const QString& whenCellShows,
                                     int budgetMs) {
    const auto target = awaitElement(
        firstOf(Source::ByClass, cls,
                {Rule{{Test{Prop::Value, Test::Equals, text}}}, Rule{{Test{Prop::Id, Test::Equals, text}}}}),
        QStringLiteral("pr_SinifElemanTikla: an element of class \"%1\" with the value or id \"%2\"").arg(cls, text),
        budgetMs);
    if (!target) {
        notThere(QLatin1Char('"') + text + QStringLiteral("\" (") + cls + QLatin1Char(')'));
        return false;
    }
    if (flag)
        web_.click(*target);
    return pr_ChromButtonClik(target->values.value(0), whenCellShows, budgetMs);
}

// The click in the reading view always happens; with flag, the same id is then clicked in the
// acting view, with no cell to wait for.
bool SiteDriver::fn_DegerleTikla(const QString& text, const QString& cls, bool flag, int budgetMs) {
    const auto target = awaitElement(
        firstOf(Source::ByClass, cls,
                {Rule{{Test{Prop::Value, Test::TrimmedEquals, text}}}, Rule{{Test{Prop::Name, Test::Contains, text}}}}),
        QStringLiteral("fn_DegerleTikla: an element of class \"%1\" with the value or name \"%2\"").arg(cls, text),
        budgetMs);
    if (!target) {
        notThere(QLatin1Char('"') + text + QStringLiteral("\" (") + cls + QLatin1Char(')'));
        return false;
    }
    try {
        web_.click(*target);
    } catch (const DomError& e) {
        // The page changed between the query and the click: the click did not happen.
        notDone(QStringLiteral("the click of \"") + text + QLatin1Char('"'),
                QStringLiteral("\"") + text + QStringLiteral("\" tıklanamadı: ") + QString::fromUtf8(e.what()));
        return false;
    }
    if (flag)
        return pr_ChromButtonClik(target->values.value(0), {}, budgetMs);
    return true;
}

// The field is found by its parent's outerHTML, and its id drives both views. A reading-view
// element with that id gets the value if it exists and is skipped if it does not. With dateFlag,
// the acting-view wait is for "date-" + id, while the script below is still given the plain id;
// for example, id "a1" waits for "date-a1" and runs dateValueById("a1", value).
bool SiteDriver::pr_AlanDoldur(const QString& marker, const QString& cls, const QString& value, bool dateFlag,
                               int budgetMs) {
    const auto field = awaitElement(
        firstOf(Source::ByClass, cls, {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, marker}}}}),
        QStringLiteral("pr_AlanDoldur: a field of class \"%1\" whose parent holds %2").arg(cls, marker), budgetMs);
    if (!field) {
        notThere(marker + QStringLiteral(" (") + cls + QLatin1Char(')'));
        return false;
    }
    const QString id = field->values.value(0);
    if (const auto input = elementWithId(web_, id))
        web_.setValue(*input, value);
    const QString actingId = dateFlag ? QStringLiteral("date-") + id : id;
    if (!awaitActingElement(waiter_.now(), actingId,
                            QStringLiteral("pr_AlanDoldur: the field \"%1\" in the acting view").arg(actingId), budgetMs)) {
        notThere(marker + QStringLiteral(" (\"") + actingId + QStringLiteral("\")"));
        return false;
    }
    // CodeStr keeps the last script that was run.
    CodeStr = dateFlag ? ChromScripts::dateValueById(id, value) : ChromScripts::valueById(id, value);
    runChromScript(CodeStr);
    return true;
}

bool SiteDriver::pr_IdDegerYaz(const QString& tag, const QString& titleText, const QString& value, const QString& cls,
                               const QString& marker, int budgetMs) {
    // Tooltip mode: the first element of the tag whose tooltip holds the text within its first
    // 255 characters names the field. Marker mode: the first element of the class whose parent
    // holds the marker.
    const bool tooltip = marker.isEmpty();
    const Query q = tooltip ? firstOf(Source::ByTag, tag,
                                      {Rule{{Test{Prop::Title, Test::PrefixContains, titleText, kTooltipPrefix}}}})
                            : firstOf(Source::ByClass, cls, {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, marker}}}});
    // The same description names the wait and the failure report.
    const QString described = tooltip ? tag + QStringLiteral(" \"") + titleText + QLatin1Char('"')
                                      : marker + QStringLiteral(" (") + cls + QLatin1Char(')');
    const auto found = awaitElement(q, QStringLiteral("pr_IdDegerYaz: the field ") + described, budgetMs);
    if (!found) {
        notThere(described);
        return false;
    }
    // In tooltip mode the found element only supplies the id, and the value goes to the element
    // carrying that id (failing when none does); in marker mode the found element itself takes the
    // value.
    const QString id = found->values.value(0);
    if (tooltip) {
        const auto input = elementWithId(web_, id);
        if (!input) {
            notThere(described);
            return false;
        }
        web_.setValue(*input, value);
    } else {
        web_.setValue(*found, value);
    }
    if (!awaitActingElement(waiter_.now(), id, QStringLiteral("pr_IdDegerYaz: the field \"%1\" in the acting view").arg(id),
                            budgetMs)) {
        notThere(described + QStringLiteral(" (\"") + id + QStringLiteral("\")"));
        return false;
    }
    CodeStr = ChromScripts::valueById(id, value);
    runChromScript(CodeStr);
    return true;
}

} // namespace etb
