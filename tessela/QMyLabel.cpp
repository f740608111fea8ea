/*
 * Paints a cell's label from a message text, a frame held in outside memory or one background
 * picture shared by all labels, and filters drags of tree items. Setters store the content and
 * request a repaint, and paintEvent picks what to show. Drag enter, move and drop all ask
 * QualifyingItem, so the cursor feedback and the final drop follow the same rule.
 */
#include "QMyLabel.h"

#include "CTreeItemDropRule.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>

#include "widgets/MyMimeData.h"

namespace {

std::unique_ptr<QImage>& SharedBackground()
{
    static std::unique_ptr<QImage> background;
    return background;
}

bool& BackgroundTriedFlag()
{
    static bool tried = false;
    return tried;
}

}  // namespace

QMyLabel::QMyLabel(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
}

QMyLabel::~QMyLabel() = default;

void QMyLabel::SetText(const QString& text)
{
    if (text == m_messageText)
        return;
    m_messageText = text;
    update();
}

void QMyLabel::SetBackground(const QString& path)
{
    if (QFile::exists(path)) {
        auto picture = std::make_unique<QImage>(path);
        // A missing or unreadable file leaves the earlier picture in place; the tried flag below
        // is set either way.
        if (!picture->isNull())
            SharedBackground() = std::move(picture);
    }
    BackgroundTriedFlag() = true;
}

bool QMyLabel::BackgroundTried()
{
    return BackgroundTriedFlag();
}

bool QMyLabel::HasBackground()
{
    return SharedBackground() != nullptr;
}

void QMyLabel::slot_BufferChange(ulong dwBuffer, int nWidth, int nHeight)
{
    if (dwBuffer != 0 && nWidth > 0 && nHeight > 0) {
        // Rows of 24-bit pixels are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes
        // and gets 32.
        const int stride = ((nWidth * 24 + 31) / 32) * 4;
        // QImage wraps this memory without copying it, so the buffer must stay valid until another
        // call replaces or drops the image.
        m_frameImage = std::make_unique<QImage>(reinterpret_cast<const uchar*>(dwBuffer), nWidth, nHeight, stride,
                                                QImage::Format_RGB888);
    } else {
        m_frameImage.reset();
    }
    update();
}

void QMyLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const QRect area(0, 0, width(), height());
        if (!m_messageText.isEmpty()) {
            painter.setPen(m_tourFlag == 1 ? Qt::white : Qt::red);
            QFont font = painter.font();
            // An eighth of the height, so 400 pixels give a 50 pixel font; the minimum of 1 is
            // there because Qt rejects a size of 0.
            font.setPixelSize(qMax(1, height() / 8));
            painter.setFont(font);
            painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_messageText);
        }
        // A frame is drawn over any text, while the background appears only when there is neither.
        if (m_frameImage)
            painter.drawImage(area, *m_frameImage);
        else if (m_messageText.isEmpty() && SharedBackground())
            painter.drawImage(area, *SharedBackground());
    }
    QLabel::paintEvent(event);
}

QTreeWidgetItem* QMyLabel::QualifyingItem(const QDropEvent* event) const
{
    // By class name: the client and this library each compile the drag payload, so a cast by
    // meta-object would tell the two copies apart.
    const QMimeData* data = event->mimeData();
    if (!data || !data->inherits("MyMimeData"))
        return nullptr;
    const MyMimeData* mime = static_cast<const MyMimeData*>(data);
    return CTreeItemDropRule::Qualifying(mime->text(), mime->GetDragItem(), event->source(), m_tourFlag == 1);
}

void QMyLabel::AcceptWhenQualifying(QDragMoveEvent* event) const
{
    if (QualifyingItem(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void QMyLabel::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptWhenQualifying(event);
}

void QMyLabel::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptWhenQualifying(event);
}

void QMyLabel::dropEvent(QDropEvent* event)
{
    if (QTreeWidgetItem* item = QualifyingItem(event))
        emit sig_DragEvent(item);
    // Ignored even after a match, which tells the drag source that no move took place.
    event->ignore();
}
