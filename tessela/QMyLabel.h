#pragma once
// The picture label of a cell: its native window receives the video; when Qt paints it, it shows the
// flush colour, a message text, a frame image or the shared background picture. Drops of tree items
// onto a cell land here.

#include <QImage>
#include <QLabel>

#include <memory>

class QTreeWidgetItem;

class QMyLabel : public QLabel {
    Q_OBJECT
public:
    explicit QMyLabel(QWidget* parent = nullptr);
    ~QMyLabel() override;

    void SetText(const QString& text);
    QString Text() const { return m_messageText; }
    void SetTourCell(bool tour) { m_tourFlag = tour ? 1 : 0; }
    bool IsTourCell() const { return m_tourFlag == 1; }
    static void SetBackground(const QString& path);
    static bool BackgroundTried();
    static bool HasBackground();
    bool HasFrameImage() const { return m_frameImage != nullptr; }

signals:
    void sig_sendClose();
    void sig_DragEvent(QTreeWidgetItem*);
    void sig_VideoResize(int, int);

public slots:
    void slot_BufferChange(ulong dwBuffer, int nWidth, int nHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The dragged tree item when the drag may be dropped on this label, else null.
    QTreeWidgetItem* QualifyingItem(const QDropEvent* event) const;
    void AcceptWhenQualifying(QDragMoveEvent* event) const;

    std::unique_ptr<QImage> m_frameImage;
    QString m_messageText;
    int m_tourFlag = 0;
};
