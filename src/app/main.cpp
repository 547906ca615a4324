#include "app/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The host's arguments exactly as given, taken before Qt looks for options of its own
    // (a password such as "-reverse" must not be eaten as one).
    const QStringList args = etb::hostArguments(argc, argv);
    int qtArgc = 1;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Talpo.Net"));
    return etb::runTool(args);
}
