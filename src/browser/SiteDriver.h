#pragma once
#include "browser/MenuStep.h"
#include "browser/ReadingView.h"
#include "browser/TableReading.h"
#include "browser/TextMatrix.h"
#include "runtime/Timing.h"
#include "runtime/Waits.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace etb {

// The log line of an element a step awaited that never came, and what became of the step.
QString notThereLine(const QString& element, const QString& outcome = QStringLiteral("işlem yapılamadı."));

// What the driver needs from the run it drives: where its log lines go, which view the person
// sees, what a failed element wait does, and whether the run has failed meanwhile.
struct DriverHooks {
    std::function<void(const QString&)> log;
    // true: the acting view in front; false: the reading view.
    std::function<void(bool actingView)> showActingView;
    // An element wait ran out (the element's text): the run says so, logs out and marks itself
    // failed.
    std::function<void(const QString& element)> elementWaitFailed;
    // The run's failure flag (a load error, an alert or a failed wait sets it).
    std::function<bool()> runFailed;
    // A step was not done: an element it awaited never came, or the page changed under its
    // click (what the step was about, the log line). The run says so, keeps its evidence and
    // goes on; the step's caller decides what follows.
    std::function<void(const QString& what, const QString& line)> stepNotDone;
    // A menu step found the run failed while it waited (an alert or a load error of the page):
    // the step's failure line and the message the person hears, unless the run's failure has
    // been said already.
    std::function<void(const QString& what, const QString& line, const QString& message)> runFailedMeanwhile;
};

// The site driver: the element queries of the reading view, the clicks and statements of the
// acting view, the menu steps and the table walk, with the state they share. It knows the
// views, the waiter and the run's hooks, nothing of any operation.
class SiteDriver {
public:
    SiteDriver(ActingView& chrom, ReadingView& web, Waiter& waiter, DriverHooks hooks);

    ActingView& chrom() { return chrom_; }
    ReadingView& web() { return web_; }
    Waiter& waiter() { return waiter_; }

    // ---- the state the steps share, as the tool names it ----
    qint32 Sure = 0;          // the start of the element waits under way
    QString CodeStr;          // the latest statement sent to the acting view
    QStringList gButtonList;  // the buttons the tag-rule walk has clicked
    TextMatrix SGrd;          // the table copied last

    void pr_SureBekle(int ms) { waiter_.pr_SureBekle(ms); }

    // ---- the acting view ----
    void runChromScript(const QString& code);
    // Brings the acting view to the front, pauses, waits until its page holds the element with
    // this id (within budgetMs after the pause) and clicks it there; with whenCellShows, only
    // while a table cell of its page shows that text. False, with a log line naming the
    // element, when it never came (nothing is clicked then).
    bool pr_ChromButtonClik(const QString& id, const QString& whenCellShows = {}, int budgetMs = Pause::ElementLimit);

    // ---- element queries of the reading view (one round trip each) ----
    // The walk over every element that clicks by tag and text (once per id, each click
    // followed by beforeChromClick(id) and the acting view's click), by text and id (and
    // ends), or by text and class.
    bool fn_ElemanBulTikla(const QString& text, const QString& cls, const QString& tag, bool flag,
                           const std::function<void(const QString&)>& beforeChromClick = {});
    bool fn_ElemanAra(const QString& text, const QString& cls);
    QString fn_ElemanSiraBul(const QString& text, const QString& tag);
    // The steps that fill or click act only once their element is there: in the reading view,
    // then (for what the acting view does) in the acting view, each within budgetMs. False, with
    // a log line naming the element, when it never came; what was not there is not acted on.
    // whenCellShows: the acting view's click, as pr_ChromButtonClik takes it.
    bool pr_SinifElemanTikla(const QString& cls, const QString& text, bool flag, const QString& whenCellShows = {},
                             int budgetMs = Pause::ElementLimit);
    bool fn_DegerleTikla(const QString& text, const QString& cls, bool flag, int budgetMs = Pause::ElementLimit);
    bool pr_AlanDoldur(const QString& marker, const QString& cls, const QString& value, bool dateFlag,
                       int budgetMs = Pause::ElementLimit);
    bool pr_IdDegerYaz(const QString& tag, const QString& titleText, const QString& value, const QString& cls,
                       const QString& marker, int budgetMs = Pause::ElementLimit);

    // The actionability wait: asks the reading view, turn by turn within budgetMs (an unscaled
    // limit of Timing.h, counted from start), for the first element the query finds, and gives
    // it once it is there. Nothing when the budget ran out (the waiter's diagnostic names `what`;
    // the caller says the failure aloud). A failing page counts as "not there yet".
    std::optional<Element> awaitElement(const Query& q, const QString& what, int budgetMs);
    std::optional<Element> awaitElementFrom(qint32 start, const Query& q, const QString& what, int budgetMs);
    // The same for the acting view: its page holds an element with this id; a condition (a
    // script expression of the tool's own) holds there.
    bool awaitActingElement(qint32 start, const QString& id, const QString& what, int budgetMs);
    bool awaitActingCondition(qint32 start, const QString& expression, const QString& what, int budgetMs);

    // ---- menu steps ----
    // Waits from Sure for an element with this text and class; past the limit the run's
    // elementWaitFailed hook runs.
    void pr_ElemanBekle(const QString& text, const QString& cls);
    // Runs one instance of the menu step; false when the run must end (the run failed).
    bool pr_MenuSayfasinaGit(const MenuStep& step);
    // Clicks, in the acting view, the anchor of the list item that shows this text in the
    // reading view, found by its position; once the item is there in both views (each within
    // budgetMs). False, with a log line naming the item, when it never came.
    bool pr_AltMenuTikla(const QString& text, int budgetMs = Pause::ElementLimit);

    // An element a step awaited never came: the run's elementWaitFailed hook says so, logs
    // out and marks the run failed.
    void elementNeverCame(const QString& element) {
        if (hooks_.elementWaitFailed)
            hooks_.elementWaitFailed(element);
    }

    // ---- the safe logout ----
    // The reading view in front, the site's logout link clicked there and, when it was there,
    // in the acting view (not waiting long for a page that has gone elsewhere). A failed
    // lookup changes nothing: the logout is a courtesy to the site.
    void pr_GuvenliCikis();

    // ---- tables ----
    // Copies every TABLE of the reading view into SGrd, in document order, under the reader's
    // cell rule, letting the reader take each over. A failure of the reading view (DomError)
    // is not handled here.
    void pr_TablolariTara(const TableReader& reader);

private:
    // An element that never came: the run says what it waited for (its log line and
    // evidence), and the step is not done.
    void notThere(const QString& element);
    // The step was not done for another reason (the line says which).
    void notDone(const QString& what, const QString& line);
    void log(const QString& text) {
        if (hooks_.log)
            hooks_.log(text);
    }
    void show(bool actingView) {
        if (hooks_.showActingView)
            hooks_.showActingView(actingView);
    }

    ActingView& chrom_;
    ReadingView& web_;
    Waiter& waiter_;
    DriverHooks hooks_;
};

} // namespace etb
