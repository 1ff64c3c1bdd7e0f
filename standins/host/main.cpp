// veldar: the stand-in host program. With a drawing file it opens it; with --script it carries out
// a script of user actions headless and reports each step.
#include "host_style.h"
#include "host_window.h"
#include "kernel_leak_checks.h"
#include "script_runner.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

// Starts the Qt application, shows one main window on a module library and optionally opens a
// drawing in it. Without a script it then stays in the event loop until the user leaves. With one,
// the same window is handed to a runner, whose end signal stops the loop and decides the exit
// status: 0 or 1 by the outcome, 2 when the script cannot be read or parsed. The platform variable
// has to be set before QApplication is constructed, because Qt picks its platform plugin there.
int main(int argc, char** argv) {
    // A script runs without a screen unless the caller chose a platform.
    bool scripted = false;
    // The raw arguments are scanned by hand because the option parser below runs only once the
    // application object exists.
    for (int i = 1; i < argc; ++i) {
        scripted = scripted || std::string(argv[i]) == "--script";
    }
    if (scripted && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    // QApplication takes ownership of the style object, so nothing here deletes it.
    QApplication::setStyle(new spr::host::HostStyle(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("veldar"));
    QApplication::setOrganizationName(QStringLiteral("Veldar"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Veldar: a drawing program that runs the disc-spring module"));
    options.addHelpOption();
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("carry out a script of user actions"),
                                    QStringLiteral("FILE"));
    const QCommandLineOption dir(QStringLiteral("dir"),
                                 QStringLiteral("where the script's relative file names lie"),
                                 QStringLiteral("DIR"), QDir::currentPath());
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("the module library to load"),
                                    QStringLiteral("FILE"));
    const QCommandLineOption delay(QStringLiteral("step-delay"),
                                   QStringLiteral("milliseconds between script steps"), QStringLiteral("MS"),
                                   QStringLiteral("0"));
    options.addOptions({script, dir, module, delay});
    options.addPositionalArgument(QStringLiteral("drawing"), QStringLiteral("a drawing file to open"));
    // process() ends the program itself after --help or an unknown option, so the code below sees
    // only options declared above.
    options.process(app);

    const std::string modulePath =
        options.isSet(module)
            ? options.value(module).toStdString()
            : spr::host::ModuleLibrary::besideProgram(QApplication::applicationDirPath().toStdString());
    // Declared after `app` and therefore destroyed before it, as Qt requires of widgets.
    spr::host::HostWindow window(modulePath);
    window.show();
    // Only the first positional argument is opened. This also happens in a script run, before its
    // first step.
    if (!options.positionalArguments().isEmpty()) {
        window.openFile(options.positionalArguments().first());
    }
    if (!options.isSet(script)) {
        return QApplication::exec();
    }

    QTextStream out(stdout);
    QFile file(options.value(script));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "veldar: %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return 2;
    }
    std::vector<spr::host::ScriptStep> steps;
    // The whole script is parsed before any step runs, so one that fails to parse has changed
    // nothing.
    try {
        steps = spr::host::parseScript(QString::fromUtf8(file.readAll()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veldar: %s: %s\n", qPrintable(file.fileName()), e.what());
        return 2;
    }
    spr::host::ScriptRunner runner(window, std::move(steps), options.value(dir), out);
    // toInt() yields 0 for text that is not a number, which means no delay.
    runner.setStepDelay(options.value(delay).toInt());
    QObject::connect(&runner, &spr::host::ScriptRunner::done, &app,
                     [](bool ok) { QApplication::exit(ok ? 0 : 1); });
    runner.start();
    const int status = QApplication::exec();
    // Nothing is left to ask about: the script's drawing is dropped with the program.
    window.hide();
    return status;
}
