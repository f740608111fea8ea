/*
 * Lets the user edit custom layouts, one per tab button, with m_curIndex naming the one being
 * edited. Selecting a tab loads its layout from the manager into the grid editor and the spin
 * boxes. Spin box changes go to the editor, which reports them through sig_update, as it does its
 * own line edits. slot_update is thus the one place here that writes a layout back, redraws its
 * tab and saves the file. The tab order must match the manager's customLayouts, as one index
 * serves both.
 */
#include "CSegmentationDialog.h"

#include "CSplitButton.h"
#include "CSplitWidget.h"
#include "SplitLayoutManager.h"
#include "TesselaLanguage.h"
#include "XMLSplitInfo.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char* const kSelectedBackground = "#dee2e5";
const char* const kSelectedLines = "#aeaeae";
const char* const kBackground = "#5c6576";
const char* const kLines = "#eeeeee";

}  // namespace

CSegmentationDialog::CSegmentationDialog(QWidget* parent) : CTitleDialog(parent)
{
    QWidget* form = new QWidget();
    BuildForm(form);
    ContentLayout()->addWidget(form);
    SetTitle(tessela::GetString("Tessela.Custom Layout"));
    resize(585, 437);
    // A spin box starts at 0, so this range moves both to 1; nothing is connected yet, so the
    // change does not reach the raster.
    m_sbxCol->setRange(1, 8);
    m_sbxRow->setRange(1, 8);
    m_labRow->setText(tessela::GetString("Tessela.Row"));
    m_labCol->setText(tessela::GetString("Tessela.Col"));
    m_btnOk->setText(tessela::GetString("Tessela.Ok"));
    m_btnCancel->setText(tessela::GetString("Tessela.Cancel"));
    m_labSaveError->setText(tessela::GetString("Tessela.The layout file could not be saved"));
    m_labSaveError->hide();
    m_curIndex = 0;
    for (CSplitButton* tab : m_tabs)
        connect(tab, SIGNAL(sig_clicked()), this, SLOT(slot_tabclick()));
    // Runs before the editor and the spin boxes are connected, so filling them with the first
    // layout does not trigger slot_update and a write of the file.
    RefreshTabs();
    m_buttonRow->hide();
    connect(m_splitWidget, SIGNAL(sig_update()), this, SLOT(slot_update()));
    connect(m_sbxCol, SIGNAL(valueChanged(int)), this, SLOT(slot_ColChange(int)));
    connect(m_sbxRow, SIGNAL(valueChanged(int)), this, SLOT(slot_RowChange(int)));
}

CSegmentationDialog::~CSegmentationDialog() = default;

void CSegmentationDialog::BuildForm(QWidget* form)
{
    form->setObjectName("CSegmentationDialog");
    form->resize(512, 393);
    QVBoxLayout* top = new QVBoxLayout(form);
    top->setObjectName("verticalLayout_4");
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    QWidget* central = new QWidget(form);
    central->setObjectName("centralWidget");
    top->addWidget(central);
    QVBoxLayout* rows = new QVBoxLayout(central);
    rows->setObjectName("verticalLayout_3");
    rows->setSpacing(6);
    rows->setContentsMargins(9, 9, 9, 9);

    QHBoxLayout* raster = new QHBoxLayout();
    raster->setObjectName("horizontalLayout_2");
    raster->setSpacing(6);
    m_labSaveError = new QLabel(central);
    m_labSaveError->setObjectName("labSaveError");
    m_labSaveError->setStyleSheet("color:#e5534b;");
    raster->addWidget(m_labSaveError);
    // The spacer takes the spare width, which keeps the error text at the left and the raster
    // boxes at the right.
    raster->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labRow = new QLabel(central);
    m_labRow->setObjectName("labRow");
    m_sbxRow = new QSpinBox(central);
    m_sbxRow->setObjectName("sbxRow");
    m_labCol = new QLabel(central);
    m_labCol->setObjectName("labCol");
    m_sbxCol = new QSpinBox(central);
    m_sbxCol->setObjectName("sbxCol");
    for (QWidget* w : {static_cast<QWidget*>(m_labRow), static_cast<QWidget*>(m_sbxRow),
                       static_cast<QWidget*>(m_labCol), static_cast<QWidget*>(m_sbxCol)}) {
        w->setMinimumSize(0, 23);
        raster->addWidget(w);
    }
    rows->addLayout(raster);
    // The captions read on the dialog's plate in either skin.
    const bool dark = SplitLayoutManager::GetInstance()->style == 1;
    central->setStyleSheet(QString("QLabel#labRow, QLabel#labCol{color:%1;}").arg(dark ? "#d0d4da" : "#24292f"));

    QWidget* middle = new QWidget(central);
    middle->setObjectName("widget");
    QHBoxLayout* columns = new QHBoxLayout(middle);
    columns->setObjectName("horizontalLayout");
    columns->setSpacing(6);
    columns->setContentsMargins(0, 0, 0, 0);
    QWidget* left = new QWidget(middle);
    left->setObjectName("widget1");
    left->setMinimumSize(150, 0);
    // With the minimum of 150 this fixes the width of the tab column; 16777215 is Qt's largest
    // widget size, so the height stays free.
    left->setMaximumSize(150, 16777215);
    QVBoxLayout* tabs = new QVBoxLayout(left);
    tabs->setObjectName("verticalLayout");
    tabs->setSpacing(0);
    tabs->setContentsMargins(0, 0, 0, 0);
    // The position in m_tabs is the layout index, while object names count from 1: index 0 is tab1
    // and index 9 is tab10.
    for (int i = 0; i < 10; ++i) {
        CSplitButton* tab = new CSplitButton(left);
        tab->setObjectName(QString("tab%1").arg(i + 1));
        tabs->addWidget(tab);
        m_tabs.append(tab);
    }
    QWidget* right = new QWidget(middle);
    right->setObjectName("widget2");
    right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QVBoxLayout* editor = new QVBoxLayout(right);
    editor->setObjectName("verticalLayout_2");
    editor->setSpacing(0);
    editor->setContentsMargins(0, 0, 0, 0);
    m_splitWidget = new CSplitWidget(right);
    m_splitWidget->setObjectName("SplitWidget");
    m_splitWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    editor->addWidget(m_splitWidget);
    columns->addWidget(left);
    columns->addWidget(right);
    rows->addWidget(middle);

    m_buttonRow = new QWidget(central);
    m_buttonRow->setObjectName("widget_3");
    QHBoxLayout* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setObjectName("horizontalLayout_3");
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 9, 0, 0);
    buttons->addItem(new QSpacerItem(329, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnOk = new QPushButton(m_buttonRow);
    m_btnOk->setObjectName("btnOk");
    m_btnOk->setMinimumSize(75, 23);
    m_btnCancel = new QPushButton(m_buttonRow);
    m_btnCancel->setObjectName("btnCancel");
    m_btnCancel->setMinimumSize(75, 23);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    rows->addWidget(m_buttonRow);
}

// Brings all tabs in line with the manager and loads the layout of m_curIndex into the editor, so
// m_curIndex must be set first.
void CSegmentationDialog::RefreshTabs()
{
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    for (int i = 0; i < m_tabs.size(); ++i) {
        const SplitLayout& layout = manager->customLayouts[i];
        if (i == m_curIndex) {
            m_tabs[i]->SetPixmap(manager->MakeLayoutIcon(1, i, kSelectedBackground, kSelectedLines));
            m_tabs[i]->SetSelected(true);
            SplitMarkGrid grid;
            SplitLayoutManager::LayoutToMarks(layout, grid);
            // The grid goes in before the spin boxes. Once they are connected, a changed value
            // runs SetRasterCount and slot_update at once, and with the former tab's grid still
            // loaded that would store the wrong layout under the new index.
            m_splitWidget->SetMarkGrid(grid);
            m_sbxRow->setValue(layout.row);
            m_sbxCol->setValue(layout.col);
        } else {
            m_tabs[i]->SetPixmap(manager->MakeLayoutIcon(1, i, kBackground, kLines));
            m_tabs[i]->SetSelected(false);
        }
        m_tabs[i]->SetText(QString::number(layout.count));
    }
}

void CSegmentationDialog::slot_tabclick()
{
    // A call that does not come from a tab gives a null cast, which is not in the list, so index
    // is -1 and nothing changes.
    const int index = m_tabs.indexOf(qobject_cast<CSplitButton*>(sender()));
    if (index < 0)
        return;
    m_curIndex = index;
    RefreshTabs();
}

void CSegmentationDialog::slot_update()
{
    const SplitMarkGrid grid = m_splitWidget->m_grid;
    SplitLayout layout;
    SplitLayoutManager::MarksToLayout(grid, layout);
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    // Stored before the icon is made, because MakeLayoutIcon gets only a kind and an index, not
    // the layout.
    manager->customLayouts[m_curIndex] = layout;
    m_tabs[m_curIndex]->SetPixmap(manager->MakeLayoutIcon(1, m_curIndex, kSelectedBackground, kSelectedLines));
    m_tabs[m_curIndex]->SetText(QString::number(layout.count));
    const bool saved = XMLSplitInfo::SaveSplitInfo();
    if (!saved)
        qWarning() << "the layout file could not be saved:" << manager->splitInfoPath;
    // A failed save leaves the new layout in memory; the label stays until a later save succeeds.
    m_labSaveError->setVisible(!saved);
}

void CSegmentationDialog::slot_ColChange(int n)
{
    // 1 selects columns and 0 rows. SetRasterCount emits sig_update, so the change is stored
    // without further work here.
    m_splitWidget->SetRasterCount(1, n);
}

void CSegmentationDialog::slot_RowChange(int n)
{
    m_splitWidget->SetRasterCount(0, n);
}
