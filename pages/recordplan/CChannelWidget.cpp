/*
 * Keeps the backup channels twice, as records that Save writes and as tiles that the user sees.
 * AddTile adds to both and slot_Delete takes from both, so the two stay in step. The constructor
 * loads them from the backup manager; later drops pass through DraggedChannel to AddChannel, which
 * turns duplicates away. Changes reach the file only through Save.
 */
#include "CChannelWidget.h"

#include <QDragEnterEvent>
#include <QTreeWidgetItem>

#include <algorithm>

#include "CBackupSaveMessage.h"
#include "CChannelItem.h"
#include "CXmlBackUpManager.h"
#include "CXmlBackupChannel.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "widgets/CInformation.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/FlowLayout.h"
#include "widgets/MyMimeData.h"

CChannelWidget::CChannelWidget(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    m_layout = new FlowLayout(this, -1, -1, -1);
    m_layout->setContentsMargins(50, 30, 50, 30);
    m_layout->SetItemSize(QSize(150, 122));
    LoadChannels();
}

void CChannelWidget::AddTile(const char* deviceName, int devId, int channelNo, int channelType)
{
    auto* tile = new CChannelItem(this);
    tile->m_nDevId = devId;
    tile->m_nChannelNo = channelNo;
    // Channels count from 0 inside and from 1 on the tile: channel 0 of "Lobby" reads "Lobby:1".
    tile->SetText(QString::fromUtf8(deviceName) + ':' + QString::number(channelNo + 1));
    m_tiles.append(tile);
    m_layout->AddFixedWidget(tile);
    connect(tile, &CChannelItem::sig_delete, this, &CChannelWidget::slot_Delete);
    m_records.push_back({devId, channelNo, channelType});
}

void CChannelWidget::LoadChannels()
{
    m_records.clear();
    COrgDataStore* store = COrgDataStore::GetInstance();
    CXmlBackUpManager* backup = store->GetBackupManager();
    for (CXmlBackupChannel* entry = backup->FirstChannel(); entry; entry = backup->NextChannel()) {
        DEVICE_INFO* device = store->GetDeviceInfo(entry->m_deviceId);
        // A channel whose device the store no longer knows gets no record either, so the next Save
        // drops it from the file.
        if (!device)
            continue;
        AddTile(device->DevName, entry->m_deviceId, entry->m_channelNo, entry->m_channelType);
        // Released only after AddTile has copied the name out of it.
        device->Release();
    }
}

// The channel type is not compared: a port and a video channel with the same device and number
// count as the same entry.
bool CChannelWidget::bExitChannel(int ndevid, int nchannelno)
{
    return std::any_of(m_records.begin(), m_records.end(), [&](const ChannelRecord& r) {
        return r.devId == ndevid && r.channelNo == nchannelno;
    });
}

void CChannelWidget::AddChannel(int devId, int channelNo)
{
    if (bExitChannel(devId, channelNo)) {
        CInformation box;
        box.setModal(true);
        box.SetText(CInitLanguage::GetInstance()->GetString(LANGKEY("RecordPlan.This Channel has added!")));
        box.exec();
        return;
    }
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(devId);
    if (!device)
        return;
    // Type 2 is a video channel, the one kind DraggedChannel lets through.
    AddTile(device->DevName, devId, channelNo, 2);
    device->Release();
}

void CChannelWidget::Save()
{
    CXmlBackUpManager* backup = COrgDataStore::GetInstance()->GetBackupManager();
    // The list is rebuilt from the records, which is how deleted channels leave it.
    backup->ClearChannels();
    for (const ChannelRecord& r : m_records) {
        if (r.channelType != 2 && r.channelType != 3)
            continue;
        // The stored name keeps the count from 0: the tile ending in ":1" is saved as "Channel0".
        const QByteArray name = (r.channelType == 2 ? "Channel" : "Port") + QByteArray::number(r.channelNo);
        backup->AddChannel(r.devId, r.channelNo, name.constData(), r.channelType);
    }
    if (CBackupSaveMessage::Saved(backup->SaveFile(), backup->Path()))
        emit sig_save();
}

void CChannelWidget::slot_Delete()
{
    // The tile is known only as the signal's sender; a direct call finds none and does nothing.
    auto* tile = qobject_cast<CChannelItem*>(sender());
    if (!tile)
        return;
    const auto record = std::find_if(m_records.begin(), m_records.end(), [tile](const ChannelRecord& r) {
        return r.devId == tile->m_nDevId && r.channelNo == tile->m_nChannelNo;
    });
    if (record != m_records.end())
        m_records.erase(record);
    m_tiles.removeOne(tile);
    m_layout->removeWidget(tile);
    tile->hide();
    // The slot runs inside a signal of this very tile, so deleting it at once would destroy an
    // object still in use. Hiding it makes it vanish meanwhile.
    tile->deleteLater();
}

QTreeWidgetItem* CChannelWidget::DraggedChannel(const QMimeData* mime, const QObject* source)
{
    // A drag from another application has no source object and no MyMimeData, so it stops here
    // before the item pointer is touched.
    const auto* data = qobject_cast<const MyMimeData*>(mime);
    if (!data || !source || mime->text() != QLatin1String("2") || !data->GetDragItem())
        return nullptr;
    auto* item = static_cast<QTreeWidgetItem*>(data->GetDragItem());
    return item->data(0, CLoginDeviceTree::kKindRole).toInt() == CLoginDeviceTree::kVideoChannel ? item : nullptr;
}

void CChannelWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // An enter event left unaccepted means Qt sends no move or drop events for this drag.
    if (DraggedChannel(event->mimeData(), event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void CChannelWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (DraggedChannel(event->mimeData(), event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void CChannelWidget::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* item = DraggedChannel(event->mimeData(), event->source());
    if (!item)
        return;
    // accept() keeps the action set here, whereas acceptProposedAction() would put the proposed
    // one back.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    AddChannel(item->data(0, CLoginDeviceTree::kDeviceRole).toInt(), item->data(0, CLoginDeviceTree::kIdRole).toInt());
}
