#pragma once
// One tile of the backup channel list: a picture, "device:channel" and a delete button.

#include <QWidget>

class QLabel;
class QPushButton;

class CChannelItem : public QWidget {
    Q_OBJECT
public:
    explicit CChannelItem(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const;
    QPushButton* DeleteButton() const { return m_delete; }

    int m_nDevId = 0;
    int m_nChannelNo = 0;   // from 0

signals:
    void sig_delete();

private:
    QLabel* m_label = nullptr;
    QPushButton* m_delete = nullptr;
};
