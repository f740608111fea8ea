// The vendor catalogue SDKInfo.xml: sections, counts, required attributes, further files, cut texts.

#include <gtest/gtest.h>

#include <string>

#include "logic/CSdkCatalog.h"
#include "store/COrgDataStore.h"
#include "testsupport/TempQtFolder.h"

namespace {

// Builds one element from raw attribute text, so a test can leave attributes out or nest further
// elements in it.
QByteArray Net(const std::string& attributes, const std::string& children = "")
{
    return QByteArray::fromStdString("    <NetSDKName " + attributes + ">" + children + "</NetSDKName>\n");
}

// An entry with all five required attributes. The default path is a file SetUp creates, so a test
// changes only what it is about.
QByteArray NetEntry(int fac, const std::string& path = "net/lib.so", const std::string& info = "Vendor")
{
    return Net("path=\"" + path + "\" fac=\"" + std::to_string(fac) + "\" Dirpath=\"net\" Info=\"" + info +
               "\" decode=\"0\"");
}

QByteArray PlayEntry(int fac, const std::string& path = "play/lib.so")
{
    return QByteArray::fromStdString("    <PlaySDKName path=\"" + path + "\" fac=\"" + std::to_string(fac) +
                                     "\" Dirpath=\"play\"/>\n");
}

// NetSDK and PlaySDK stand side by side without a common root, the form the loader expects.
// `number` applies to the network section; the play section always says 1.
QByteArray Catalog(const QByteArray& number, const QByteArray& netEntries, const QByteArray& playEntries = PlayEntry(0))
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NetSDK>\n  <Total Number=\"" + number + "\">\n" + netEntries +
           "  </Total>\n</NetSDK>\n<PlaySDK>\n  <Total Number=\"1\">\n" + playEntries + "  </Total>\n</PlaySDK>\n";
}

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Paths in the catalogue are relative to the folder of SDKInfo.xml, so these files are
        // what entries like net/lib.so refer to.
        tree.Write("net/lib.so", "x");
        tree.Write("net/other.so", "x");
        tree.Write("play/lib.so", "x");
        tree.Write("net/data.bin", "x");
    }

    // Overwrites the same file and loads it into the same catalogue object, so a second call in a
    // test also shows that nothing is left of the first load.
    const CSdkCatalog& LoadText(const QByteArray& text)
    {
        tree.Write("SDKInfo.xml", text);
        catalog.Load(tree.Path("SDKInfo.xml"));
        return catalog;
    }

    std::vector<int> NetFacs() const
    {
        // The ids come back in ascending order and not in file order: entries written as 3 and 0
        // are read as 0, 3.
        std::vector<int> facs;
        for (const auto& [fac, entry] : catalog.NetEntries())
            facs.push_back(fac);
        return facs;
    }

    TempQtFolder tree{"SDK"};
    CSdkCatalog catalog;
};

}  // namespace

TEST_F(CatalogTest, BothSectionsGiveTheirEntriesAndTheVendorsReachTheDataStore)
{
    LoadText(Catalog("2", NetEntry(3, "net/other.so", "Third") + NetEntry(0, "net/lib.so", "Zero")));
    EXPECT_EQ(NetFacs(), (std::vector<int>{0, 3}));
    ASSERT_EQ(catalog.PlayEntries().size(), 1u);
    const SDK_NET_ENTRY& third = catalog.NetEntries().at(3);
    EXPECT_STREQ(third.path, "net/other.so");
    EXPECT_STREQ(third.Dirpath, "net");
    EXPECT_STREQ(third.Info, "Third");
    EXPECT_EQ(third.decode, 0);
    EXPECT_STREQ(catalog.PlayEntries().at(0).Dirpath, "play");
    // Loading also writes each vendor to the data store singleton, which answers 0 when it knows
    // the id.
    for (auto [fac, info] : {std::pair<int, const char*>{0, "Zero"}, {3, "Third"}}) {
        VENDOR_SDK_INFO vendor{};
        ASSERT_EQ(COrgDataStore::GetInstance()->GetVendorInfo(fac, vendor), 0);
        EXPECT_EQ(vendor.Valid, 1);
        EXPECT_EQ(vendor.VendorID, fac);
        EXPECT_STREQ(vendor.Info, info);
    }
}

TEST_F(CatalogTest, NumberCountsTheExaminedElements)
{
    // Number is read like a leading integer: "many" gives 0 and "3x" gives 3. Zero or less reads
    // nothing, and a number above the two elements present stops at the last one.
    const std::pair<QByteArray, std::vector<int>> cases[] = {
        {"0", {}}, {"-1", {}}, {"many", {}}, {"1", {1}}, {"2", {1, 2}}, {"3x", {1, 2}}, {"+5", {1, 2}},
    };
    for (const auto& [number, facs] : cases) {
        LoadText(Catalog(number, NetEntry(1) + NetEntry(2)));
        EXPECT_EQ(NetFacs(), facs) << number.constData();
    }
    // A skipped element still counts toward Number.
    LoadText(Catalog("2", Net("path=\"net/lib.so\" fac=\"4\" Dirpath=\"net\" decode=\"0\"") + NetEntry(5) +
                              NetEntry(6)));
    // The first element lacks Info and uses up one of the two places, 5 takes the other, and 6 is
    // not reached.
    EXPECT_EQ(NetFacs(), std::vector<int>{5});
}

TEST_F(CatalogTest, EveryAttributeIsRequired)
{
    // Each pass leaves out one attribute and gives the others usable values, with a real file as
    // the path, so the missing one is the only reason for a refusal.
    for (const char* missing : {"path", "fac", "Dirpath", "Info", "decode"}) {
        std::string attributes;
        for (const char* name : {"path", "fac", "Dirpath", "Info", "decode"})
            if (std::string(name) != missing)
                attributes += std::string(name) + "=\"" + (std::string(name) == "path" ? "net/lib.so" : "1") + "\" ";
        // Number is 2 so that the complete entry 8 is reached, which shows that a bad element is
        // skipped and does not end the section.
        LoadText(Catalog("2", Net(attributes) + NetEntry(8)));
        EXPECT_EQ(NetFacs(), std::vector<int>{8}) << "without " << missing;
    }
    LoadText(Catalog("1", NetEntry(0), "    <PlaySDKName path=\"play/lib.so\" fac=\"0\"/>\n"));
    // The play element had no Dirpath, which is required there too.
    EXPECT_TRUE(catalog.PlayEntries().empty());
}

TEST_F(CatalogTest, TheLaterOfTwoEntriesWithOneVendorIdHolds)
{
    LoadText(Catalog("2", NetEntry(2, "net/lib.so", "First") + NetEntry(2, "net/other.so", "Second")));
    ASSERT_EQ(NetFacs(), std::vector<int>{2});
    EXPECT_STREQ(catalog.NetEntries().at(2).Info, "Second");
    VENDOR_SDK_INFO vendor{};
    COrgDataStore::GetInstance()->GetVendorInfo(2, vendor);
    // The second entry replaces the first in the data store as well, not just in the catalogue.
    EXPECT_STREQ(vendor.Info, "Second");
}

TEST_F(CatalogTest, FurtherFilesAreCheckedOnlyWhenTheLibraryExists)
{
    const std::string attributes = "fac=\"7\" Dirpath=\"net\" Info=\"V\" decode=\"0\"";
    struct Case {
        std::string path;
        std::string children;
        bool accepted;
    };
    // One missing file, or a Filepath without a path, rejects the entry. In the last case the
    // library itself is absent, so its missing data file is not looked at and the entry stays.
    const Case cases[] = {
        {"net/lib.so", "<Filepath path=\"net/data.bin\"/>", true},
        {"net/lib.so", "<Filepath path=\"net/data.bin\"/><Filepath path=\"net/gone.bin\"/>", false},
        {"net/lib.so", "<Filepath/>", false},
        {"net/gone.so", "<Filepath path=\"net/gone.bin\"/>", true},   // fails later, when it is loaded
    };
    for (const Case& c : cases) {
        LoadText(Catalog("1", Net("path=\"" + c.path + "\" " + attributes, c.children)));
        EXPECT_EQ(NetFacs().size(), c.accepted ? 1u : 0u) << c.path << " " << c.children;
    }
}

TEST_F(CatalogTest, LongTextsAreCutTo255Bytes)
{
    // 4 + 296 = 300 characters, of which 255 remain: "net/" and 251 times 'p'. No such file
    // exists, which does not keep the entry out.
    const std::string longPath = "net/" + std::string(296, 'p');
    LoadText(Catalog("1", NetEntry(1, longPath, std::string(400, 'i'))));
    ASSERT_EQ(NetFacs(), std::vector<int>{1});
    EXPECT_EQ(std::string(catalog.NetEntries().at(1).path), longPath.substr(0, 255));
    EXPECT_EQ(std::string(catalog.NetEntries().at(1).Info), std::string(255, 'i'));
}

TEST_F(CatalogTest, BrokenDocumentsGiveAnEmptyCatalogue)
{
    const QByteArray onlyNet = "<NetSDK><Total Number=\"1\">" + NetEntry(1) + "</Total></NetSDK>";
    // In order: no play section, no network section, an unclosed document, the sections below a
    // common root, and network entries placed outside a Total element.
    const QByteArray cases[] = {
        onlyNet,
        "<PlaySDK><Total Number=\"1\">" + PlayEntry(0) + "</Total></PlaySDK>",
        "<NetSDK><Total Number=\"1\">" + NetEntry(1),   // not well-formed
        "<Root><NetSDK><Total Number=\"1\">" + NetEntry(1) + "</Total></NetSDK><PlaySDK/></Root>",
        "<NetSDK>" + NetEntry(1) + "</NetSDK><PlaySDK><Total Number=\"1\">" + PlayEntry(0) + "</Total></PlaySDK>",
    };
    for (const QByteArray& text : cases) {
        // A good catalogue is loaded first, so the empty result proves that a broken document
        // clears the old entries and does not leave them standing.
        LoadText(Catalog("1", NetEntry(9)));
        ASSERT_FALSE(catalog.NetEntries().empty());
        LoadText(text);
        EXPECT_TRUE(catalog.NetEntries().empty()) << text.constData();
    }
    // A section whose Total has no Number gives nothing; the other section is still read.
    LoadText("<NetSDK><Total>" + NetEntry(1) + "</Total></NetSDK><PlaySDK><Total Number=\"1\">" + PlayEntry(4) +
             "</Total></PlaySDK>");
    EXPECT_TRUE(catalog.NetEntries().empty());
    EXPECT_EQ(catalog.PlayEntries().count(4), 1u);
    // A file that cannot be read empties the catalogue too, here of play entry 4, but its path is
    // still remembered.
    catalog.Load(tree.Path("missing.xml"));
    EXPECT_TRUE(catalog.PlayEntries().empty());
    EXPECT_EQ(catalog.CatalogPath(), tree.Path("missing.xml"));
}
