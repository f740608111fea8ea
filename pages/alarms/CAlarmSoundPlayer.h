#pragma once
// Plays the sound file set for an alarm type once, each in a player of its own so that the sounds
// of several alarms overlap; a player goes when its playback ends.

#include <QObject>
#include <QString>

class CAlarmSoundPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The sound file of the type from the settings; empty for a type without one.
    static QString SoundFile(int alarmType);
    // Players still playing.
    int Playing() const;

public slots:
    void Play(int alarmType);
};
