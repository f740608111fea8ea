#pragma once
// Changes of devices and organisations made while one of these lives are saved once, when the outermost
// goes (an import, a host hand-over, the first open-all of the live view).

#include "store/COrgDataStore.h"

class CDeviceBatch {
public:
    CDeviceBatch() { COrgDataStore::GetInstance()->BeginDeviceBatch(); }
    ~CDeviceBatch() { COrgDataStore::GetInstance()->EndDeviceBatch(); }
    CDeviceBatch(const CDeviceBatch&) = delete;
    CDeviceBatch& operator=(const CDeviceBatch&) = delete;
};
