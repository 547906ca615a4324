#include "operations/tebligat/TebligatGrid.h"

#include "operations/tebligat/TebligatState.h"
#include "operations/tebligat/TebligatTableModel.h"
#include "session/Session.h"

#include <QSplitter>
#include <QTableView>

namespace etb {

OperationWidgets tebligatWidgets() {
    return OperationWidgets{
        .keyword = {},
        .attach =
            [](const FormPages& pages, Session& session) {
                // Below the log's grid, in the log page's splitter.
                QWidget* page = pages(Page::TSLog);
                auto* split = page->findChild<QSplitter*>();
                auto* grid = new QTableView(split ? static_cast<QWidget*>(split) : page);
                grid->setObjectName(QStringLiteral("GrdTebligat"));
                auto* model = new TebligatTableModel(grid);
                grid->setModel(model);
                model->followWhileShown(grid);
                model->setList(&tebligatState(session).MemTebligatList);
                // A session that goes first takes its notifications with it.
                QObject::connect(&session, &QObject::destroyed, model, [model] { model->forgetList(); });
            },
    };
}

} // namespace etb
