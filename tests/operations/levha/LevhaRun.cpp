#include "LevhaRun.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

bool addCompanies(ToolRun& run, const QVector<HostCompany>& companies) {
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QFileInfo(run.companyDb()).absolutePath() + QStringLiteral("/talpogenel.db"));
        ok = db.open() && db.transaction();
        for (const HostCompany& f : companies) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO FirmalarListesi (klavuz, subeno, subea, vergino, Edit3) VALUES (?, 1, 'Merkez', ?, ?)"));
            q.addBindValue(f.klavuz);
            q.addBindValue(f.vergino);
            q.addBindValue(f.tcNo);
            ok = ok && q.exec();
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QJsonObject plateScenario(const std::function<void(QJsonObject&)>& change) {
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
