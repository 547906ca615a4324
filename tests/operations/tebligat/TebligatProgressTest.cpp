// What the person sees of an e-notification check while its form is hidden: the progress
// window's text at each stage, from the login to the hand-back, and a long wait for the site
// shown as a wait.
#include "TebligatKit.h"

#include "app/ProgressWindow.h"

#include <QApplication>

using namespace tebligattest;

namespace {

etb::ProgressWindow* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<etb::ProgressWindow*>(w))
            return p;
    return nullptr;
}

// The progress window's texts while it showed, each once in the order they came, and whether it
// still showed when the form had closed.
struct Shown {
    QStringList texts;
    bool visibleAtEnd = true;
};

Shown watchProgress(ToolRun& run, const QJsonObject& scenario) {
    Shown shown;
    EXPECT_TRUE(run.startSite(scenario));
    Outcome out = runCheck(run, [&shown] {
        etb::ProgressWindow* progress = progressWindow();
        if (progress && progress->isVisible() && (shown.texts.isEmpty() || shown.texts.last() != progress->text()))
            shown.texts << progress->text();
    });
    EXPECT_TRUE(out.closed);
    etb::ProgressWindow* progress = progressWindow();
    shown.visibleAtEnd = progress && progress->isVisible();
    return shown;
}

bool saw(const QStringList& texts, const QString& text) { return texts.contains(text); }

TEST(TebligatProgress, TheWindowSaysWhereTheCheckIsFromTheLoginToTheHandBack) {
    ToolRun run(scale());
    const Shown shown = watchProgress(run, scenario(threeNotes()));
    const QString all = shown.texts.join(QStringLiteral(" | "));
    // The stages in their order: the login, the page, the list, each notification by its place,
    // type and number.
    const QStringList stages{QStringLiteral("Sisteme giriş yapılıyor…"), QStringLiteral("Tebligatlar sayfası açılıyor…"),
                             QStringLiteral("Tebligat listesi okunuyor…"),
                             QStringLiteral("1 / 3 — Vergi İnceleme Raporu 2024020001"),
                             QStringLiteral("2 / 3 — Ödeme Emri 2024020002"),
                             QStringLiteral("3 / 3 — Vergi/Ceza İhbarnamesi 2024020003")};
    qsizetype at = -1;
    for (const QString& stage : stages) {
        const qsizetype found = shown.texts.indexOf(stage, at + 1);
        EXPECT_GT(found, at) << stage.toStdString() << " after the stage before it, in: " << all.toStdString();
        if (found > at)
            at = found;
    }
    EXPECT_FALSE(shown.visibleAtEnd) << "hidden at the hand-back";
}

TEST(TebligatProgress, ALongWaitForTheListIsShownAsAWait) {
    const double s = scale();
    ToolRun run(s);
    // The list comes 20 s (at the tool's time scale) after its page: the check waits for it well
    // past the moment a wait is shown, well within the list's limit.
    const QJsonObject slow{{QStringLiteral("elementDelayMs"),
                            QJsonObject{{QStringLiteral("tebligatListesi"), int(20000 * s)}}}};
    const Shown shown = watchProgress(run, scenario(threeNotes(), slow));
    bool waiting = false;
    for (const QString& text : shown.texts)
        waiting = waiting || text.startsWith(QStringLiteral("Tebligat listesi okunuyor… (site bekleniyor: "));
    EXPECT_TRUE(waiting) << shown.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(saw(shown.texts, QStringLiteral("1 / 3 — Vergi İnceleme Raporu 2024020001")))
        << "the check goes on once the list is there";
}

} // namespace
