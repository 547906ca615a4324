#pragma once
#include <QString>
#include <utility>

namespace etb {

// One instance of the menu step: which of its pieces are present and with which texts.
// An empty text means the piece is absent.
struct MenuStep {
    QString announce;          // log line before the wait
    bool freshStart = true;    // store a new wait start (false: share the previous one)
    int pauseBeforeStart = 0;  // pause before a fresh start
    QString waitText;
    QString waitClass;
    QString failureText;       // logged when gHataOlustu is found set after the wait
    QString reached;           // log line once the element is present
    int pauseBeforeClick = 0;
    QString clickText;         // empty: no click
    QString clickClass;
    bool chromClick = false;
    int pauseAfterClick = 0;
};

inline const QString kMenuClass =
    QStringLiteral("csc-rospan csc-title cursor-pointer iv-app-menu-item csc-title-selected");

// One instance, written in the order the menu step takes its pieces: announce, fresh start,
// pause before a fresh start, wait text, wait class, failure text, reached, pause before the
// click, click text, click class, Chromium click, pause after.
inline MenuStep menuStep(QString announce, bool fresh, int pauseBeforeStart, QString waitText, QString waitClass,
                         QString failure, QString reached, int pauseBeforeClick, QString clickText,
                         QString clickClass, bool chrom, int pauseAfter) {
    MenuStep m;
    m.announce = std::move(announce);
    m.freshStart = fresh;
    m.pauseBeforeStart = pauseBeforeStart;
    m.waitText = std::move(waitText);
    m.waitClass = std::move(waitClass);
    m.failureText = std::move(failure);
    m.reached = std::move(reached);
    m.pauseBeforeClick = pauseBeforeClick;
    m.clickText = std::move(clickText);
    m.clickClass = std::move(clickClass);
    m.chromClick = chrom;
    m.pauseAfterClick = pauseAfter;
    return m;
}


} // namespace etb
