#pragma once
// Which entries a right click on an organisation tree item offers, and in which order. The entries
// only carry action codes; the tree carries the chosen one out.

#include <QList>
#include <QString>

#include "TREE_NODE_INFO.h"

struct DEVICE_INFO;

class COrgTreeMenu {
public:
    struct Entry {
        int code;
        const char* key;   // translation key of the entry's text
    };
    struct Inputs {
        TREE_NODE_INFO node;
        const DEVICE_INFO* device = nullptr;   // the device of node.ID, null when none
        int loginState = 0;
        int menuRights = 0;
        int danaleOrgId = 0;                   // ids of the two cloud groups, 0 when missing
        int aliCloudOrgId = 0;
    };
    struct Result {
        bool show = false;
        QList<Entry> entries;
    };

    static constexpr int kConfigureRight = 0x0040;

    static Result Build(const Inputs& in);
    // The date test of recorder channel talk: the first ten characters of the build date reach 2024-03-05.
    static bool BuildDateAllowsChannelTalk(const char* buildDate, size_t size);

private:
    static Result GroupMenu(const Inputs& in);
    static Result DeviceMenu(const Inputs& in);
    static Result ChannelMenu(const Inputs& in);
    static void AddLoggedInVendor1(const DEVICE_INFO& d, QList<Entry>& out);
    static void AddLoggedInOther(const Inputs& in, QList<Entry>& out);
    static void AddCameraOpenEntries(const DEVICE_INFO& d, QList<Entry>& out);
    static void AddRecorderOpenEntries(const DEVICE_INFO& d, QList<Entry>& out);
};
