// A search of the local network answered by 256 rurivi-devsim devices: how long the vendor library's
// search takes and how many answers it hands over, and how long the search dialog then needs to
// show them, as a share of the search. Run with QT_QPA_PLATFORM=offscreen and RURIVI_STAGE set to
// the staged tree (build/stage).

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CDeviceSearchDialog.h"
#include "MedianMs.h"
#include "logic/CConfigureMdl.h"
#include "logic/CSdkManager.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "support/CDevSimProcess.h"
#include "widgets/CPortTable.h"

namespace {

constexpr int kDevices = 256;
constexpr int kTimeoutMs = 5000;

std::string World()
{
    std::string world = "<DevSim>\n";
    for (int i = 0; i < kDevices; ++i)
        world += "  <Device name=\"d" + std::to_string(i) + "\" address=\"127.0." + std::to_string(2 + i / 250) + "." +
                 std::to_string(1 + i % 250) + "\" user=\"admin\" password=\"pw\" type=\"2\" analog=\"1\"/>\n";
    return world + "</DevSim>\n";
}

void Store(const std::vector<SEARCH_DEVICE_INFO>& results)
{
    for (const SEARCH_DEVICE_INFO& result : results)
        COrgDataStore::GetInstance()->AddSearchResult(result);
}

// The dialog's table filled from the stored results of vendor 0, as a vendor's reply does it. The
// dialog empties the stored results when it starts its first search, so they are stored after.
double ShowMs(const std::vector<SEARCH_DEVICE_INFO>& results, int* rows)
{
    std::unique_ptr<CDeviceSearchDialog> dialog;
    return MedianMs(
        [&] {
            dialog = std::make_unique<CDeviceSearchDialog>(nullptr);
            Store(results);
            dialog->slot_searchResult(0, 1, -1);
        },
        [&] {
            dialog->slot_searchResult(0, 0, 0);
            *rows = dialog->tableAuto->rowCount();
        });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (CDevSimProcess::StageDir().empty()) {
        std::fprintf(stderr, "RURIVI_STAGE must name the staged tree\n");
        return 1;
    }
    CDevSimProcess devsim;
    std::string why;
    if (!devsim.Start(World(), &why)) {
        std::fprintf(stderr, "rurivi-devsim: %s\n", why.c_str());
        return 1;
    }
    setenv("RURIVI_DEVSIM_SEARCH_PORT", std::to_string(devsim.SearchPort()).c_str(), 1);
    QTemporaryDir folder;
    const QString org = folder.path() + "/Organization";
    QDir().mkpath(org);
    StoreEnvironment::SetOrgFolder(org);
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore::GetInstance()->LoadAll();

    auto sdk = std::make_unique<CSdkManager>(QString::fromStdString(CDevSimProcess::StageDir() + "/bin"),
                                             CNetSdkWrapper::P2PServer{});
    sdk->LoadAll();
    CNetSdkWrapper* net = sdk->GetNetSdk(0);
    if (!net) {
        std::fprintf(stderr, "no vendor-0 library in the staged tree\n");
        return 1;
    }
    std::vector<SEARCH_DEVICE_INFO> found(CConfigureMdl::kSearchRoom);
    uint32_t count = 0;
    QElapsedTimer timer;
    timer.start();
    net->SearchDevice(found.data(), &count, kTimeoutMs);
    const double searchMs = timer.nsecsElapsed() / 1e6;
    found.resize(std::min<size_t>(count, found.size()));
    int rows = 0;
    const double kept = ShowMs(found, &rows);

    // The same for all 256, stored as the search would store them if its room allowed.
    std::vector<SEARCH_DEVICE_INFO> every;
    for (int i = 0; i < kDevices; ++i) {
        SEARCH_DEVICE_INFO result{};
        store::CopyTextField(result.Adress, ("127.0." + std::to_string(2 + i / 250) + "." + std::to_string(1 + i % 250)).c_str());
        result.Port = 30000 + i;
        result.DevType = 2;
        every.push_back(result);
    }
    int allRows = 0;
    const double all = ShowMs(every, &allRows);
    std::printf("search answered by %d devices: %.1f ms in the library (its wait %d ms), %u answers handed over "
                "(room %d)\n",
                kDevices, searchMs, kTimeoutMs, count, CConfigureMdl::kSearchRoom);
    std::printf("rows shown after the reply: %d in %.2f ms (%.3f%% of the search); %d results: %d rows in %.2f ms\n",
                rows, kept, 100.0 * kept / searchMs, kDevices, allRows, all);
    sdk.reset();
    COrgDataStore::ReleaseInstance();
    StoreEnvironment::SetOrgFolder(QString());
    return 0;
}
