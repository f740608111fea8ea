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
    // `keep`: a modal dialog that stays open (the one whose slots the test drives).
    explicit ModalAnswer(std::function<void(QDialog*)> answer = {}, const QWidget* keep = nullptr)
        : m_answer(std::move(answer)), m_keep(keep)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible() || modal == m_last || modal == m_keep)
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
    const QWidget* m_keep = nullptr;
    QDialog* m_last = nullptr;
    QTimer m_timer;
};
