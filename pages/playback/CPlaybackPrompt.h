#pragma once
// The playback page's modal questions and notices: a message box with OK, or with OK and Cancel.
// Tests put a responder in place of the boxes, which would wait for a user.

#include <functional>

#include <QString>

class QWidget;

class CPlaybackPrompt {
public:
    // Gets the text and whether Cancel is offered; answers true for OK.
    using Responder = std::function<bool(const QString& text, bool withCancel)>;

    static void Inform(QWidget* parent, const QString& text);
    // True when the user chose OK.
    static bool Confirm(QWidget* parent, const QString& text);
    // An empty responder brings the message boxes back.
    static void SetResponder(Responder responder);

private:
    static bool Ask(QWidget* parent, const QString& text, bool withCancel);
};
