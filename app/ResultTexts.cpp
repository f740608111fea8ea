/*
 * Turns the result code of a logic message into a translated sentence. GetMsgResultText picks a
 * function by message id, and that function looks the code up in its own table through Translate.
 * The tables stay separate because one number means different things: -7 is a device not found
 * when opening video, but a removed device for a snapshot.
 */
#include "app/ResultTexts.h"

#include "app/CInitLanguage.h"

namespace {

struct CodeKey {
    int code;
    const char* key;
};

// Scans the whole table, so with a duplicate code the last entry would win. A code that is not
// listed keeps the default key.
template <size_t N>
QString Translate(const CodeKey (&table)[N], int code, const char* defaultKey)
{
    const char* key = defaultKey;
    for (const CodeKey& entry : table)
        if (entry.code == code)
            key = entry.key;
    return CInitLanguage::GetInstance()->GetString(key);
}

const CodeKey kOpenVideo[] = {
    {0, LANGKEY("toolFuction.Success!")},
    {-1, LANGKEY("toolFuction.Unknown error!")},
    {-3, LANGKEY("toolFuction.The device is not online!")},
    {-5, LANGKEY("toolFuction.Network time out")},
    {-7, LANGKEY("toolFuction.Can't find the device!")},
    {-11, LANGKEY("toolFuction.Error Happens When Open Channel")},
    {-12, LANGKEY("toolFuction.Connect Camera Failed!")},
    {-13, LANGKEY("toolFuction.The digi channel has not connected!")},
    {-14, LANGKEY("toolFuction.Camera Is Opened")},
};

// With a single entry, every code but -1, 0 included, reads as the unknown error.
const CodeKey kRtsp[] = {
    {-1, LANGKEY("toolFuction.Rtsp error!")},
};

const CodeKey kCapture[] = {
    {-2, LANGKEY("toolFuction.Capture error:Disk full!")},
    {-6, LANGKEY("toolFuction.Capture error:Login device failed!")},
    {-7, LANGKEY("toolFuction.Capture error:The device is removed!")},
    {-8, LANGKEY("toolFuction.Capture error:No power!")},
};

// There is no entry for 0, so a success code would also read as the unknown error; ask for this
// text only after a failure.
const CodeKey kPlaybackOpen[] = {
    {-7, LANGKEY("toolFuction.The device is removed!")},
    {-8, LANGKEY("toolFuction.No power!")},
    {-9, LANGKEY("toolFuction.Open file failed!")},
    {-10, LANGKEY("toolFuction.The channel is opened!")},
};

const char kUnknownError[] = LANGKEY("toolFuction.Unknown error!");

}  // namespace

namespace toolFuction {

QString GetMsgResultText(const Inner_Msg_t& msg)
{
    switch (msg.msgId) {
    case 3:
        return GetOpenVideoErrorText(msg);
    case 6:
        return GetRtspErrorText(msg);
    case 9:
        return GetPlaybackErrorText(msg);
    case 16:
        return GetCaptureErrorText(msg);
    case 403:
        return GetPlaybackOpenErrorText(msg);
    default:
        return QString();
    }
}

QString GetOpenVideoErrorText(const Inner_Msg_t& msg)
{
    return Translate(kOpenVideo, msg.param2, kUnknownError);
}

QString GetRtspErrorText(const Inner_Msg_t& msg)
{
    return Translate(kRtsp, msg.param2, kUnknownError);
}

// The text is the same for every code, so the message is not looked at.
QString GetPlaybackErrorText(const Inner_Msg_t& /*msg*/)
{
    return CInitLanguage::GetInstance()->GetString(LANGKEY("toolFuction.Playback or download error!"));
}

QString GetCaptureErrorText(const Inner_Msg_t& msg)
{
    // The default is the snapshot's own unknown error: a result of -3 gives that text, not the
    // general one.
    return Translate(kCapture, msg.result, LANGKEY("toolFuction.Capture error:Unknown error!"));
}

QString GetPlaybackOpenErrorText(const Inner_Msg_t& msg)
{
    return Translate(kPlaybackOpen, msg.result, kUnknownError);
}

}  // namespace toolFuction
