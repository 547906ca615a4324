#pragma once
// What the SGK merge runs against the training site wait for: the taxpayer the site picked in
// the selection window, as the merge form's field in the reading view holds it (the tool reads
// it there when the person asks for the branches).
#include "session/Controls.h"
#include "support/ToolRun.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace sgktest {

// The number the merge form's taxpayer field holds in the reading view ("" before the pick).
inline QString pickedTaxpayer(ToolRun& run) {
    return run
        .evaluate(etb::Page::TSWeb, QStringLiteral("(function(){var e=document.querySelector('[rel=\"tcknvkn\"] "
                                                   ".csc-textbox');return e?e.value:'';})()"))
        .toString();
}

// The site has picked the taxpayer, and the pick is on the page the tool reads.
inline ::testing::AssertionResult taxpayerPicked(ToolRun& run, int timeoutMs = 30000) {
    return run.waitUntil("the taxpayer the site picked, in the merge form's field the tool reads", [&] {
        // The latest pick: a run killed before this one may have had its own.
        const QList<QJsonObject> picks = run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-selected"));
        if (picks.isEmpty())
            return false;
        const QString shown = pickedTaxpayer(run);
        return !shown.isEmpty() && shown == picks.last().value(QStringLiteral("tcknvkn")).toString();
    }, timeoutMs);
}

} // namespace sgktest
