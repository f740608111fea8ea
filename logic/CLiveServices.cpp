/*
 * Picks, at each call, the object handed in or else the program's own instance, which is therefore
 * fetched only when it is asked for.
 */
#include "logic/CLiveServices.h"

#include "app/CGlobalContext.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CSdkManager.h"

CSdkManager* CLiveServices::Sdk() const
{
    return sdk ? sdk : CSdkManager::GetInstance();
}

CDecodeChannelManager* CLiveServices::Decoders() const
{
    return decoders ? decoders : CDecodeChannelManager::GetInstance();
}

CGlobalContext* CLiveServices::Context() const
{
    return context ? context : CGlobalContext::GetInstance();
}
