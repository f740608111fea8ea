/*
 * Offers the layouts as a pop-up that reports a choice as a pair: 0 for normal or 1 for custom,
 * and an index from 0 to 9. The same pair selects the icon made by the manager. Normal icons are
 * made once, while custom ones are made again on every show, since the editor can change them in
 * between. The panel hides itself after a choice, before the editor opens and when it loses focus.
 */
#include "CSplitCustomDialog.h"

#include "CSegmentationDialog.h"
#include "SplitLayoutManager.h"
#include "TesselaLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kIconBackground = "#5c6576";
const char* const kIconLines = "#eeeeee";
const QSize kIconSize(30, 30);

}  // namespace

CSplitCustomDialog::CSplitCustomDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName("CSplitCustomDialog");
    setWindowTitle("CSplitCustomDialog");
    resize(238, 274);
    setFocusPolicy(Qt::StrongFocus);
    QVBoxLayout* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* menu = new QWidget(this);
    menu->setObjectName("MenuWidget");
    outer->addWidget(menu);
    QVBoxLayout* column = new QVBoxLayout(menu);
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);

    // Fills five slots from first on, with names counted from 1: first = 5 with the prefix btnN
    // fills buttons[5] to buttons[9] and names them btnN6 to btnN10. Each array therefore takes
    // two calls.
    auto addRow = [menu, column](QToolButton** buttons, const char* prefix, int first) {
        QHBoxLayout* row = new QHBoxLayout();
        row->setSpacing(6);
        for (int k = first; k < first + 5; ++k) {
            QToolButton* button = new QToolButton(menu);
            button->setObjectName(QString("%1%2").arg(prefix).arg(k + 1));
            button->setMinimumSize(kIconSize);
            button->setIconSize(kIconSize);
            row->addWidget(button);
            buttons[k] = button;
        }
        column->addLayout(row);
    };
    m_labNormal = new QLabel(menu);
    m_labNormal->setObjectName("labNormal");
    m_labNormal->setMinimumHeight(23);
    column->addWidget(m_labNormal);
    addRow(m_normal, "btnN", 0);
    addRow(m_normal, "btnN", 5);
    m_labCustom = new QLabel(menu);
    m_labCustom->setObjectName("labCustom");
    m_labCustom->setMinimumHeight(23);
    column->addWidget(m_labCustom);
    addRow(m_custom, "btnC", 0);
    addRow(m_custom, "btnC", 5);
    QWidget* bottom = new QWidget(menu);
    bottom->setObjectName("widget");
    QHBoxLayout* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setSpacing(0);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addItem(new QSpacerItem(313, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnEditSplit = new QToolButton(bottom);
    m_btnEditSplit->setObjectName("btnEditSplit");
    m_btnEditSplit->setFixedSize(21, 17);
    bottomRow->addWidget(m_btnEditSplit);
    column->addWidget(bottom);

    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    setStyleSheet(manager->ReadStyleSheet("/liveviewsheet.qss"));
    m_labNormal->setText(tessela::GetString("Tessela.Normal Split"));
    m_labCustom->setText(tessela::GetString("Tessela.Custom Split"));
    // This is shared state: CSplitButton::SetPixmap reads it as well, so the value also sets the
    // icon size in the layout editor.
    manager->iconSize = kIconSize;
    for (int k = 0; k < 10; ++k) {
        m_normal[k]->setIconSize(kIconSize);
        m_custom[k]->setIconSize(kIconSize);
        m_normal[k]->setIcon(QIcon(manager->MakeLayoutIcon(0, k, kIconBackground, kIconLines)));
    }
    m_btnEditSplit->setToolTip(tessela::GetString("Tessela.Edit split"));
    slot_setbtnCIcon();
    setMouseTracking(true);
    connect(m_btnEditSplit, SIGNAL(clicked()), this, SLOT(btnEditclicked()));
    for (int k = 0; k < 10; ++k) {
        connect(m_normal[k], SIGNAL(clicked()), this, SLOT(slot_btnWndSwidch()));
        connect(m_custom[k], SIGNAL(clicked()), this, SLOT(slot_btnWndSwidch()));
    }
}

CSplitCustomDialog::~CSplitCustomDialog() = default;

void CSplitCustomDialog::slot_btnWndSwidch()
{
    // A sender that is none of the twenty buttons, or a direct call without one, leaves the pair
    // at 0, 0.
    int kind = 0, index = 0;
    for (int k = 0; k < 10; ++k) {
        if (sender() && sender() == m_normal[k]) {
            kind = 0;
            index = k;
        } else if (sender() && sender() == m_custom[k]) {
            kind = 1;
            index = k;
        }
    }
    emit sig_btnWndSwidch(kind, index);
    hide();
}

void CSplitCustomDialog::slot_setbtnCIcon()
{
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    manager->iconSize = kIconSize;
    for (int k = 0; k < 10; ++k)
        m_custom[k]->setIcon(QIcon(manager->MakeLayoutIcon(1, k, kIconBackground, kIconLines)));
}

void CSplitCustomDialog::btnEditclicked()
{
    // Hidden first because a pop-up holds the mouse and keyboard, which the modal editor needs.
    // exec() returns when the editor is closed, so the editor can live on the stack.
    hide();
    CSegmentationDialog editor(nullptr);
    editor.exec();
}

void CSplitCustomDialog::mousePressEvent(QMouseEvent* event)
{
    // Set before the base handler, which closes the pop-up on a press outside it. Without it the
    // press could be replayed to the widget below, and a button that opens the panel would open it
    // again.
    setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}

void CSplitCustomDialog::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    hide();
}

void CSplitCustomDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus must be taken here, or no focusOutEvent would follow to hide the panel.
    setFocus();
    slot_setbtnCIcon();
}
