#pragma once
// The loading picture shown while a login runs. Nothing in the client opens it.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QMovie;
class QVBoxLayout;

class CLogining : public QDialog {
    Q_OBJECT
public:
    explicit CLogining(QWidget* parent = nullptr);
    ~CLogining() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi(QDialog* form);

    QLabel* labGif = nullptr;
    QLabel* labtext = nullptr;
    QMovie* m_movie = nullptr;
    QPixmap m_background;
    QVBoxLayout* m_layout = nullptr;
};
