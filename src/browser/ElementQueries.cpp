// The element queries of the reading view and the acting-view statements they lead to:
// fn_ElemanAra, fn_ElemanSiraBul, pr_SinifElemanTikla, fn_DegerleTikla, pr_AlanDoldur,
// pr_IdDegerYaz. Each query is one round trip to the page.
#include "browser/SiteDriver.h"
#include "browser/ChromScripts.h"

#include <optional>

namespace etb {

namespace {
// The number of leading tooltip characters that tooltip mode searches, passed as the limit of the
// PrefixContains test.
constexpr int kTooltipPrefix = 255;

// A one-result query: the source and its argument, rules of which any one may match, and the
// properties read back. Props defaults to the id; an empty list reads back nothing.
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

// An empty id gives no element without a round trip. The query has no rules and reads no
// properties, so only the presence of the element matters.
std::optional<Element> elementWithId(ReadingView& web, const QString& id) {
    if (id.isEmpty())
        return std::nullopt;
    const QVector<Element> found = web.query(firstOf(Source::ById, id, {}, {}));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<Element> SiteDriver::awaitElement(const Query& q, const QString& what, int budgetMs) {
    return awaitElementFrom(waiter_.now(), q, what, budgetMs);
}

// The limit is forced to 1 on a copy, so the caller's query is left unchanged. Each turn of the
// waiter asks the page once, and the predicate turns true as soon as a match has been stored in
// found.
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
        return found.has_value();
    });
    // This stays empty when no turn found a match within the budget.
    return found;
}

// Matches an element whose id or inner text equals text. With a class given, both rules also
// require that class name. A DomError counts as not found.
bool SiteDriver::fn_ElemanAra(const QString& text, const QString& cls) {
    Rule byId{{Test{Prop::Id, Test::Equals, text}}};
    Rule byText{{Test{Prop::InnerText, Test::Equals, text}}};
    if (!cls.isEmpty()) {
        byId.all.append(Test{Prop::ClassName, Test::Equals, cls});
        byText.all.append(Test{Prop::ClassName, Test::Equals, cls});
    }
    try {
        return !web_.query(firstOf(Source::All, {}, {byId, byText}, {})).isEmpty();
    } catch (const DomError&) {
        return false;
    }
}

// The position of the first element of the tag whose trimmed inner text equals text, as decimal
// text for subMenuClick. It is empty when nothing matches or on a DomError.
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

// Matches by class where value or id equals text, and reads back the id. The reading-view click
// happens only with flag, but the acting-view click always runs. A DomError is not caught here.
void SiteDriver::pr_SinifElemanTikla(const QString& cls, const QString& text, bool flag, const QString& whenCellShows) {
    const QVector<Element> found =
        web_.query(firstOf(Source::ByClass, cls,
                            {Rule{{Test{Prop::Value, Test::Equals, text}}}, Rule{{Test{Prop::Id, Test::Equals, text}}}}));
    if (found.isEmpty())
        return;
    const Element& target = found.first();
    if (flag)
        web_.click(target);
    // values.value(0) gives an empty string when nothing was read back.
    pr_ChromButtonClik(target.values.value(0), whenCellShows);
}

// Matches where the trimmed value equals text or the name contains it. Here the reading view is
// always clicked and the acting view only with flag, the reverse of pr_SinifElemanTikla.
void SiteDriver::fn_DegerleTikla(const QString& text, const QString& cls, bool flag) {
    try {
        const QVector<Element> found = web_.query(
            firstOf(Source::ByClass, cls,
                    {Rule{{Test{Prop::Value, Test::TrimmedEquals, text}}}, Rule{{Test{Prop::Name, Test::Contains, text}}}}));
        if (found.isEmpty())
            return;
        const Element& target = found.first();
        web_.click(target);
        if (flag)
            pr_ChromButtonClik(target.values.value(0));
    } catch (const DomError&) {
        // Ends silently; the caller goes on.
    }
}

void SiteDriver::pr_AlanDoldur(const QString& marker, const QString& cls, const QString& value, bool dateFlag) {
    const QVector<Element> found =
        web_.query(firstOf(Source::ByClass, cls, {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, marker}}}}));
    if (found.isEmpty())
        return;
    // The matched element's id is used for both views: the reading view's element with that id
    // gets the value, then the acting view is sent the same value by script. CodeStr keeps the
    // last statement sent.
    const QString id = found.first().values.value(0);
    if (const auto input = elementWithId(web_, id))
        web_.setValue(*input, value);
    CodeStr = dateFlag ? ChromScripts::dateValueById(id, value) : ChromScripts::valueById(id, value);
    runChromScript(CodeStr);
}

void SiteDriver::pr_IdDegerYaz(const QString& tag, const QString& titleText, const QString& value, const QString& cls,
                            const QString& marker) {
    if (marker.isEmpty()) {
        // Tooltip mode: the first element of the tag whose tooltip holds the text within its
        // first 255 characters names the field.
        const QVector<Element> found = web_.query(firstOf(
            Source::ByTag, tag, {Rule{{Test{Prop::Title, Test::PrefixContains, titleText, kTooltipPrefix}}}}));
        // With no match or an empty id, elementWithId finds nothing and the method returns before
        // any script is sent.
        const QString id = found.isEmpty() ? QString() : found.first().values.value(0);
        const auto input = elementWithId(web_, id);
        if (!input)
            return;
        web_.setValue(*input, value);
        CodeStr = ChromScripts::valueById(id, value);
        runChromScript(CodeStr);
        return;
    }
    // Marker mode.
    const QVector<Element> found =
        web_.query(firstOf(Source::ByClass, cls, {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, marker}}}}));
    if (found.isEmpty())
        return;
    const Element& target = found.first();
    // Marker mode sets the value on the matched element itself, not on one looked up again by its
    // id.
    web_.setValue(target, value);
    CodeStr = ChromScripts::valueById(target.values.value(0), value);
    runChromScript(CodeStr);
}

} // namespace etb
