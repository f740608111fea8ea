#pragma once
// What both cloud account panels share: the account and password fields with their icons, the two
// remember boxes kept in a group of Config.ini, the login button, the busy indicator, and the
// bound after which a login without answer gives the panel back.

#include <QString>
#include <QTimer>
#include <QWidget>

class CWaitingDialog;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CCloudLoginPanel : public QWidget {
    Q_OBJECT
public:
    // No answer to a login within this: the cloud library is not there or its service is gone.
    static constexpr int kAnswerBoundMs = 30000;

    // The form, for tests and screenshots.
    QLineEdit* lineUserName = nullptr;
    QLineEdit* linePassword = nullptr;
    QCheckBox* checkRemember = nullptr;
    QCheckBox* checkAutoLogin = nullptr;
    QPushButton* butLogin = nullptr;
    CWaitingDialog* Waiting() const { return m_waiting; }
    QWidget* Form() const { return m_form; }
    void SetAnswerBound(int ms) { m_answerBound.setInterval(ms); }

protected:
    // `group`: the Config.ini group of the remembered account; `loginMsg`: the login's message id.
    CCloudLoginPanel(QWidget* parent, const char* group, unsigned loginMsg);
    // Checks, remembers and sends the login; the panel waits for its answer.
    void Login();
    // The answer came (or the bound passed): the panel is idle again.
    void EndWaiting();

private:
    void BuildForm();
    void ReadSettings();
    bool WriteSettings();
    void NoAnswer();

    const QString m_group;
    const unsigned m_loginMsg;
    QWidget* m_form = nullptr;
    CWaitingDialog* m_waiting = nullptr;
    QTimer m_answerBound;
};
