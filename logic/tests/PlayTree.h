/*
 * Builds an SDK folder on disk and hands it to a real CSdkManager, so tests go through the
 * ordinary loading path. The constructor copies the double libraries in, writes SDKInfo.xml to
 * list them, runs LoadAll and then opens the same play files again through DoubleLibrary. Through
 * that second opening a test reads what the manager's library was asked and sets what it answers.
 * Files and catalogue must be in place before LoadAll.
 */
#pragma once
// A runtime tree whose catalogue lists copies of the play double as play libraries 0, 2 and 4 (each
// copy with its own call log) and the network double for vendors 0 (decode 0), 5 (decode 2) and
// 4 (decode 4), loaded by a manager of its own.

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "DoubleLibrary.h"
#include "PlayApiDoubleControl.h"
#include "logic/CSdkManager.h"
#include "testsupport/TempQtFolder.h"

class PlayTree {
public:
    PlayTree()
    {
        tree.MakeFolder("bin/SDK/net");
        tree.MakeFolder("bin/SDK/play");
        std::filesystem::copy_file(NET_DOUBLE_LIB, SdkFile("net/libNet.so"));
        QByteArray catalogue = "<NetSDK><Total Number=\"3\">\n";
        // Only the first element names std::pair; the type of the whole list is deduced from it,
        // so the later ones can be bare braces.
        for (auto [vendor, decode] : {std::pair{0, 0}, {5, 2}, {4, 4}})
            catalogue += QByteArray("<NetSDKName path=\"net/libNet.so\" Dirpath=\"net\" Info=\"V\" fac=\"") +
                         QByteArray::number(vendor) + "\" decode=\"" + QByteArray::number(decode) + "\"/>\n";
        catalogue += "</Total></NetSDK>\n<PlaySDK><Total Number=\"3\">\n";
        for (int play : {0, 2, 4}) {
            const std::string file = "play/libPlay" + std::to_string(play) + ".so";
            // A real copy for each number is needed because the loader treats one file opened
            // twice as one library, and the three would then share globals and log.
            std::filesystem::copy_file(PLAY_DOUBLE_LIB, SdkFile(file));
            catalogue += QByteArray("<PlaySDKName path=\"") + file.c_str() + "\" Dirpath=\"play\" fac=\"" +
                         QByteArray::number(play) + "\"/>\n";
        }
        catalogue += "</Total></PlaySDK>\n";
        tree.Write("bin/SDK/SDKInfo.xml", catalogue);
        sdk = std::make_unique<CSdkManager>(tree.Path("bin"), CNetSdkWrapper::P2PServer{});
        sdk->LoadAll();
        for (int play : {0, 2, 4})
            doubles[play] = std::make_unique<DoubleLibrary>(SdkFile("play/libPlay" + std::to_string(play) + ".so"),
                                                            "PlayDouble_Log", "PlayDouble_Reset");
    }

    std::string SdkFile(const std::string& relative) const
    {
        return tree.Path(QString::fromStdString("bin/SDK/" + relative)).toStdString();
    }

    // The calls play library `play` has seen since the last Reset.
    std::vector<std::string> Calls(int play) const { return doubles.at(play)->Lines(); }
    std::string CallText(int play) const
    {
        std::string text;
        for (const std::string& line : Calls(play))
            text += line + "\n";
        return text;
    }
    void Reset()
    {
        for (auto& [play, library] : doubles)
            library->Reset();
    }
    // A number other than 0, 2 or 4 makes at() throw std::out_of_range.
    void SetResult(int play, const char* exportName, int64_t value)
    {
        doubles.at(play)->Function<PlayDoubleSetResult>("PlayDouble_SetResult")(exportName, value);
    }

    // Members are destroyed in reverse order, so the doubles and the manager go before the folder
    // that holds their files.
    TempQtFolder tree;
    std::unique_ptr<CSdkManager> sdk;
    std::map<int, std::unique_ptr<DoubleLibrary>> doubles;
};

// The address as decimal text, not hexadecimal: 0x10 gives "16" and null gives "0".
inline std::string Addr(const void* pointer)
{
    return std::to_string(reinterpret_cast<uintptr_t>(pointer));
}
