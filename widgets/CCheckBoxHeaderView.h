#pragma once
// Horizontal header that paints a select-all check box into one section, reports clicks on it and
// lets only the listed sections sort.

#include <QHeaderView>
#include <QList>

#include <memory>

class QCheckBox;

class CCheckBoxHeaderView : public QHeaderView {
    Q_OBJECT
public:
    CCheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CCheckBoxHeaderView() override;

    void SetCheckState(int state);
    int CheckState() const { return m_nCheckState; }
    // Where the box is painted in the check section.
    QRect CheckBoxRect() const;

    QList<int> m_lstSortSections;

signals:
    void sig_HeardCheck(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    static constexpr int kLabelGap = 6;
    void PaintCheckSectionLabel(QPainter* painter, const QRect& rect, int logicalIndex) const;

    int m_nCheckState = 0;
    const int m_nCheckSection;
    std::unique_ptr<QCheckBox> m_pCheckBox;
};
