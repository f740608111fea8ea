/*
 * Shows one tour task as a tile with a layout picture and a name that can be edited in place, and
 * lets tiles be dragged onto each other. The tile changes nothing in the task but its name;
 * editing, deleting, saving and swapping are passed on as signals for the owner to carry out. A
 * drag begins in mouseMoveEvent, is recognised by its source type and marker text, and ends in
 * sig_swap on the tile that receives it.
 */
#include "CTaskItem.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "CTourPlanLock.h"
#include "TourTexts.h"
#include "XMLTask.h"
#include "widgets/CDoubleButton.h"
#include "widgets/CDoubleLabel.h"
#include "widgets/COrgTreeItems.h"
#include "widgets/CWidgetSkin.h"

// Marks a drag as coming from a tile. StartDrag writes it and IsTileDrag compares against it, so
// both must use this constant.
const char* const CTaskItem::kDragText = "?";

CTaskItem::CTaskItem(QWidget* parent) : QWidget(parent)
{
    BuildForm();
    m_nameEdit->hide();
    setAcceptDrops(true);
    // Pictures are keyed by window count. A count outside this list finds no entry, and UpdateView
    // then gets an empty path.
    for (int count : {1, 4, 6, 8, 9, 16, 25, 36, 64})
        m_pictures[count] = CWidgetSkin::Picture(QString("/TourTask/%1.png").arg(count));
    connect(m_nameLabel, &CDoubleLabel::sig_openedit, this, &CTaskItem::slot_OpenEdit);
    connect(m_nameEdit, &QLineEdit::editingFinished, this, &CTaskItem::slot_CloseEdit);
    // A double click on the picture and the edit button raise the same signal, so the owner
    // handles both alike.
    connect(m_picture, &CDoubleButton::doubleclick, this, &CTaskItem::sig_btnEditclick);
    connect(m_edit, &QPushButton::clicked, this, &CTaskItem::sig_btnEditclick);
    connect(m_delete, &QPushButton::clicked, this, &CTaskItem::sig_btnDeleteclick);
}

void CTaskItem::BuildForm()
{
    setObjectName(QStringLiteral("CTaskItem"));
    setWindowTitle(QStringLiteral("CTaskItem"));
    resize(192, 121);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setSpacing(3);
    frameLayout->setContentsMargins(3, 3, 3, 3);
    m_picture = new CDoubleButton(frame);
    m_picture->setObjectName(QStringLiteral("btnPicture"));
    m_picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frameLayout->addWidget(m_picture);

    auto* nameRow = new QWidget(frame);
    nameRow->setObjectName(QStringLiteral("nameRow"));
    auto* rowLayout = new QHBoxLayout(nameRow);
    rowLayout->setSpacing(6);
    rowLayout->setContentsMargins(0, 3, 0, 3);
    m_nameLabel = new CDoubleLabel(nameRow);
    m_nameLabel->setObjectName(QStringLiteral("labName"));
    m_nameLabel->setText(QStringLiteral("TextLabel"));
    // Label and edit share the row, and one of them is hidden at a time; slot_CloseEdit relies on
    // that to tell whether an edit is open.
    m_nameEdit = new QLineEdit(nameRow);
    m_nameEdit->setObjectName(QStringLiteral("lineName"));
    m_edit = new QPushButton(nameRow);
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_edit->setFixedSize(21, 17);
    m_delete = new QPushButton(nameRow);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_delete->setFixedSize(18, 18);
    rowLayout->addWidget(m_nameLabel);
    rowLayout->addWidget(m_nameEdit);
    rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rowLayout->addWidget(m_edit);
    rowLayout->addWidget(m_delete);
    frameLayout->addWidget(nameRow);
}

void CTaskItem::SetTask(XMLTask* task)
{
    // The pointer is kept, not a copy, so the task has to outlive its use here. After a change
    // made elsewhere, UpdateView must be called to refresh the tile.
    m_task = task;
    UpdateView();
}

void CTaskItem::UpdateView()
{
    if (!m_task)
        return;
    m_nameLabel->setText(COrgTreeItems::FixedText(m_task->name, sizeof m_task->name));
    m_picture->setStyleSheet("border-image: url(" + m_pictures.value(m_task->windows) + ")");
}

void CTaskItem::slot_OpenEdit()
{
    m_nameEdit->setText(m_nameLabel->text());
    m_nameLabel->hide();
    m_nameEdit->show();
    // Focus is set once the edit is visible, so typing goes straight into it and leaving it later
    // ends the edit.
    m_nameEdit->setFocus();
}

void CTaskItem::slot_CloseEdit()
{
    // Return and the focus leaving the edit both finish it; only the first one renames.
    if (m_nameEdit->isHidden())
        return;
    if (m_task) {
        // The guard covers just the renaming and is released at the end of this block, before
        // sig_save is emitted.
        CTourPlanLock guard;
        m_task->SetName(m_nameEdit->text().toUtf8().constData());
    }
    // The label shows what the field kept: a long name is cut at a character boundary.
    m_nameLabel->setText(m_task ? COrgTreeItems::FixedText(m_task->name, sizeof m_task->name) : m_nameEdit->text());
    m_nameLabel->show();
    m_nameEdit->hide();
    emit sig_save();
}

void CTaskItem::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // The point is recorded only when left is the sole button down; mouseMoveEvent measures the
    // drag distance from it.
    if (event->buttons() == Qt::LeftButton)
        m_pressPoint = event->pos();
}

void CTaskItem::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->pos() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
        StartDrag();
    QWidget::mouseMoveEvent(event);
}

void CTaskItem::StartDrag()
{
    auto* mime = new QMimeData;
    mime->setText(QString::fromLatin1(kDragText));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    // Blocks until the drop or cancellation. The drag owns the mime data, and Qt disposes of the
    // drag object itself.
    drag->exec(Qt::MoveAction);
}

// A drag from another application has no source object, so the cast gives null and it is refused.
// With `other` set, the tile also refuses itself, which keeps a drop on its own place from asking
// for a swap.
bool CTaskItem::IsTileDrag(const QDropEvent* event, bool other) const
{
    const auto* source = qobject_cast<const CTaskItem*>(event->source());
    if (!source || (other && source == this))
        return false;
    return event->mimeData() && event->mimeData()->text() == QLatin1String(kDragText);
}

// Serves both enter and move, since QDragEnterEvent derives from QDragMoveEvent. The dragged tile
// itself is accepted here and turned away only in dropEvent.
void CTaskItem::AcceptTileDrag(QDragMoveEvent* event) const
{
    if (!IsTileDrag(event, false)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CTaskItem::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptTileDrag(event);
}

void CTaskItem::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptTileDrag(event);
}

void CTaskItem::dropEvent(QDropEvent* event)
{
    if (!IsTileDrag(event, true))
        return;
    // Both tiles travel as addresses in 64-bit integers, the dragged one first and the receiving
    // one second; the receiver of the signal has to turn them back into pointers.
    emit sig_swap(reinterpret_cast<qlonglong>(event->source()), reinterpret_cast<qlonglong>(this));
}
