/*
 * Looks up the file set for an alarm type and, when there is one, plays it through a new
 * QMediaPlayer that is a child of this object. The child deletes itself on a stop or an error, so
 * counting the children counts the running players.
 */
#include "CAlarmSoundPlayer.h"

#include <QMediaPlayer>
#include <QUrl>

#include "app/CGlobalContext.h"

QString CAlarmSoundPlayer::SoundFile(int alarmType)
{
    if (alarmType < 0 || alarmType > 18 || alarmType == 9)
        return QString();
    return CGlobalContext::GetInstance()->AlarmSounds[alarmType];
}

int CAlarmSoundPlayer::Playing() const
{
    return findChildren<QMediaPlayer*>().size();
}

void CAlarmSoundPlayer::Play(int alarmType)
{
    const QString file = SoundFile(alarmType);
    if (file.isEmpty())
        return;
    auto* player = new QMediaPlayer(this);
    connect(player, &QMediaPlayer::stateChanged, player, [player](QMediaPlayer::State state) {
        if (state == QMediaPlayer::StoppedState)
            player->deleteLater();
    });
    // Calling deleteLater a second time does no harm if a stop is reported as well.
    connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), player, &QObject::deleteLater);
    player->setMedia(QUrl::fromLocalFile(file));
    player->setVolume(100);
    player->play();
}
