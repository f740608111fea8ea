#pragma once
// Answers the dialogs an action of a test runs modally: each dialog that becomes the active modal
// widget is handed to the test's answer, which must close it. The shown notices (message boxes that
// do not wait) are read with ShownNotices.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "widgets/CInformation.h"

class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QDialog*)> answer) : m_answer(std::move(answer)), m_serial(NextSerial())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A dialog is answered once by each answerer, however long it takes to close.
            if (dialog && dialog->property("answeredBy").toInt() != m_serial) {
                dialog->setProperty("answeredBy", m_serial);
                ++answered;
                m_answer(dialog);
            }
        });
        m_timer.start(5);
    }

    int answered = 0;

    // The message of a message box.
    static QString Text(QDialog* box)
    {
        const QLabel* label = box->findChild<QLabel*>(QStringLiteral("labtext"));
        return label ? label->text() : QString();
    }

    // The texts of the message boxes that are shown without waiting; they are closed.
    static QStringList ShownNotices()
    {
        QStringList texts;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CInformation*>(widget);
            if (box && box->isVisible()) {
                texts << Text(box);
                box->close();
            }
        }
        return texts;
    }

private:
    static int NextSerial()
    {
        static int serial = 0;
        return ++serial;
    }

    std::function<void(QDialog*)> m_answer;
    int m_serial;
    QTimer m_timer;
};
