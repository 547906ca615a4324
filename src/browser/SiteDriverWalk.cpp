// fn_ElemanBulTikla: the walk over every element of the reading view that clicks by tag and
// text (once per id), by text and id (and ends), or by text and class.
#include "browser/SiteDriver.h"
#include "runtime/Timing.h"

namespace etb {

namespace {
enum WalkRule { TagRule = 0, IdRule = 1, ClassRule = 2 };

// The reading view's element with this id (the first one), or DomError when there is none:
// clicking a missing element is a failure of the walk.
Element elementById(ReadingView& web, const QString& id) {
    const std::optional<Element> found = elementWithId(web, id);
    if (!found)
        throw DomError("no element with id " + id.toStdString());
    return *found;
}
} // namespace

bool SiteDriver::fn_ElemanBulTikla(const QString& text, const QString& cls, const QString& tag, bool flag,
                                   const std::function<void(const QString&)>& beforeChromClick) {
    show(false);
    gButtonList.clear();
    bool result = false;
    try {
        // One pass over document.all gives every element that one of the rules would act
        // on, in document order, with the first rule that holds for it.
        Query walk;
        walk.source = Source::All;
        walk.any = {
            Rule{{Test{Prop::TagName, Test::Equals, tag}, Test{Prop::OuterText, Test::Equals, text}}},
            Rule{{Test{Prop::InnerText, Test::Equals, text}, Test{Prop::Id, Test::NotEmpty, {}}}},
            Rule{{Test{Prop::InnerText, Test::Equals, text}, Test{Prop::ClassName, Test::Equals, cls}}},
        };
        walk.props = {Prop::Id, Prop::Descendants};
        const QVector<Element> matches = web_.query(walk);

        // An element whose whole text is the text because one element inside it carries it
        // (a menu that holds only the item that came first): the click goes to the element
        // inside with its own id, and reaches the outer one on its way up.
        const auto holdsAnIdMatch = [&matches, &walk](qsizetype i) {
            const int last = matches[i].position + matches[i].get(walk.props, Prop::Descendants).toInt();
            for (qsizetype j = i + 1; j < matches.size() && matches[j].position <= last; ++j)
                if (matches[j].rule == IdRule)
                    return true;
            return false;
        };

        for (qsizetype i = 0; i < matches.size(); ++i) {
            const Element& e = matches[i];
            const QString id = e.get(walk.props, Prop::Id);
            switch (e.rule) {
            case TagRule:
                if (!gButtonList.contains(id)) {
                    web_.click(elementById(web_, id));
                    if (beforeChromClick)
                        beforeChromClick(id);
                    pr_ChromButtonClik(id);
                    gButtonList.append(id);
                    show(true);
                    pr_SureBekle(Pause::AfterTagRuleClick);
                }
                result = true;
                break;
            case IdRule:
                if (holdsAnIdMatch(i))
                    break;
                web_.click(elementById(web_, id));
                if (flag)
                    pr_ChromButtonClik(id);
                return true;
            case ClassRule:
                web_.click(e);
                break;
            default:
                break;
            }
        }
    } catch (const DomError&) {
        return false;
    }
    return result;
}

} // namespace etb
