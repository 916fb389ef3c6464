/*
 * Starts the program. ensureStore turns a StoreError thrown by createStore into a returned value,
 * and runProgram reports it and stops with status 1. Otherwise runProgram fills the WindowContext
 * that the main window receives and runs the event loop until the context's endProgram ends it.
 */
#include "startup/startup.h"

#include "mainwindow/morvantic_pro.h"
#include "store/storecreation.h"
#include "store/storepath.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>

namespace morvantic {

std::optional<StoreError> ensureStore(const QString& storePath)
{
    try {
        createStore(storePath);
    } catch (const StoreError& error) {
        return error;
    }
    return std::nullopt;
}

void reportStartupFailure(const StoreError& error)
{
    const QString line = QStringLiteral("Error %1: %2").arg(error.code()).arg(error.description());
    std::fprintf(stderr, "morvantic: %s\n", qPrintable(line));
    // The offscreen and minimal platforms have no screen to show a dialog on, so there only the
    // standard-error line is written.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Morvantic pro"), line);
}

QString launchCounterPath()
{
    // An empty windir names no directory; taken as it is, it would put the
    // counter in the root directory, where only root may write.
    const QString windir = qEnvironmentVariable("windir");
    if (!windir.isEmpty())
        return windir + QLatin1String("/Morvantic.dll");
    // No Windows directory here: the user's own data directory takes its place.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(data);
    return data + QLatin1String("/Morvantic.dll");
}

int runProgram(QApplication& app)
{
    const QString storePath = storeFilePath(QCoreApplication::applicationDirPath());
    if (const auto error = ensureStore(storePath)) {
        reportStartupFailure(*error);
        return 1;
    }

    WindowContext context;
    context.storePath = storePath;
    context.counterPath = launchCounterPath();
    // Every top-level window is hidden first, so none stays on screen while the loop winds down;
    // exit(0) makes app.exec() below return 0.
    context.endProgram = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
        QCoreApplication::exit(0);
    };

    // The main window lives on this stack frame, so it exists for exactly as long as app.exec()
    // runs.
    Morvantic_pro mainWindow(context);
    mainWindow.Show();
    return app.exec();
}

} // namespace morvantic
