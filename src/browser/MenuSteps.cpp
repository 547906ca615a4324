// The menu steps: the bounded element wait pr_ElemanBekle, pr_MenuSayfasinaGit driven by one
// instance of the step (the operations keep their instances as data), and pr_AltMenuTikla.
#include "browser/SiteDriver.h"
#include "runtime/Timing.h"
#include "browser/ChromScripts.h"

namespace etb {

void SiteDriver::pr_ElemanBekle(const QString& text, const QString& cls) {
    // The start is the caller's (Sure); the wait does not look at gHataOlustu meanwhile.
    const QString what =
        QStringLiteral("pr_ElemanBekle: an element of the reading view with text \"%1\" and class \"%2\"").arg(text, cls);
    waiter_.flagWaitFrom(
        Sure, Sure2, [&] { return fn_ElemanAra(text, cls); },
        [this, &what] {
            if (hooks_.elementWaitFailed)
                hooks_.elementWaitFailed(what);
        },
        what);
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
        if (!step.failureText.isEmpty())
            log(step.failureText);
        return false;
    }
    if (!step.reached.isEmpty())
        log(step.reached);
    if (step.pauseBeforeClick > 0)
        pr_SureBekle(step.pauseBeforeClick);
    if (!step.clickText.isEmpty())
        fn_ElemanBulTikla(step.clickText, step.clickClass, QString(), step.chromClick);
    if (step.pauseAfterClick > 0)
        pr_SureBekle(step.pauseAfterClick);
    return true;
}

void SiteDriver::pr_AltMenuTikla(const QString& text) {
    const QString position = fn_ElemanSiraBul(text, QStringLiteral("LI"));
    CodeStr = ChromScripts::subMenuClick(position);
    runChromScript(CodeStr);
}

} // namespace etb
