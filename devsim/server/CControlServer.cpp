/*
 * Runs a text command protocol on a loopback socket. A session collects received bytes, cuts them
 * into lines and passes each to Execute, which splits it into words and reads or changes the
 * simulator, leaving the longer commands to List, Alarm and Fault. The answer lines go back in the
 * order of the commands. Each answer ends with its OK or ERR line, so a client knows where it
 * stops.
 */
#include "CControlServer.h"

#include <memory>
#include <sstream>

#include "CAccountService.h"
#include "CDeviceFile.h"
#include "CSimDevice.h"
#include "CSimulator.h"
#include "platform/Platform.h"
#include "wire/CTcpSocket.h"

namespace {
// Any run of white space separates words, so a blank line gives an empty vector, which Execute
// answers with an error.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Accepts a text only when all of it is a decimal number: for "12x" stoi stops after two
// characters and the result is false, though value has then been set to 12. Text without digits or
// out of range makes stoi throw, which also gives false.
bool ToInt(const std::string& text, int* value) {
    try {
        size_t used = 0;
        *value = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

std::vector<std::string> Error(const std::string& reason) { return {"ERR " + reason}; }

// One client of the control socket: commands line by line until it hangs up.
class CControlSession : public CTcpAcceptor::Session {
public:
    CControlSession(int fd, CControlServer& server) : socket_(fd), server_(server) {}

    void Run() override {
        std::string pending;
        uint8_t buffer[4096];
        for (;;) {
            long got = socket_.Receive(buffer, sizeof(buffer), -1);
            if (got <= 0) return;
            pending.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
            if (!AnswerCompleteLines(&pending)) return;
            // The whole lines are already gone from pending, so the limit applies to an unfinished
            // line. Without it, a client that never sends a line break would make the buffer grow
            // without end.
            if (pending.size() > CControlServer::kMaxLine) {
                platform::OutputDebugString("rurivi-devsim: control line too long, connection closed");
                return;
            }
        }
    }
    void Shutdown() override { socket_.Shutdown(); }

private:
    static constexpr int kSendTimeoutMs = 10000;
    // Executes and answers every whole line in `pending` and removes it; false when the answer
    // cannot be sent.
    bool AnswerCompleteLines(std::string* pending) {
        size_t end;
        // One receive can bring several commands or only part of one; what follows the last line
        // break stays in pending for the next receive.
        while ((end = pending->find('\n')) != std::string::npos) {
            std::string line = pending->substr(0, end);
            pending->erase(0, end + 1);
            // Lets clients end their lines with CR LF. It matters for add-device, which uses the
            // raw line and not the split words.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string answer;
            for (const auto& part : server_.Execute(line)) answer += part + "\n";
            if (socket_.SendAll(reinterpret_cast<const uint8_t*>(answer.data()), answer.size(), kSendTimeoutMs) !=
                wire::CTcpSocket::kSent)
                return false;
        }
        return true;
    }

    wire::CTcpSocket socket_;
    CControlServer& server_;
};
}  // namespace

CControlServer::CControlServer(CSimulator& simulator)
    : simulator_(simulator),
      acceptor_([this](int fd) { return std::make_unique<CControlSession>(fd, *this); }) {}

// Stops the acceptor first, because the sessions it creates hold a reference to this server.
CControlServer::~CControlServer() { Stop(); }

bool CControlServer::Start(uint16_t port, uint16_t* boundPort) {
    if (!acceptor_.Start("127.0.0.1", port)) return false;
    *boundPort = acceptor_.Port();
    return true;
}

void CControlServer::Stop() { acceptor_.Stop(); }

// Where a command tests its word count in the condition, a wrong count falls through to "unknown
// command" at the end. Commands without such a test, like alarm and fault, check their arguments
// themselves.
std::vector<std::string> CControlServer::Execute(const std::string& line) {
    std::vector<std::string> words = Words(line);
    if (words.empty()) return Error("empty command");
    const std::string& command = words[0];
    if (command == "list") return List();
    if (command == "add-device") {
        // The XML is taken from the raw line from the first '<' on, because splitting into words
        // would lose the spacing inside attribute values.
        size_t xml = line.find('<');
        DeviceSpec spec;
        std::string error;
        // A line without '<' never reaches the parser and leaves error empty, so the answer then
        // shows the expected form.
        if (xml == std::string::npos || !CDeviceFile::ParseDevice(line.substr(xml), &spec, &error))
            return Error(error.empty() ? "expected <Device .../>" : error);
        if (!simulator_.AddDevice(spec, &error)) return Error(error);
        return {"OK " + std::to_string(simulator_.Find(spec.name)->Port())};
    }
    if (command == "remove-device" && words.size() == 2)
        return simulator_.RemoveDevice(words[1]) ? std::vector<std::string>{"OK"} : Error("no such device");
    if (command == "alarm") return Alarm(words);
    if (command == "fault") return Fault(words);
    if (command == "ptz" && words.size() == 3) {
        auto device = simulator_.Find(words[1]);
        int channel = 0;
        // The order matters: the device is checked before it is used, and the channel is parsed
        // before Ptz is asked for it. Past this line both pointers are known to be set.
        if (!device || !ToInt(words[2], &channel) || !device->Ptz(channel)) return Error("no such device or channel");
        return {"OK " + device->Ptz(channel)->Describe()};
    }
    if (command == "stats" && words.size() == 2) {
        auto device = simulator_.Find(words[1]);
        if (!device) return Error("no such device");
        // Each figure comes from a call of its own, so under traffic they need not describe the
        // same moment.
        return {"OK connections=" + std::to_string(device->ConnectionCount()) +
                " dropped=" + std::to_string(device->DroppedFrames()) +
                " streams=" + std::to_string(device->LiveStreams()) +
                " opened=" + std::to_string(device->LiveStreamsOpened()) +
                " opening-most=" + std::to_string(device->MostOpensWaiting()) +
                " open-spread-ms=" + std::to_string(device->OpenSpreadMs())};
    }
    if (command == "record" && words.size() == 5) {
        // A configuration record as the device holds it now, in hexadecimal.
        auto device = simulator_.Find(words[1]);
        // A negative size has to be refused here, since the cast to size_t below would turn -1
        // into a huge number.
        int deviceCommand = 0, channel = 0, size = 0;
        if (!device || !ToInt(words[2], &deviceCommand) || !ToInt(words[3], &channel) || !ToInt(words[4], &size) ||
            size < 0)
            return Error("expected record <name> <command> <channel> <size>");
        std::vector<uint8_t> record;
        int status = device->Records().Read(deviceCommand, channel, static_cast<size_t>(size), &record);
        if (status <= 0) return Error("no such record");
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(record.size() * 2);
        // Each byte becomes two digits, high half first: 175 is 10 * 16 + 15 and gives "af".
        for (uint8_t b : record) {
            hex.push_back(digits[b >> 4]);
            hex.push_back(digits[b & 15]);
        }
        return {"OK " + hex};
    }
    if (command == "firmware" && words.size() == 2) {
        auto device = simulator_.Find(words[1]);
        if (!device) return Error("no such device");
        return {"OK upgrades=" + std::to_string(device->Upgrades()) +
                " bytes=" + std::to_string(device->LastFirmwareBytes())};
    }
    if (command == "p2p-ports" && words.size() == 1) return {"OK " + std::to_string(simulator_.OpenP2PPorts())};
    if (command == "code" && words.size() == 2) {
        // The verification code the account service sent the account (its text message).
        std::string code = simulator_.Accounts() ? simulator_.Accounts()->IssuedCode(words[1]) : "";
        // A simulator without an account service and an account without a pending code get the
        // same error. Asking does not use up the code.
        return code.empty() ? Error("no code for that account") : std::vector<std::string>{"OK " + code};
    }
    if (command == "quit") {
        // The session sends the OK only after this call has returned, so RequestQuit must not wait
        // for control sessions to end.
        simulator_.RequestQuit();
        return {"OK"};
    }
    return Error("unknown command");
}

std::vector<std::string> CControlServer::List() {
    std::vector<std::string> lines;
    for (auto& device : simulator_.Devices()) {
        const DeviceSpec& spec = device->Spec();
        lines.push_back("device " + spec.name + " " + spec.address + " " + std::to_string(device->Port()) +
                        " channels=" + std::to_string(spec.TotalChannels()) + " type=" +
                        std::to_string(spec.deviceType) + " connections=" + std::to_string(device->ConnectionCount()));
    }
    // This line comes last and closes the list, so a client reads device lines until it sees it;
    // with no devices it is the whole answer.
    lines.push_back("OK search=" + std::to_string(simulator_.SearchPort()) +
                    " account=" + std::to_string(simulator_.AccountPort()) +
                    " p2p=" + std::to_string(simulator_.P2PPort()) + " state=" + std::to_string(simulator_.StatePort()) +
                    " cloud=" + std::to_string(simulator_.CloudPort()));
    return lines;
}

// The numbers are parsed before the device is looked up, so a bad number gives the usage text even
// for an unknown device. A missing state counts as 0. The casts wrap negative input: a code of -1
// is passed on as 4294967295.
std::vector<std::string> CControlServer::Alarm(const std::vector<std::string>& words) {
    // alarm <device> <channel> <code> [state]
    int channel = 0, code = 0, state = 0;
    if (words.size() < 4 || words.size() > 5 || !ToInt(words[2], &channel) || !ToInt(words[3], &code) ||
        (words.size() == 5 && !ToInt(words[4], &state)))
        return Error("usage: alarm <device> <channel> <code> [state]");
    auto device = simulator_.Find(words[1]);
    if (!device) return Error("no such device");
    int reached = device->RaiseAlarm(channel, static_cast<uint32_t>(code), static_cast<uint32_t>(state));
    return {"OK " + std::to_string(reached)};
}

// Each branch tests the kind together with its value, so a known kind with a bad value also ends
// in "unknown fault" and changes nothing.
std::vector<std::string> CControlServer::Fault(const std::vector<std::string>& words) {
    // fault <device> drop | silent on|off | streams off|on | hold on|off | delay <ms> | refuse-login <code>|off
    //   | malformed <n> | answer-size <bytes>|off | cut-download <bytes> [hold]|off | open-gate <n>|off | clear
    if (words.size() < 3) return Error("usage: fault <device> <kind> [value]");
    auto device = simulator_.Find(words[1]);
    if (!device) return Error("no such device");
    // A reference to the device's own settings, so each assignment below changes the device
    // directly.
    DeviceFaults& faults = device->Faults();
    const std::string& kind = words[2];
    const std::string value = words.size() > 3 ? words[3] : "";
    int number = 0;
    if (kind == "drop") {
        // Acts once and leaves no setting behind, so clear has nothing to undo for it.
        device->DropConnections();
    } else if (kind == "silent" && (value == "on" || value == "off")) {
        faults.silent = value == "on";
    } else if (kind == "streams" && (value == "on" || value == "off")) {
        // The flag is the reverse of the word: "streams on" stores false.
        faults.streamsOff = value == "off";
    } else if (kind == "hold" && (value == "on" || value == "off")) {
        faults.holdStreams = value == "on";
    } else if (kind == "delay" && ToInt(value, &number) && number >= 0 && number <= 600000) {
        faults.delayMs = number;
    } else if (kind == "refuse-login" && (value == "off" || ToInt(value, &number))) {
        // "off" is stored as 0, so "refuse-login 0" has the same effect.
        faults.refuseLoginCode = value == "off" ? 0 : number;
    } else if (kind == "malformed" && ToInt(value, &number) && number >= 0) {
        faults.malformedFrames = number;
    } else if (kind == "answer-size" && (value == "off" || (ToInt(value, &number) && number > 0))) {
        // 0 stands for off here, which is why the number given must be greater than 0.
        faults.configAnswerBytes = value == "off" ? 0 : number;
    } else if (kind == "cut-download" && value == "off" && words.size() == 4) {
        // Off is -1 here and not 0, because a cut at 0 bytes is a valid request.
        faults.downloadCutBytes = -1;
    } else if (kind == "cut-download" && ToInt(value, &number) && number >= 0 &&
               (words.size() == 4 || (words.size() == 5 && words[4] == "hold"))) {
        // Written on every new cut, so a cut without "hold" also clears the flag of an earlier
        // one. "off" and "clear" leave it as it is.
        faults.downloadCutHolds = words.size() == 5;
        faults.downloadCutBytes = number;
    } else if (kind == "open-gate" && (value == "off" || (ToInt(value, &number) && number > 1 && number <= 1024))) {
        // 0 means off, and numbers are taken from 2 to 1024; "open-gate 1" is refused.
        faults.openGate = value == "off" ? 0 : number;
    } else if (kind == "clear") {
        // Puts back the same values that the single off forms store. A new fault setting needs a
        // line here too, or it would outlast clear.
        faults.silent = false;
        faults.delayMs = 0;
        faults.refuseLoginCode = 0;
        faults.malformedFrames = 0;
        faults.streamsOff = false;
        faults.holdStreams = false;
        faults.downloadCutBytes = -1;
        faults.configAnswerBytes = 0;
        faults.openGate = 0;
    } else {
        return Error("unknown fault");
    }
    return {"OK"};
}
