/*
 * Reads the training site's "levha" scenario file, lets the caller edit its "levha" block in
 * place, and puts the block back; an unreadable file gives an empty object.
 */
#include "LevhaRun.h"

#include <QFile>
#include <QJsonDocument>

QJsonObject levhaScenario(const std::function<void(QJsonObject&)>& change) {
    QFile f(TrainingSite::scenarioPath(QStringLiteral("levha")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonObject s = QJsonDocument::fromJson(f.readAll()).object();
    QJsonObject levha = s.value(QStringLiteral("levha")).toObject();
    if (change)
        change(levha);
    s.insert(QStringLiteral("levha"), levha);
    return s;
}
