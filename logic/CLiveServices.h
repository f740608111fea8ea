#pragma once
// The application-wide objects the live and login modules work with. Null members mean the
// program's own (the managers' GetInstance); a test tree hands in its own.

class CDecodeChannelManager;
class CGlobalContext;
class CSdkManager;

struct CLiveServices {
    CSdkManager* sdk = nullptr;
    CDecodeChannelManager* decoders = nullptr;
    CGlobalContext* context = nullptr;

    CSdkManager* Sdk() const;
    CDecodeChannelManager* Decoders() const;
    CGlobalContext* Context() const;
};
