#pragma once
// Answers the modal dialogs a slot opens while it runs: each one that shows is handed to `answer`,
// which fills it in and ends it; the texts of its labels are kept, in order.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <functional>

class ModalAnswer {
public:
    // Without `answer` every dialog is accepted.
    explicit ModalAnswer(std::function<void(QDialog*)> answer = {}) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible() || modal == m_last)
                return;
            m_last = modal;
            QStringList labels;
            for (const QLabel* label : modal->findChildren<QLabel*>())
                if (!label->text().isEmpty() && label->isVisibleTo(modal))
                    labels << label->text();
            texts << labels.join('|');
            if (m_answer)
                m_answer(modal);
            else
                modal->accept();
            m_last = nullptr;
        });
        m_timer.start(20);
    }

    QStringList texts;

private:
    std::function<void(QDialog*)> m_answer;
    QDialog* m_last = nullptr;
    QTimer m_timer;
};
