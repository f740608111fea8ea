#pragma once
// The texts the device tables and the search results show for a device: its model, its type and,
// in the device tables, its state with whether the row counts as online.

#include <QString>

#include "app/CInitLanguage.h"

namespace devices_text {
// The current language's text of a key; the key itself when the language has none.
inline QString GetString(const char* key) { return CInitLanguage::GetInstance()->GetString(key); }
inline QString GetString(const QString& key) { return CInitLanguage::GetInstance()->GetString(key); }
}  // namespace devices_text

struct DEVICE_INFO;

class CDeviceTexts {
public:
    // The translated vendor text of the catalogue, "Device.KX" for a vendor it lacks.
    static QString VendorText(int vendorId);
    // By device type: 1 DVR, 2 and 9 IPC, 3 QDX7200, 4 NVR, 5 HVR, any other DVR.
    static QString TypeText(int devType);
    // The operation log's key for a device added (or edited) with connection method `method`.
    static const char* AddLogKey(int method, bool added);

    struct State {
        QString text;
        bool online = false;
    };
    // The state of a device row. `cloudRowBuilt`: a row of a cloud account table being built
    // (its second key column); `cloudTable`: a row of a cloud account table.
    static State RowState(const DEVICE_INFO& device, bool cloudTable, bool cloudRowBuilt);
    // The key of a state, untranslated.
    static const char* StateKey(int status, bool cloudTable, bool cloudRowBuilt, bool* online);
};
