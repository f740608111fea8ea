#pragma once
// The device configuration library: the client hands it a host widget and two callbacks, and it
// shows its settings pages for the device the client names. Every read and write of the device goes
// through the callbacks; the library keeps no connection of its own.

#include <QRect>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#if defined(RURIVI_CONFIGURE_LIBRARY)
#define CONFIGURE_API Q_DECL_EXPORT
#else
#define CONFIGURE_API Q_DECL_IMPORT
#endif

// Reads a record of the current device into the buffer: 0 read, anything else failed.
typedef int (*ConfigureGetCallback)(int command, int channel, quint64 input, void* buffer, quint64 user, int extra);
// Writes (or asks for) something of the current device; `value` is the record or the code's data,
// the low 32 bits of `argument` are the write's extra value. 0 done, anything else failed.
typedef int (*ConfigureSetCallback)(int code, int channel, quint64 value, quint64 user, quint64 argument);

CONFIGURE_API bool Configure_Language(QString langPath);
CONFIGURE_API bool Configure_Init(QWidget* host);
CONFIGURE_API bool Configure_SetCallbackFunc(ConfigureGetCallback get, ConfigureSetCallback set, quint64 user);
CONFIGURE_API bool Configure_UnInit();
CONFIGURE_API void Configure_IP(int bIp, QString address);
CONFIGURE_API bool Configure_Refresh();
CONFIGURE_API bool Configure_MoveWindow(QRect* geometry, bool show);
CONFIGURE_API void Configure_UpgradePos(int pos, int total);
