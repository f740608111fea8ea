#pragma once
// The client's start-up: the application object, the host control channel, the language, the
// record types of queued signals, the skin's style sheet, the first-run wizard or the login, and
// after a successful login the main window and the event loop. Returns the exit code.

class IPCServer;
class QString;

class CStartup {
public:
    static int Run(int argc, char** argv);
    // The executable's file name without its folder and its last extension.
    static QString BaseName(const QString& filePath);
    // The records that queued signals carry, each by its name and its reference form.
    static void RegisterTypes();
    // The skin's style sheet for the whole application, its pictures found in the skin's folder.
    static void ApplyStyleSheet();

private:
    static bool ListenOnHostChannel(IPCServer*& channel, const QString& name);
};
