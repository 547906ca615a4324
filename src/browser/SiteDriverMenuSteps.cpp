// The menu steps: the bounded element wait pr_ElemanBekle, pr_MenuSayfasinaGit driven by one
// instance of the step (the operations keep their instances as data), and pr_AltMenuTikla.
#include "browser/SiteDriver.h"
#include "runtime/Timing.h"
#include "browser/ChromScripts.h"
#include "browser/ScriptLiteral.h"

namespace etb {

void SiteDriver::pr_ElemanBekle(const QString& text, const QString& cls) {
    // The start is the caller's (Sure); the wait does not look at gHataOlustu meanwhile.
    const QString what =
        QStringLiteral("pr_ElemanBekle: an element of the reading view with text \"%1\" and class \"%2\"").arg(text, cls);
    waiter_.flagWaitFrom(
        Sure, what, [&] { return fn_ElemanAra(text, cls); }, [this, &text] { elementNeverCame(text); });
}

bool SiteDriver::pr_MenuSayfasinaGit(const MenuStep& step) {
    if (!step.announce.isEmpty())
        log(step.announce);
    if (step.freshStart) {
        if (step.pauseBeforeStart > 0)
            pr_SureBekle(step.pauseBeforeStart);
        Sure = waiter_.now();
    }
    pr_ElemanBekle(step.waitText, step.waitClass);
    if (hooks_.runFailed && hooks_.runFailed()) {
        // The run failed while the step waited (an alert or a load error of the page): said
        // aloud here unless what failed has said it already. The log names the page either way.
        const QString line = step.failureText.isEmpty()
                                 ? QStringLiteral("\"%1\" sayfasına ulaşılamadı.").arg(step.waitText)
                                 : step.failureText;
        const QString message = line + QStringLiteral(" Lütfen işlemi tekrarlayınız.");
        if (hooks_.runFailedMeanwhile)
            hooks_.runFailedMeanwhile(QStringLiteral("a menu step: the run failed while it awaited \"%1\"").arg(step.waitText),
                                      line, message);
        else
            log(line);
        return false;
    }
    if (!step.reached.isEmpty())
        log(step.reached);
    if (step.pauseBeforeClick > 0)
        pr_SureBekle(step.pauseBeforeClick);
    if (!step.clickText.isEmpty() && !fn_ElemanBulTikla(step.clickText, step.clickClass, QString(), step.chromClick))
        log(QLatin1Char('"') + step.clickText + QStringLiteral("\" tıklanamadı."));
    if (step.pauseAfterClick > 0)
        pr_SureBekle(step.pauseAfterClick);
    return true;
}

bool SiteDriver::pr_AltMenuTikla(const QString& text, int budgetMs) {
    Query li;
    li.source = Source::ByTag;
    li.arg = QStringLiteral("LI");
    li.any = {Rule{{Test{Prop::InnerText, Test::TrimmedEquals, text}}}};
    li.limit = 1;
    const auto item = awaitElement(
        li, QStringLiteral("pr_AltMenuTikla: the list item \"%1\" in the reading view").arg(text), budgetMs);
    if (!item) {
        notThere(QLatin1Char('"') + text + QLatin1Char('"'));
        return false;
    }
    const QString position = QString::number(item->position);
    // The acting view builds its menu at its own pace: the item at that position must be there
    // and be the same item.
    const QString sameItem = QStringLiteral("(function () { var li = document.getElementsByTagName(\"LI\").item(") +
                             position + QStringLiteral("); return !!li && !!li.getElementsByTagName(\"A\").item(0) && "
                                                       "(li.innerText || li.textContent).trim() === ") +
                             jsLiteral(text.trimmed()) + QStringLiteral("; })()");
    if (!awaitActingCondition(waiter_.now(), sameItem,
                              QStringLiteral("pr_AltMenuTikla: the list item \"%1\" in the acting view").arg(text),
                              budgetMs)) {
        notThere(QLatin1Char('"') + text + QLatin1Char('"'));
        return false;
    }
    CodeStr = ChromScripts::subMenuClick(position);
    runChromScript(CodeStr);
    return true;
}

} // namespace etb
