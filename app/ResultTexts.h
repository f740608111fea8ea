#pragma once
// Texts of the results that logic messages carry about opening video, streams, playback and
// download, and snapshots. Every text is translated; the keys have the context "toolFuction".

#include <QString>

#include "app/Inner_Msg_t.h"

namespace toolFuction {

// Messages 3, 6, 9, 16 and 403; an empty text for any other message id.
QString GetMsgResultText(const Inner_Msg_t& msg);
QString GetOpenVideoErrorText(const Inner_Msg_t& msg);     // message 3, code in param2
QString GetRtspErrorText(const Inner_Msg_t& msg);          // message 6, code in param2
QString GetPlaybackErrorText(const Inner_Msg_t& msg);      // message 9
QString GetCaptureErrorText(const Inner_Msg_t& msg);       // message 16, code in result
QString GetPlaybackOpenErrorText(const Inner_Msg_t& msg);  // reply to 403, code in result

}  // namespace toolFuction
