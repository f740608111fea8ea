#pragma once
// What the client's playback tests and bench share: yesterday's times, a recorder of rurivi-devsim
// that holds recordings, the recording time a playback window shows and a release on the time line.

#include <cstdint>
#include <string>

#include <QDateTime>

#include "CPlaybackSliderWidget.h"
#include "CPlayBackWidget.h"
#include "CTimerSlider.h"
#include "Tessela.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CPlaybackHandle.h"
#include "pages/liveview/tests/ClientLiveRun.h"

namespace playback_run {

// Midnight of yesterday, local time: a whole day of recordings lies behind it.
inline QDateTime Yesterday()
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0, 0));
}

// A time of day on yesterday's date.
inline uint32_t Yesterday(int hour, int minute, int second)
{
    return uint32_t(Yesterday().addSecs(hour * 3600 + minute * 60 + second).toSecsSinceEpoch());
}

// A recorder of `channels` channels that holds two days of recordings.
inline std::string RecorderWithRecordings(int channels, const char* mainSize = "320x180", int fps = 10)
{
    std::string xml = ClientLiveRun::RecorderXml(channels, mainSize, "160x96", fps);
    const std::string at = "type=\"1\"";
    xml.insert(xml.find(at) + at.size(), " recordDays=\"2\"");
    return xml;
}

// The recording's time of the picture a window shows, as its decoder tells it; 0 before the first.
inline uint32_t ShownTime(int window)
{
    CDecodeChannel* decoder = CDecodeChannelManager::GetInstance()->GetChannel(window + CPlaybackHandle::kPortBase);
    int32_t parts[6] = {};
    int returned = 0;
    if (!decoder || !decoder->QueryInfo(0, 1, parts, int(sizeof parts), &returned) || parts[0] < 1971)
        return 0;
    return uint32_t(QDateTime(QDate(parts[0], parts[1], parts[2]), QTime(parts[3], parts[4], parts[5])).toSecsSinceEpoch());
}

// The user lets go of the time line's thumb at this second of the day; false without a time line.
inline bool ReleaseTimeLineAt(CPlayBackWidget* page, int secondOfDay)
{
    auto* slider = page->Grid()->findChild<CPlaybackSliderWidget*>();
    if (!slider)
        return false;
    emit slider->Ruler()->sig_SliderReleased(secondOfDay);
    return true;
}

}  // namespace playback_run
