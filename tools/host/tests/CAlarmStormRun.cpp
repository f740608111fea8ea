/*
 * Drives a client and a recorder simulator through an alarm load and measures how the client
 * copes. Start() must succeed first: it brings up the simulator, then the client, hands the
 * recorder over, proves that alarms reach the log and leaves a control connection open. Storm()
 * then sends alarm lines over that connection on one thread while two others send heartbeats and
 * match their echoes, and the calling thread samples memory. Afterwards it polls the client's
 * database until the begun alarms are accounted for, and only then stops the heartbeat threads.
 * The inputs' on/off states live in the object, so a further Storm() carries on from them.
 */
#include "CAlarmStormRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "testsupport/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kChannel = "stormhost";
constexpr int kEventPage = 5;
constexpr int kAlarmInputCode = 1;   // what the recorder reports for an alarm input
// A recorder reports a raised alarm with state 0 and a cleared one with any other state.
const std::string kBegins = " 0";
// The leading space is part of the value, since it is appended straight to the input code: "alarm
// dvr 3 1" becomes "alarm dvr 3 1 1".
const std::string kEnds = " 1";

// The name, user and password must match those that Start() puts in its VAD_AddDevice message, and
// "dvr" is also the device named in each alarm command.
std::string Recorder()
{
    return "<DevSim><Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\" analog=\"" +
           std::to_string(CAlarmStormRun::kChannels) +
           "\" main=\"160x96\" sub=\"160x96\" fps=\"1\"/></DevSim>";
}

// Every raised alarm is logged, linked or not.
bool AcceptEveryAlarm(const std::string& configPath)
{
    // Three cases: the key exists and its value is replaced, only the group exists and the key
    // becomes its first line, or neither exists and both are appended.
    std::string text = TempFolder::Read(configPath);
    const std::string key = "AcceptAll=";
    const size_t at = text.find(key);
    if (at != std::string::npos) {
        // The replaced part stops before the newline, which stays; on a last line without one it
        // runs to the end of the text.
        const size_t end = text.find('\n', at);
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, key + "true");
    } else if (const size_t group = text.find("[Alarm]\n"); group != std::string::npos) {
        // 8 is the length of "[Alarm]\n", so the key lands right behind the group's header.
        text.insert(group + 8, key + "true\n");
    } else {
        text += "\n[Alarm]\n" + key + "true\n";
    }
    TempFolder::Write(configPath, text);
    // Read back from disk, so a write that did not take is reported here and not as missing alarms
    // later.
    return TempFolder::Read(configPath).find(key + "true") != std::string::npos;
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    // The condition is tested before the deadline, so it runs at least once even with 0 ms. Its
    // own running time counts, and a slow condition can overrun the limit by one call.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Least-squares slope of (t, y).
double Slope(const std::vector<std::pair<double, double>>& samples)
{
    // One sample has no slope. For (0,10), (1,12), (2,14) the sums give d = 3*5 - 3*3 = 6 and
    // (3*40 - 3*36) / 6 = 2 per second. d is 0 when all times are equal, which would divide by
    // zero.
    if (samples.size() < 2)
        return 0;
    double st = 0, sy = 0, stt = 0, sty = 0;
    for (const auto& [t, y] : samples) {
        st += t;
        sy += y;
        stt += t * t;
        sty += t * y;
    }
    const double n = double(samples.size());
    const double d = n * stt - st * st;
    return d == 0 ? 0 : (n * sty - st * sy) / d;
}

}  // namespace

CAlarmStormRun::CAlarmStormRun(int style) : m_tree(true, style) {}

CAlarmStormRun::~CAlarmStormRun()
{
    if (m_control >= 0)
        close(m_control);
}

std::string CAlarmStormRun::Start()
{
    if (!m_tree.Problem().empty())
        return m_tree.Problem();
    std::string why;
    if (!m_devsim.Start(Recorder(), &why))
        return "rurivi-devsim: " + why;
    // Changed before the client is started, so the setting is already in the file when the client
    // first reads it.
    if (!AcceptEveryAlarm(m_tree.File("Organization/Config.ini")))
        return "Config.ini could not be changed";
    if (!m_client.Start("Rurivi", {kChannel}, {}, m_tree.File("client.log")))
        return "the client did not start";
    // The channel name and "webcontrol" are joined without a separator, giving a socket called
    // "stormhostwebcontrol".
    if (!m_host.Connect(m_tree.SocketFolder() + "/" + kChannel + "webcontrol", 30000))
        return "the client never listened" + ClientLog();
    const CDevSimProcess::Device dvr = m_devsim.Find("dvr");
    // Address and port are the ones the running simulator reports, not those in the Recorder()
    // text.
    const std::string device = R"({"devname":"dvr","ip":")" + dvr.address + R"(","port":)" + std::to_string(dvr.port) +
                               R"(,"username":"admin","password":"pw","devtype":1})";
    if (!m_host.Send(R"({"type":"heartbeat"};{"type":"VAD_Show"};{"type":"VAD_Resize","x":0,"y":0,"w":1280,"h":800};)"
                     R"({"type":"VAD_AddDevice","device":[)" + device + "]};"))
        return "the client took no command";
    // Heartbeats keep the client alive until its recorder listens for alarms.
    const bool ready = WaitFor([&] {
        m_host.Send(R"({"type":"heartbeat"};)");
        m_host.Read(200);
        return ListenerReady();
    }, 30000);
    if (!ready)
        return "the recorder's alarms never reached the client" + ClientLog();
    // The whole road is ready once an alarm begun on every input is in the log: the login keeps the
    // inputs' states only from its end on.
    const bool logging = WaitFor([&] {
        // Each round ends every alarm it begins, so all inputs are off afterwards, as m_on assumes
        // at the first storm. Rounds may repeat and log more than kChannels rows, which is why
        // Storm() counts from a baseline.
        for (int channel = 0; channel < kChannels; ++channel)
            for (const std::string& state : {kBegins, kEnds})
                m_devsim.Control("alarm dvr " + std::to_string(channel) + " " + std::to_string(kAlarmInputCode) + state);
        m_host.Send(R"({"type":"heartbeat"};)");
        m_host.Read(500);
        return LoggedRows() >= kChannels;
    }, 30000);
    if (!logging)
        return "the recorder's alarms never reached the alarm log" + ClientLog();
    if (!m_host.Send(R"({"type":"VAD_SwitchTab","tab":)" + std::to_string(kEventPage) + "};"))
        return "the event page could not be asked for";
    m_control = -1;
    CDevSimProcess::Converse(m_devsim.ControlPort(), {"list"}, &m_control);
    return m_control >= 0 ? "" : "no control connection to the simulator";
}

// An empty answer or any other first line counts as not ready yet, and Start() asks again until
// its time runs out.
bool CAlarmStormRun::ListenerReady()
{
    // Ending an alarm that is off reaches the listener and changes nothing.
    const std::vector<std::string> answer =
        m_devsim.Control("alarm dvr 0 " + std::to_string(kAlarmInputCode) + kEnds);
    return !answer.empty() && answer[0] == "OK 1";
}

// Returns -1 when the database cannot be opened or queried, for instance before the table exists;
// Start() then simply keeps waiting.
int CAlarmStormRun::LoggedRows() const
{
    sqlite3* db = nullptr;
    int rows = -1;
    const std::string path = m_tree.File("Organization/ProcessInfo.db");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The client may be writing at the same moment; a locked database is retried for up to 5
        // seconds before the query fails.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM alarmadmin", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    // Needed after a failed open as well, since SQLite usually hands out a handle even then;
    // closing a null one does nothing.
    sqlite3_close(db);
    return rows;
}

void CAlarmStormRun::ToldNotLogged(int* rows, int* alarms) const
{
    *rows = *alarms = 0;
    sqlite3* db = nullptr;
    const std::string path = m_tree.File("Organization/ProcessInfo.db");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* told = nullptr;
        const char* sql = "SELECT description FROM operateradmin WHERE description LIKE 'Alarms that came faster%'";
        if (sqlite3_prepare_v2(db, sql, -1, &told, nullptr) == SQLITE_OK)
            while (sqlite3_step(told) == SQLITE_ROW) {
                // Never null here, because a NULL description does not match LIKE.
                const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(told, 0));
                // The number is read from behind the last colon: a text ending in ": 12" adds 12.
                // Without a colon, npos + 1 is 0, and atoi meets a letter and adds 0.
                ++*rows;
                *alarms += std::atoi(text.c_str() + text.rfind(':') + 1);
            }
        sqlite3_finalize(told);
    }
    sqlite3_close(db);
}

double CAlarmStormRun::ResidentMiB() const
{
    std::ifstream status("/proc/" + std::to_string(m_client.Pid()) + "/status");
    // The kernel gives this figure in kB, so 20480 becomes 20 MiB; stod skips the blanks and stops
    // at the unit. A process that has ended has no such line, and -1 is returned.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

CAlarmStormRun::Figures CAlarmStormRun::Storm(int rate, int seconds, int beatMs, int settleMs)
{
    Figures figures;
    // The event list shows and the client is idle before the clock starts.
    m_host.Send(R"({"type":"heartbeat"};)");
    m_host.Read(2000, R"({"type":"heartbeat"})");
    figures.rssBeforeMiB = ResidentMiB();
    // Rows from Start() and earlier storms are already in the log and must not count for this one.
    const int loggedBefore = LoggedRows();

    std::mutex lock;
    std::map<int, Clock::time_point> sent;   // heartbeats not answered yet
    std::atomic<bool> stopBeats{false};
    std::atomic<bool> stopReading{false};
    std::thread beats([&] {
        for (int probe = 1; !stopBeats; ++probe) {
            {
                std::lock_guard<std::mutex> guard(lock);
                // Entered before the send, or a quick echo could arrive while its probe is still
                // unknown and go uncounted.
                sent[probe] = Clock::now();
                ++figures.heartbeats;
            }
            m_host.Send(R"({"type":"heartbeat","probe":)" + std::to_string(probe) + "};");
            std::this_thread::sleep_for(std::chrono::milliseconds(beatMs));
        }
    });
    std::thread echoes([&] {
        std::string pending;
        const std::string key = "\"probe\":";
        while (!stopReading) {
            // A read may end in the middle of an echo, so the text is gathered until the closing
            // brace has come.
            pending += m_host.Read(20, "}");   // back at once with an echo
            for (size_t at; (at = pending.find(key)) != std::string::npos;) {
                const size_t end = pending.find('}', at);
                if (end == std::string::npos)
                    break;
                const int probe = std::atoi(pending.c_str() + at + key.size());
                // Also drops whatever other messages stood before this echo.
                pending.erase(0, end + 1);
                std::lock_guard<std::mutex> guard(lock);
                const auto found = sent.find(probe);
                if (found != sent.end()) {
                    figures.delaysMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - found->second).count());
                    sent.erase(found);
                }
            }
            // Other messages carry no probe and would pile up for the whole run; the kept tail is
            // there for an echo that is only partly in.
            if (pending.size() > 65536)
                pending.erase(0, pending.size() - 1024);
        }
    });

    std::atomic<bool> stormDone{false};
    std::thread storm([&] {
        const auto begin = Clock::now();
        const long lines = long(rate) * seconds;
        char drain[4096];
        long answered = 0;
        // Counts one answer per newline. It returns once all lines are answered, or when recv
        // yields nothing: connection closed, timeout, or no data waiting with MSG_DONTWAIT.
        auto readAnswers = [&](int flags) {
            ssize_t got;
            while ((got = ::recv(m_control, drain, sizeof drain, flags)) > 0) {
                answered += std::count(drain, drain + got, '\n');
                if (answered >= lines)
                    return;
            }
        };
        std::string batch;
        for (long n = 0; n < lines;) {
            const auto now = Clock::now();
            // Paced by elapsed time rather than by sleeps, so a late wake-up is made good by a
            // larger batch. At 100 lines a second, 0.05 s in, 5 + 1 = 6 lines are due; the extra
            // one sends the first line at once.
            const long due = std::min(lines, long(Seconds(begin, now) * rate) + 1);
            batch.clear();
            for (; n < due; ++n) {
                const int channel = int(m_lines++ % kChannels);
                m_on[channel] = !m_on[channel];
                figures.begun += m_on[channel] ? 1 : 0;
                batch += "alarm dvr " + std::to_string(channel) + " " + std::to_string(kAlarmInputCode) +
                         (m_on[channel] ? kBegins : kEnds) + "\n";
            }
            for (size_t off = 0; off < batch.size();) {
                // send() may take only part of the batch, hence the offset. MSG_NOSIGNAL turns a
                // closed connection into an error instead of a SIGPIPE that would end the test.
                const ssize_t put = ::send(m_control, batch.data() + off, batch.size() - off, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                off += size_t(put);
            }
            // Taken in between sends, so that answers do not fill the socket's buffers while lines
            // are still going out.
            readAnswers(MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // The simulator has carried out a line once it has answered it.
        timeval wait{10, 0};
        // The 10 seconds apply to each recv, so the final read gives up after that much silence,
        // not after that much in total.
        setsockopt(m_control, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (answered < lines)
            readAnswers(0);
        stormDone = true;
    });

    std::vector<std::pair<double, double>> rss;
    const auto start = Clock::now();
    while (!stormDone) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // -1 means no figure; leaving it out keeps it from bending the slope.
        const double now = ResidentMiB();
        if (now > 0)
            rss.emplace_back(Seconds(start, Clock::now()), now);
    }
    // figures.begun is written by the storm thread without the lock, so it may be read only after
    // this join.
    storm.join();
    figures.rssSlopeMiBPerS = Slope(rss);

    // The log takes what was begun, or stops growing for a few seconds; heartbeats go on meanwhile, as a
    // host's do.
    int lastRows = -1;
    auto lastChange = Clock::now();
    WaitFor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(450));   // the log is read seldom, beside its writer
        int rows = 0, told = 0;
        ToldNotLogged(&rows, &told);
        const int logged = LoggedRows() - loggedBefore;
        if (logged != lastRows) {
            lastRows = logged;
            lastChange = Clock::now();
        }
        // Stops on a dead client, on 5 seconds without a new log row, or when the sum fits: with
        // 800 begun, 700 logged and 100 told is enough.
        return !m_client.Running() || logged + told >= figures.begun || Clock::now() - lastChange > std::chrono::seconds(5);
    }, settleMs);
    figures.logged = LoggedRows() - loggedBefore;
    ToldNotLogged(&figures.tellings, &figures.toldNotLogged);
    // The order matters: with no new heartbeats the map can only shrink, and the echo thread must
    // keep reading until it is empty or 10 seconds have passed.
    stopBeats = true;
    beats.join();
    WaitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return sent.empty();
    }, 10000);
    stopReading = true;
    echoes.join();
    // Read without the lock, as both threads that touch the map have ended.
    figures.unanswered = int(sent.size());
    // A moment for what the storm left behind to be given back.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    figures.rssAfterMiB = ResidentMiB();
    figures.running = m_client.Running();
    return figures;
}

std::string CAlarmStormRun::ClientLog() const
{
    const std::string log = TempFolder::Read(m_tree.File("client.log"));
    // At most the last 3000 characters; a shorter log is given whole.
    return "\nthe client's output, last part:\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}
