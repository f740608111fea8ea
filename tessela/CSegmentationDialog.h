#pragma once
// The custom layout editor: ten layout buttons, the raster size and the grid editor. Every change is
// stored in the split-layout manager and written to the layout file at once.

#include "widgets/CTitleDialog.h"

#include <QList>

class CSplitButton;
class CSplitWidget;
class QLabel;
class QPushButton;
class QSpinBox;

class CSegmentationDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CSegmentationDialog(QWidget* parent = nullptr);
    // Out of line: the title dialog under it is the library's own copy, which programs cannot see.
    ~CSegmentationDialog() override;

    int CurrentIndex() const { return m_curIndex; }
    CSplitButton* Tab(int index) const { return m_tabs.value(index); }
    CSplitWidget* Editor() const { return m_splitWidget; }
    QSpinBox* RowBox() const { return m_sbxRow; }
    QSpinBox* ColBox() const { return m_sbxCol; }
    QLabel* SaveError() const { return m_labSaveError; }

private slots:
    void slot_tabclick();
    void slot_update();
    void slot_ColChange(int);
    void slot_RowChange(int);

private:
    void BuildForm(QWidget* form);
    void RefreshTabs();

    int m_curIndex = 0;
    QList<CSplitButton*> m_tabs;
    QLabel* m_labRow = nullptr;
    QLabel* m_labCol = nullptr;
    QSpinBox* m_sbxRow = nullptr;
    QSpinBox* m_sbxCol = nullptr;
    CSplitWidget* m_splitWidget = nullptr;
    QWidget* m_buttonRow = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_labSaveError = nullptr;
};
