#pragma once
// One line of text painted centred in the widget, light in the dark skin and dark elsewhere.

#include <QWidget>

class CMyLabel : public QWidget {
    Q_OBJECT
public:
    explicit CMyLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    static QColor PenColour(int style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
