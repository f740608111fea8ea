#pragma once
// A saved view of the live view and its windows (viewinfo.xml).

#include <QList>
#include <QString>

struct SAVED_VIEW_WND {
    QString WndNo;
    QString RealPlayType;
    QString DevID;
    QString ChannelNo;
    QString PlayStatus;
    QString ShowType;
    QString NerverFocus;
};

struct SAVED_VIEW {
    QString id;
    QString Groudid;
    QString ScreenNumber;
    QString Name;
    QList<SAVED_VIEW_WND> WndList;
};
