#pragma once
// The channels whose recordings the backup program makes, as tiles: channels dragged from or
// double-clicked in the device tree are added, a tile's delete button removes one, and Save writes
// the list into backup.xml.

#include <QList>
#include <QWidget>

#include <vector>

class CChannelItem;
class FlowLayout;
class QMimeData;

class CChannelWidget : public QWidget {
    Q_OBJECT
public:
    struct ChannelRecord {
        int devId;
        int channelNo;   // from 0
        int channelType; // 2 a video channel, 3 a port
    };

    explicit CChannelWidget(QWidget* parent = nullptr);

    void LoadChannels();
    void AddChannel(int devId, int channelNo);
    void Save();

    const QList<CChannelItem*>& Tiles() const { return m_tiles; }
    const std::vector<ChannelRecord>& Records() const { return m_records; }

signals:
    void sig_save();

public slots:
    void slot_Delete();
    bool bExitChannel(int ndevid, int nchannelno);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AddTile(const char* deviceName, int devId, int channelNo, int channelType);
    // The dragged tree item when the drag is a video channel of this application's device tree.
    static class QTreeWidgetItem* DraggedChannel(const QMimeData* mime, const QObject* source);

    FlowLayout* m_layout = nullptr;
    QList<CChannelItem*> m_tiles;
    std::vector<ChannelRecord> m_records;
};
