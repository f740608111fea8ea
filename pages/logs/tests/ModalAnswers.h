#pragma once
// Answers the client's message boxes while a test drives a page: each box that opens is recorded
// with its text and answered with OK, or with Cancel when the test asked for that. It looks for
// boxes from the event loop of the box itself, so nothing waits on a clock.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "widgets/CInformation.h"

class ModalAnswers {
public:
    ModalAnswers()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
        m_timer.start();
    }

    // Texts of the boxes answered so far; the list is emptied.
    QStringList Take()
    {
        QStringList texts = m_texts;
        m_texts.clear();
        return texts;
    }
    void AnswerCancelNext() { m_cancelNext = true; }

private:
    void AnswerOpenBoxes()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CInformation*>(top);
            if (!box || !box->isVisible())
                continue;
            const QLabel* text = box->findChild<QLabel*>(QStringLiteral("labtext"));
            m_texts << (text ? text->text() : QString());
            const char* button = m_cancelNext ? "btnCancel" : "btnOk";
            m_cancelNext = false;
            box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        }
    }

    QTimer m_timer;
    QStringList m_texts;
    bool m_cancelNext = false;
};
