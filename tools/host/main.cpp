// rurivi-host: plays the hosting process of the client.
//
//   rurivi-host [--client PATH] [--name NAME] [--language NAME] [--devices FILE]

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "CHostDeviceFile.h"
#include "CHostWindow.h"
#include "CQuitSignals.h"

// Both checks below end the program with 1 before a window or a client exists; after them the exit
// code is the event loop's.
int main(int argc, char** argv)
{
    // Taken before the application object, which removes the arguments it knows itself ("--name").
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rurivi-host"));

    // Set up after the application object, because applicationDirPath(), used for the default
    // client path, needs that object to exist.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts Rurivi and hosts it as its browser window would."));
    parser.addHelpOption();
    const QCommandLineOption client("client", "The client program (default: Rurivi beside this program).", "path",
                                    QApplication::applicationDirPath() + QStringLiteral("/Rurivi"));
    const QCommandLineOption name("name", "The control channel's name (default: rurivi-<pid>).", "name",
                                  QStringLiteral("rurivi-%1").arg(QApplication::applicationPid()));
    const QCommandLineOption language("language", "The client's language (its second argument).", "name");
    const QCommandLineOption devices("devices", "A simulator device file whose devices are handed over.", "file");
    parser.addOptions({client, name, language, devices});
    // process() ends the program itself on --help or an option it does not know, so the code below
    // runs only after a successful parse.
    parser.process(arguments);

    HostOptions options;
    options.client = parser.value(client);
    options.name = parser.value(name);
    options.language = parser.value(language);
    // Tested on the parsed value, so a given --client and the default path pass the same check; a
    // path that does not exist fails it too.
    if (!QFileInfo(options.client).isExecutable()) {
        std::fprintf(stderr, "rurivi-host: no client program at %s\n", qPrintable(options.client));
        return 1;
    }
    // Without --devices the list stays as HostOptions sets it up. A file that does not load stops
    // the start, so the client is never hosted with its requested devices silently left out.
    if (parser.isSet(devices)) {
        CHostDeviceFile file;
        if (!file.Load(parser.value(devices))) {
            std::fprintf(stderr, "rurivi-host: %s\n", qPrintable(file.Error()));
            return 1;
        }
        options.devices = file.Devices();
    }

    CHostWindow window(options);
    // Ended by a signal, the host still closes the client it started.
    CQuitSignals quitSignals;
    QObject::connect(&quitSignals, &CQuitSignals::sig_Quit, &window, [&window] { window.close(); });
    window.show();
    window.StartClient();
    return app.exec();
}
