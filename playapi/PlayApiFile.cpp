// File ports, pictures and recordings: everything that takes a path.
#include "playapi/AnsiPath.h"
#include "playapi/PlayCall.h"

namespace {
// The client's record types to the play library's.
uint32_t PlayRecordType(int32_t recordType)
{
    // The match is exact: 1 gives AVI, 2 gives MP4, and 0, 3 or -1 all fall to the raw stream
    // rather than being refused.
    switch (recordType) {
    case PLAYAPI_RECORD_AVI: return PLAY_RECORD_AVI;
    case PLAYAPI_RECORD_MP4: return PLAY_RECORD_MP4;
    default: return PLAY_RECORD_RAW;
    }
}
}  // namespace

extern "C" {

bool PlayApi_OpenFile(uint32_t port, const char* path)
{
    // This outer guard also covers the path conversion, which runs before CallOrdinal's own guard
    // begins. The converted path lives on this function's stack, so its pointer is good only until
    // the call returns.
    return playapi::NoThrow(false, [&] {
        if (!path)
            return false;
        const playapi::AnsiPath ansi(path);
        return PLAY_ORDINAL(1, false, port, ansi.c_str());
    });
}

bool PlayApi_CloseFile(uint32_t port)
{
    return PLAY_ORDINAL(2, false, port);
}

bool PlayApi_SetFileRefCallBack(uint32_t port, PLAYAPI_FileRefCallBack callback, uint64_t user)
{
    return PLAY_ORDINAL(52, false, port, callback, user);
}

bool PlayApi_SetFileEndCallBack(uint32_t port, PLAYAPI_FileEndCallBack callback, uint64_t user)
{
    return PLAY_ORDINAL(13, false, port, callback, user);
}

bool PlayApi_OpenFileEx(uint32_t port, const char* path, PLAYAPI_FileRefCallBack fileRefCallback,
                        PLAYAPI_DisplayCallBack displayCallback, uint64_t user)
{
    return playapi::NoThrow(false, [&] {
        if (!path)
            return false;
        const playapi::AnsiPath ansi(path);
        // The index callback is registered before the open, so it is already in place while the
        // file is being opened. Its result is ignored: a failed registration does not stop the
        // open.
        PLAY_ORDINAL(52, false, port, fileRefCallback, user);
        if (!PLAY_ORDINAL(1, false, port, ansi.c_str()))
            return false;   // the index callback stays set, as it does on a plain open
        if (PLAY_ORDINAL(26, false, port, displayCallback, user))
            return true;
        // The file is open but has no display callback, so it is closed again and the caller gets
        // false with nothing left to close.
        PLAY_ORDINAL(2, false, port);
        return false;
    });
}

bool PlayApi_CatchPic(uint32_t port, const char* path, uint32_t pictureType)
{
    return playapi::NoThrow(false, [&] {
        if (!path)
            return false;
        const playapi::AnsiPath ansi(path);
        // The picture type goes through untranslated, unlike the record type of
        // PlayApi_StartDataRecord.
        return PLAY_ORDINAL(82, false, port, ansi.c_str(), pictureType);
    });
}

bool PlayApi_StartDataRecord(uint32_t port, const char* path, int32_t recordType)
{
    return playapi::NoThrow(false, [&] {
        if (!path)
            return false;
        const playapi::AnsiPath ansi(path);
        // A cut path would record under another name, without its extension.
        if (ansi.cut())
            return false;
        // By now the path is whole, and the record type is mapped to the play library's own
        // constant before the call.
        return PLAY_ORDINAL(83, false, port, ansi.c_str(), PlayRecordType(recordType));
    });
}

bool PlayApi_StopDataRecord(uint32_t port)
{
    return PLAY_ORDINAL(84, false, port);
}

}  // extern "C"
