#pragma once
// Runs an export's body on the connection object; no exception leaves the library, and a missing
// object or an exception gives the export's failure value.

#include "kxsdk/CSDKKXConnect.h"

namespace kxsdk {

template <typename R, typename Body>
R OnConnection(R failure, Body&& body)
{
    try {
        CSDKKXConnect* connect = CSDKKXConnect::GetInstance();
        return connect ? body(*connect) : failure;
    } catch (...) {
        return failure;
    }
}

}  // namespace kxsdk
