#pragma once
// Layout that places its items left to right and wraps to a new row at the right edge; it can give
// tiles one fixed size and exchange two items.

#include <QLayout>
#include <QList>
#include <QStyle>

class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;

    int HorizontalSpacing() const;
    int VerticalSpacing() const;
    void SetItemSize(const QSize& size);
    void AddFixedWidget(QWidget* widget);
    void SwapItems(int i, int j);

private:
    int DoLayout(const QRect& rect, bool measureOnly) const;
    int SmartSpacing(QStyle::PixelMetric metric) const;

    QSize m_itemSize{-1, -1};
    QList<QLayoutItem*> m_items;
    int m_hSpace;
    int m_vSpace;
};
