#pragma once
// Rounded search line above a tree: hides and shows the tree's items while the user types
// (substring) and on the magnifier button (whole text). Matches show with ancestors and descendants.

#include <QLineEdit>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CSearchEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSearchEdit(QWidget* parent = nullptr);

    void SetTreeWidget(QTreeWidget* tree);
    QPushButton* SearchButton() const { return m_pSearchButton; }

public slots:
    void button_click();
    void slo_lineSearchChange(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowAll(bool visible);
    // Visits every item in pre-order and shows those for which `matches` holds, as matches.
    template <typename Match>
    void ShowMatches(Match matches);
    static void ShowMatch(QTreeWidgetItem* item);
    static void ShowDescendants(QTreeWidgetItem* item);

    QPushButton* m_pSearchButton = nullptr;
    QTreeWidget* m_pTreeWidget = nullptr;
};
