// The simulator's parts on their own: the device file, the record store's channel addressing and
// the wire reader's resynchronisation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "CDeviceFile.h"
#include "CDefaultRecords.h"
#include "CDeviceRecordStore.h"
#include "CRecordingCatalog.h"
#include "NetSdkModule.h"
#include "wire/CWireReader.h"

namespace {

// Checks the simulator's parts in process, with no client or network connection opened by the
// tests. Device descriptions are parsed from XML into specs, which the small builder functions
// turn into one-device fixtures for the record store and the recording catalogue. Store tests
// write and read raw byte records by command and channel, then look at fixed offsets, so a changed
// record layout shows up here. The wire reader is fed hand-built byte streams instead. Each test
// makes its own store or reader, so no state passes between tests, but within one the order of
// writes and reads matters.
TEST(DeviceFileTest, DemoFileDescribesTheDemoWorld) {
    SimulatorSpec spec;
    std::string error;
    // The environment has to set RURIVI_SOURCE to the directory that contains
    // devsim/devices/demo.xml.
    const std::string path = std::string(std::getenv("RURIVI_SOURCE")) + "/devsim/devices/demo.xml";
    ASSERT_TRUE(CDeviceFile::Load(path, &spec, &error)) << error;
    ASSERT_GE(spec.devices.size(), 4u);
    const DeviceSpec* recorder = nullptr;
    int h265 = 0, withAlarmInputs = 0;
    for (const auto& device : spec.devices) {
        // Points into spec.devices, which must not change while recorder is in use. If several
        // devices had 16 channels, the last would be the one checked.
        if (device.TotalChannels() == 16) recorder = &device;
        for (const auto& channel : device.channels) h265 += channel.codec == 2;
        // Alarm inputs count only on a device of type 2; the 16-channel recorder is type 1, so its
        // own inputs cannot satisfy the check below.
        withAlarmInputs += device.alarmInputs > 0 && device.deviceType == 2;
        EXPECT_EQ(static_cast<int>(device.channels.size()), device.TotalChannels()) << device.name;
    }
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->deviceType, 1);
    EXPECT_EQ(recorder->channels[0].name, "Entrance");
    EXPECT_EQ(recorder->channels[15].name, "CH16");   // made up from the device's defaults
    EXPECT_EQ(recorder->channels[15].mainWidth, 640);
    // Neighbouring channels need different colours, or their pictures could not be told apart by
    // colour.
    EXPECT_NE(recorder->channels[14].rgb, recorder->channels[15].rgb);
    EXPECT_GE(h265, 1);
    EXPECT_GE(withAlarmInputs, 1);
    EXPECT_TRUE(spec.p2pEnabled);
    EXPECT_TRUE(spec.cloudEnabled);
}

TEST(DeviceFileTest, BadFilesAreRefusedWithAReason) {
    const char* bad[] = {
        "<DevSim><Device name=\"x\"",                                   // not XML
        "<Other/>",                                                     // wrong root
        "<DevSim><Device address=\"127.0.0.1\"/></DevSim>",             // no name
        "<DevSim><Device name=\"x\" port=\"70000\"/></DevSim>",         // port out of range
        "<DevSim><Device name=\"x\" analog=\"40\" digital=\"40\"/></DevSim>",  // too many channels
        "<DevSim><Device name=\"x\" address=\"0.0.0.0\"/></DevSim>",              // every interface
        "<DevSim><Device name=\"x\" address=\"10.1.2.3\"/></DevSim>",             // not this machine
        "<DevSim><Device name=\"x\" password=\"0123456789abcdef0123456789abcdefX\"/></DevSim>",  // 33 bytes
    };
    // Spec and error are new for each text, so a reason left by one case cannot make the next one
    // pass.
    for (const char* text : bad) {
        SimulatorSpec spec;
        std::string error;
        EXPECT_FALSE(CDeviceFile::Parse(text, &spec, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Parses a device with only a name and four analog channels, leaving the rest to the parser's
// defaults. A failed parse that yields no device surfaces as the exception from at(0).
DeviceSpec FourChannels() {
    SimulatorSpec spec;
    std::string error;
    CDeviceFile::Parse("<DevSim><Device name=\"d\" analog=\"4\"/></DevSim>", &spec, &error);
    return spec.devices.at(0);
}

TEST(DeviceRecordStoreTest, PerChannelCommandsAreAddressedByChannel) {
    CDeviceRecordStore store(FourChannels());
    // One channel's record for command 21 is 60 bytes, so the whole table is 64 * 60 = 3840 bytes
    // and slot 5 starts at byte 300.
    std::vector<uint8_t> slot(60, 0x11);
    ASSERT_EQ(store.Write(21, 5, slot.data(), slot.size()), 1);
    std::vector<uint8_t> out;
    // Whole table: 64 slots, slot 5 as written, slot 4 untouched.
    ASSERT_EQ(store.Read(21, -1, 3840, &out), 3840);
    EXPECT_EQ(out[5 * 60], 0x11);
    EXPECT_EQ(out[4 * 60], 0);
    // Channels 32 and up through -2.
    std::vector<uint8_t> block(2 * 2952, 0x22);
    // With -2 the block is cut into consecutive records starting at channel 32: two records of
    // 2952 bytes fill channels 32 and 33.
    ASSERT_EQ(store.Write(106, -2, block.data(), block.size()), 1);
    ASSERT_EQ(store.Read(106, 33, 2952, &out), 2952);
    EXPECT_EQ(out[0], 0x22);
    // Channel 1 still reads zero, which shows that the second record was not stored at its
    // position within the block.
    ASSERT_EQ(store.Read(106, 1, 2952, &out), 2952);
    EXPECT_EQ(out[0], 0);
    // One record written with a negative channel goes to every channel.
    uint32_t value = 7;
    ASSERT_EQ(store.Write(203, -1, reinterpret_cast<uint8_t*>(&value), 4), 1);
    ASSERT_EQ(store.Read(203, 3, 4, &out), 4);
    EXPECT_EQ(out[0], 7);
    // Out of range.
    EXPECT_LT(store.Read(19, 64, 396, &out), 0);
    EXPECT_LT(store.Read(19, -3, 396, &out), 0);
    EXPECT_LT(store.Read(17, 0, CDeviceRecordStore::kMaxRecord + 1, &out), 0);
}

TEST(DeviceRecordStoreTest, DeviceWideRecordsKeepTheirLengthAndRestartRule) {
    CDeviceRecordStore store(FourChannels());
    std::vector<uint8_t> out;
    ASSERT_EQ(store.Read(17, 0, 0, &out), 408);  // size 0: the whole record
    NET_SDK_DEVICEINFO info;
    // Copied rather than cast, because the byte vector promises no alignment for the struct.
    std::memcpy(&info, out.data(), sizeof(info));
    EXPECT_EQ(info.analogChannels, 4);
    // Two layouts of one command: the shorter read is the longer record's start.
    std::vector<uint8_t> longer(1816, 0x33);
    ASSERT_EQ(store.Write(44, -1, longer.data(), longer.size()), 1);
    ASSERT_EQ(store.Read(44, -1, 472, &out), 472);
    EXPECT_EQ(out[471], 0x33);
    std::vector<uint8_t> record(2184, 1);
    // This command answers with the restart code in place of the usual 1, so callers cannot treat
    // 1 as the only normal result.
    EXPECT_EQ(store.Write(85, -1, record.data(), record.size()), NET_SDK_ERR_RESTART_NEEDED);
    // An unknown command keeps what is written.
    std::vector<uint8_t> odd = {1, 2, 3};
    ASSERT_EQ(store.Write(240, 0, odd.data(), odd.size()), 1);
    ASSERT_EQ(store.Read(240, 0, 3, &out), 3);
    EXPECT_EQ(out, odd);
}

// A recorder with an analog and two digital channels.
DeviceSpec Recorder() {
    SimulatorSpec spec;
    std::string error;
    // The channel index counts from 0 while made-up names count from 1: index 2 is "Gate", and the
    // unnamed channel at index 1 becomes "CH2".
    CDeviceFile::Parse("<DevSim><Device name=\"r\" type=\"1\" analog=\"1\" digital=\"2\" alarmIn=\"2\""
                       " main=\"640x360\"><Channel index=\"2\" name=\"Gate\"/></Device></DevSim>",
                       &spec, &error);
    return spec.devices.at(0);
}

// Gives 0 when the four bytes don't fit in the record, so a check for zero means something only
// after the record's size is confirmed.
uint32_t U32At(const std::vector<uint8_t>& record, size_t offset) {
    uint32_t value = 0;
    if (offset + 4 <= record.size()) std::memcpy(&value, record.data() + offset, 4);
    return value;
}

// A text that fills its field needs no terminator: strnlen stops at width. A field reaching past
// the record gives an empty string.
std::string TextAt(const std::vector<uint8_t>& record, size_t offset, size_t width) {
    if (offset + width > record.size()) return "";
    const char* start = reinterpret_cast<const char*>(record.data() + offset);
    return std::string(start, strnlen(start, width));
}

TEST(DefaultRecordsTest, RecordsHoldWhatSuchADeviceWouldReport) {
    CDeviceRecordStore store(Recorder());
    // Each case reads one record and hands it to a predicate over byte offsets. In the picture
    // sizes, the word at 516 is an index into 32-byte texts, so a value of 3 would select the text
    // at byte 96.
    struct Case {
        int command, channel;
        size_t size;
        std::function<bool(const std::vector<uint8_t>&)> holds;
        const char* what;
    } cases[] = {
        {9, 0, 252, [](const auto& r) { return U32At(r, 8) && U32At(r, 16) == 2 && U32At(r, 64) && U32At(r, 88) &&
                                               (U32At(r, 236) & 0x20000); }, "capabilities"},
        {135, 0, 36, [](const auto& r) { return r[3] != 0; }, "short capabilities"},
        {10, 0, 4692, [](const auto& r) { return U32At(r, 0) == 3 && U32At(r, 64) != 0; }, "full capabilities"},
        {1, -1, 921364, [](const auto& r) { return U32At(r, 421200) == 1 && TextAt(r, 421204 + 8196, 32) == "admin" &&
                                                   U32At(r, 8196) == 2; }, "user table"},
        {92, -1, 520, [](const auto& r) { return TextAt(r, U32At(r, 516) * 32, 32) == "640*360" &&
                                                 U32At(r, 512) >= 2; }, "picture sizes"},
        {106, 2, 2952, [](const auto& r) { return U32At(r, 20) == 1 && r[24] == 1 &&
                                                  TextAt(r, 24 + 129, 64).rfind("192.168.", 0) == 0 &&
                                                  TextAt(r, 24 + 660, 32) == "Gate"; }, "digital source (106)"},
        {79, 1, 2296, [](const auto& r) { return U32At(r, 20) == 1 && TextAt(r, 24 + 212, 32) == "CH2"; },
         "digital source (79)"},
        {106, 0, 2952, [](const auto& r) { return U32At(r, 20) == 0; }, "the analog channel has no source"},
        {19, 0, 396, [](const auto& r) { return U32At(r, 8) == 640 && U32At(r, 12) == 360 && U32At(r, 16) == 25; },
         "encoding"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        // The size is asserted first because some predicates index the record directly, without a
        // bounds check.
        ASSERT_EQ(store.Read(c.command, c.channel, c.size, &out), static_cast<int>(c.size)) << c.what;
        EXPECT_TRUE(c.holds(out)) << c.what;
    }
}

// Uses EXPECT because ASSERT can only be used in functions returning void; after a failed read the
// test carries on.
int64_t ClockOf(CDeviceRecordStore& store) {
    std::vector<uint8_t> out;
    int64_t when = 0;
    EXPECT_EQ(store.Read(18, 0, 192, &out), 192);
    EXPECT_TRUE(CDefaultRecords::ReadClock(out, &when));
    return when;
}

TEST(DefaultRecordsTest, DeviceClockRunsAndKeepsWhatWasSet) {
    CDeviceRecordStore store(FourChannels());
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_NEAR(ClockOf(store), now, 2);
    // now is cut to whole seconds, so sleeping 1.1 seconds guarantees that the real time has
    // passed now + 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_GE(ClockOf(store), now + 1) << "the clock stood still";
    // Set an hour ahead (command 45, 32 bytes): the clock goes on from there.
    std::vector<uint8_t> set(32, 0);
    CDefaultRecords::PutClock(&set, now + 3600);
    ASSERT_GT(store.Write(45, -1, set.data(), set.size()), 0);
    // Accepts now + 3599 to now + 3603; a store that ignored the write would be about an hour
    // short.
    EXPECT_NEAR(ClockOf(store), now + 3600 + 1, 2);
}

// Body bytes count up and wrap at 256, so a lost or shifted byte is visible: byte 999 holds 231.
std::vector<uint8_t> Message(uint16_t type, uint32_t sequence, size_t bodySize) {
    std::vector<uint8_t> body(bodySize);
    for (size_t i = 0; i < bodySize; ++i) body[i] = static_cast<uint8_t>(i);
    return wire::CWireMessage::Build(type, sequence, body);
}

TEST(WireReaderTest, FindsEveryMessageAcrossJunkAndSplits) {
    std::vector<uint8_t> stream;
    auto append = [&](const std::vector<uint8_t>& bytes) { stream.insert(stream.end(), bytes.begin(), bytes.end()); };
    append(Message(10, 1, 12));
    append({'x', 'K', 'X', 0, 9, 9});                   // junk, with a false start of the magic
    append(Message(24, 2, 100));
    // Both damaged messages carry sequence 9, so accepting either would show up in the collected
    // list.
    auto badFlags = Message(11, 9, 4);
    badFlags[6] = 1;                                      // flags must be 0
    append(badFlags);
    auto huge = Message(11, 9, 0);
    uint32_t tooLong = wire::kMaxBody + 1;
    // Overwrites the body length at byte 12 of the header. A reader that believed it would wait
    // for a body that never comes and miss sequence 3.
    std::memcpy(&huge[12], &tooLong, 4);
    append(huge);
    append(Message(61, 3, 12));
    // Fed in two parts split at many places, the three good messages come out in order.
    for (size_t split = 0; split <= stream.size(); split += 7) {
        wire::CWireReader reader("test");
        reader.Feed(stream.data(), split);
        reader.Feed(stream.data() + split, stream.size() - split);
        std::vector<uint32_t> sequences;
        wire::CWireMessage message;
        while (reader.Next(&message)) sequences.push_back(message.sequence);
        ASSERT_EQ(sequences, (std::vector<uint32_t>{1, 2, 3})) << "split " << split;
        EXPECT_GT(reader.DroppedBytes(), 0u);
    }
}

TEST(WireReaderTest, WaitsForTheRestOfAMessage) {
    auto message = Message(13, 5, 1000);
    wire::CWireReader reader("test");
    wire::CWireMessage out;
    reader.Feed(message.data(), 500);
    // An incomplete message is not an error: Next returns false and the 500 bytes stay buffered
    // for the next Feed.
    EXPECT_FALSE(reader.Next(&out));
    reader.Feed(message.data() + 500, message.size() - 500);
    ASSERT_TRUE(reader.Next(&out));
    EXPECT_EQ(out.body.size(), 1000u);
    EXPECT_EQ(out.body[999], static_cast<uint8_t>(999));
    // Bytes held while waiting must not be counted as dropped.
    EXPECT_EQ(reader.DroppedBytes(), 0u);
}

}  // namespace

// recordDays 0 is a device without recordings at any hour, including late in a half hour, when the slot
// that starts the catalogue already holds a finished file.
TEST(RecordingCatalogTest, ADeviceWithoutRecordDaysHasNoRecordings) {
    DeviceSpec none = FourChannels();
    none.recordDays = 0;
    DeviceSpec recent = FourChannels();
    recent.recordDays = 1;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The window ends a minute after now so that it takes in the current half hour, where a stray
    // first slot would appear.
    EXPECT_TRUE(CRecordingCatalog(none).Search(0, 0, now - 86400, now + 60, 100).empty());
    // The same search finds recordings with one record day, so the empty result above comes from
    // recordDays and not from the window.
    EXPECT_FALSE(CRecordingCatalog(recent).Search(0, 0, now - 86400, now + 60, 100).empty());
}
