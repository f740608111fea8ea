#pragma once
// The page of a kind whose own page is not part of the client yet: it shows the page's name only.

#include <QWidget>

class CPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    CPlaceholderPage(int kind, const QString& name, QWidget* parent = nullptr);
    int Kind() const { return m_kind; }

private:
    int m_kind;
};
