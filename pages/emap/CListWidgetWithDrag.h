#pragma once
// The edit page's picture strip: a left-button drag of a tile, once it has moved the platform's
// start-drag distance, carries the tile to the map view; a right press asks for the tile's menu.

#include <QListWidget>
#include <QPoint>

class CMyListWidgetItem;

class CListWidgetWithDrag : public QListWidget {
    Q_OBJECT
public:
    explicit CListWidgetWithDrag(QWidget* parent = nullptr);

    void StartDrag();

signals:
    void itemRclicked(CMyListWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_pressPos;
};
