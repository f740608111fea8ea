/*
 * Holds plans and day schedules as two lists of owned pointers and converts them to and from an
 * XML document. Load remembers the path, empties both lists and lets the parsers add objects as
 * they read, so a reading that stops part-way leaves what came before the stop. Save builds a
 * fresh document from the lists and writes it to the path of the last accepted Load, which
 * therefore has to come first. Schedule items refer to plans by id only, so deleting a plan also
 * has to clean up the schedules.
 */
#include "XMLMonitorScheme.h"

#include "CStoreFile.h"
#include "CXmlFile.h"
#include "ListWalk.h"
#include "Utf8Field.h"
#include "XMLChannel.h"
#include "XMLItemTask.h"
#include "XMLPlan.h"
#include "XMLProject.h"
#include "XmlStoreResult.h"
#include "XMLTask.h"
#include "XMLWindow.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The number of different values an int8_t id can take, -128 to 127.
constexpr int kPlanIdCount = 256;
constexpr uint64_t kDigitsCap = 100000000000000000ULL;   // keeps the value far from overflow

// The leading decimal integer of a text (optional sign, digits); 0 without one. Values beyond
// 32 bits keep their low 32 bits, so unsigned counters written as signed numbers read back.
int64_t LeadingInteger(const char* text)
{
    // Leading blanks are not skipped: " 5" gives 0, while "12abc" gives 12.
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    uint64_t value = 0;
    // A digit is added only while the value is below 10^17, so the result stays under about 10^18
    // and can be negated as int64_t. Further digits are passed over. The cast is needed because
    // isdigit is undefined for negative char values.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (value < kDigitsCap)
            value = value * 10 + static_cast<uint64_t>(*p - '0');
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

// Reads required attributes and remembers the first one that is missing.
class RequiredAttributes
{
public:
    // A missing attribute yields an empty text, so callers can read a whole group of attributes
    // without null checks. They must look at Missing() before they use the values.
    const char* Text(const TiXmlElement* element, const char* name)
    {
        const char* value = element->Attribute(name);
        if (!value && !m_missing)
            m_missing = name;
        return value ? value : "";
    }
    int Int(const TiXmlElement* element, const char* name)
    {
        // The cut to 32 bits happens here: "4294967295" and "-1" both become -1.
        return static_cast<int32_t>(static_cast<uint32_t>(LeadingInteger(Text(element, name))));
    }
    const char* Missing() const { return m_missing; }

private:
    // Points to the name the caller passed, not to a copy. The parsers pass string literals, so
    // they can return it after this object is gone.
    const char* m_missing = nullptr;
};

// The parent owns the linked element and frees it with the document; the returned pointer is only
// for filling it in.
TiXmlElement* AddChild(TiXmlNode* parent, const char* name)
{
    auto* element = new TiXmlElement(name);
    parent->LinkEndChild(element);
    return element;
}

// Writes -1 as 4294967295, which RequiredAttributes::Int turns back into -1.
void SetUnsigned(TiXmlElement* element, const char* name, int value)
{
    element->SetAttribute(name, std::to_string(static_cast<uint32_t>(value)));
}

void PacketTask(TiXmlElement* planElement, const XMLTask* task)
{
    TiXmlElement* taskElement = AddChild(planElement, "Task");
    taskElement->SetAttribute("id", static_cast<int>(task->id));
    taskElement->SetAttribute("name", task->name);
    taskElement->SetAttribute("windows", task->windows);
    taskElement->SetAttribute("time", task->time);
    // The windows attribute above keeps the stored count; only the loop is limited to the slots a
    // task can have.
    const int slots = std::clamp(task->windows, 0, XMLTask::kMaxWindows);
    for (int slot = 0; slot < slots; ++slot) {
        const XMLWindow* window = task->GetWindow(slot);
        if (!window)
            continue;
        TiXmlElement* windowElement = AddChild(taskElement, "Window");
        // Window numbers count from 0 in memory and from 1 in the file. ParseWindows takes the 1
        // off again, so the two must change together.
        windowElement->SetAttribute("wndNO", static_cast<int>(window->GetNumber()) + 1);
        for (const XMLChannel* channel : window->Channels()) {
            TiXmlElement* channelElement = AddChild(windowElement, "Channel");
            channelElement->SetAttribute("id", channel->id);
            channelElement->SetAttribute("no", channel->no);
            channelElement->SetAttribute("subStream", channel->subStream);
            channelElement->SetAttribute("timeSpan", channel->timeSpan);
            channelElement->SetAttribute("presetPos", channel->presetPos);
        }
    }
}

// The parsers below stop at the first required attribute that is missing and return its name;
// null when every one was there.
const char* ParseChannels(TiXmlElement* windowElement, XMLWindow* window)
{
    RequiredAttributes read;
    for (TiXmlElement* c = windowElement->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
        const int id = read.Int(c, "id");
        const int no = read.Int(c, "no");
        const int subStream = read.Int(c, "subStream");
        const int timeSpan = read.Int(c, "timeSpan");
        const int presetPos = read.Int(c, "presetPos");
        // Checked before the channel is added, so an incomplete one never enters the window.
        // Channels read earlier stay.
        if (read.Missing())
            return read.Missing();
        window->AddChannel(id, no, subStream, timeSpan, presetPos);
    }
    return nullptr;
}

// Windows a task has no slot for are skipped with their channels.
const char* ParseWindows(TiXmlElement* taskElement, XMLTask* task)
{
    RequiredAttributes read;
    for (TiXmlElement* w = taskElement->FirstChildElement("Window"); w; w = w->NextSiblingElement("Window")) {
        const int number = read.Int(w, "wndNO");
        if (read.Missing())
            return read.Missing();
        // The channels of a skipped window are not looked at, so a missing attribute in them does
        // not stop the reading.
        if (XMLWindow* window = task->GetWindow(number - 1))
            if (const char* missing = ParseChannels(w, window))
                return missing;
    }
    return nullptr;
}

const char* ParseTasks(TiXmlElement* planElement, XMLPlan* plan)
{
    RequiredAttributes read;
    for (TiXmlElement* t = planElement->FirstChildElement("Task"); t; t = t->NextSiblingElement("Task")) {
        const int taskId = read.Int(t, "id");
        const int windows = read.Int(t, "windows");
        const char* taskName = read.Text(t, "name");
        const int time = read.Int(t, "time");
        if (read.Missing())
            return read.Missing();
        auto* task = new XMLTask(static_cast<unsigned>(taskId), taskName, windows, time);
        // The task goes to the plan before its windows are parsed, so it is not lost when a
        // channel stops the reading.
        plan->AddTask(task);
        if (const char* missing = ParseWindows(t, task))
            return missing;
    }
    return nullptr;
}

}  // namespace

// m_cursor takes its start value from m_plans, so the header must keep m_plans declared before it.
XMLMonitorScheme::XMLMonitorScheme() : idCreator(0), m_path{}, m_cursor(m_plans.end()), m_lastError{} {}

XMLMonitorScheme::~XMLMonitorScheme()
{
    ClearProjects();
    ClearPlans();
}

// Records the text and hands the code back, so a caller can fail in one return statement. Success
// does not clear the text: LastError is meaningful only after a failed call.
int XMLMonitorScheme::Fail(int result, const char* text)
{
    Utf8Field::Copy(m_lastError, sizeof m_lastError, text);
    return result;
}

int XMLMonitorScheme::Load(const char* path)
{
    // A path that does not fit the field is refused like a missing one: a cut path names another file.
    if (!path || std::strlen(path) >= sizeof m_path)
        return Fail(XML_STORE_INVALID_PARAM, "Invalid Param");
    // Nothing is cleared until the path has been accepted. After a refused path, the plans, the
    // projects and the old path are still in place.
    ClearProjects();
    ClearPlans();
    Utf8Field::Copy(m_path, sizeof m_path, path);

    TiXmlDocument document;
    if (!m_file.Load(document, m_path))
        return Fail(XML_STORE_FILE_FAILED, "Load File Failed");
    const int result = ParseXml(document);
    // The file was well-formed XML here but its content was incomplete. ParseXml has already
    // filled m_lastError, which is passed on as the reason.
    if (result != XML_STORE_OK)
        m_file.Keep(m_path, m_lastError);
    return result;
}

int XMLMonitorScheme::Save()
{
    // The path is empty until a Load has set one.
    if (m_path[0] == 0) {
        CStoreFile::ReportNoFolder(kFileName);
        return Fail(XML_STORE_INVALID_PARAM, "Invalid Param");
    }
    // Asked before anything is built or written, so a file that was kept is not overwritten with
    // the part that could be read.
    if (!m_file.MaySave(m_path))
        return Fail(XML_STORE_FILE_FAILED, "File Kept");
    TiXmlDocument document;
    PacketXml(document);
    if (!CXmlFile::Save(document, m_path))
        return Fail(XML_STORE_FILE_FAILED, "Save File Failed");
    return XML_STORE_OK;
}

// Adds to the lists without clearing them; Load does that beforehand. A direct caller with a
// filled store would get both sets of plans.
int XMLMonitorScheme::ParseXml(TiXmlDocument& document)
{
    TiXmlElement* root = document.FirstChildElement("MonitorScheme");
    if (!root)
        return Fail(XML_STORE_NO_ROOT, "Not Found Root Node");
    // Projects are read only when the plans were complete.
    const char* missing = ParsePlans(root->FirstChildElement("Plans"));
    if (!missing)
        missing = ParseProjects(root->FirstChildElement("Projects"));
    if (missing) {
        const std::string text = std::string("Not Found Attribute=[") + missing + "]";
        return Fail(XML_STORE_NO_ATTRIBUTE, text.c_str());
    }
    return XML_STORE_OK;
}

const char* XMLMonitorScheme::ParsePlans(TiXmlElement* plans)
{
    // A file without this section is valid: PacketXml leaves it out when there are no plans.
    if (!plans)
        return nullptr;
    RequiredAttributes read;
    idCreator = static_cast<uint32_t>(LeadingInteger(read.Text(plans, "idCreator")));
    if (read.Missing())
        return read.Missing();
    for (TiXmlElement* p = plans->FirstChildElement("Plan"); p; p = p->NextSiblingElement("Plan")) {
        const int planId = read.Int(p, "idPlan");
        const char* planName = read.Text(p, "name");
        if (read.Missing())
            return read.Missing();
        // Only the low 8 bits count, read as signed: idPlan 200 becomes 200 - 256 = -56.
        auto* plan = new XMLPlan(static_cast<int8_t>(planId & 0xFF), planName);
        // In the list before its tasks are parsed, so the store owns the plan even if ParseTasks
        // stops.
        m_plans.push_back(plan);
        if (const char* missing = ParseTasks(p, plan))
            return missing;
    }
    return nullptr;
}

const char* XMLMonitorScheme::ParseProjects(TiXmlElement* projects)
{
    if (!projects)
        return nullptr;
    RequiredAttributes read;
    for (TiXmlElement* p = projects->FirstChildElement("Project"); p; p = p->NextSiblingElement("Project")) {
        const char* projectName = read.Text(p, "name");
        if (read.Missing())
            return read.Missing();
        // AddProject returns null only for a null name, and Text never gives one, so the result
        // needs no check.
        XMLProject* project = AddProject(projectName);
        for (TiXmlElement* i = p->FirstChildElement("ITask"); i; i = i->NextSiblingElement("ITask")) {
            const int id = read.Int(i, "id");
            const int begin = read.Int(i, "beginTime");
            const int end = read.Int(i, "endTime");
            if (read.Missing())
                return read.Missing();
            project->AddItem(id, begin, end);
        }
    }
    return nullptr;
}

void XMLMonitorScheme::PacketXml(TiXmlDocument& document) const
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = AddChild(&document, "MonitorScheme");
    // The counter is written only along with plans. Saving an empty list drops it, and after the
    // next load numbering starts again at 1.
    if (!m_plans.empty()) {
        TiXmlElement* plans = AddChild(root, "Plans");
        // Written as a signed number: a counter of 4294967295 appears as -1 and ParsePlans
        // restores it.
        plans->SetAttribute("idCreator", static_cast<int>(static_cast<int32_t>(idCreator)));
        for (const XMLPlan* plan : m_plans) {
            TiXmlElement* planElement = AddChild(plans, "Plan");
            planElement->SetAttribute("idPlan", plan->GetId());
            planElement->SetAttribute("name", plan->name);
            for (const XMLTask* task : plan->Tasks())
                PacketTask(planElement, task);
        }
    }
    if (!m_projects.empty()) {
        TiXmlElement* projects = AddChild(root, "Projects");
        for (const XMLProject* project : m_projects) {
            TiXmlElement* projectElement = AddChild(projects, "Project");
            projectElement->SetAttribute("name", project->name);
            for (const XMLItemTask* item : project->Items()) {
                TiXmlElement* itemElement = AddChild(projectElement, "ITask");
                itemElement->SetAttribute("id", item->id);
                SetUnsigned(itemElement, "beginTime", item->beginTime);
                SetUnsigned(itemElement, "endTime", item->endTime);
            }
        }
    }
}

// A file may give two plans the same id; the first in list order is returned.
XMLPlan* XMLMonitorScheme::GetPlan(int id) const
{
    for (XMLPlan* plan : m_plans)
        if (plan->GetId() == id)
            return plan;
    return nullptr;
}

XMLPlan* XMLMonitorScheme::AddPlan(const char* name)
{
    if (!name)
        return nullptr;
    // Ids have 8 bits while the counter keeps growing: skip the ids that plans still hold, so a
    // delete by id can never hit another plan.
    const uint32_t before = idCreator;
    // Consecutive counter values run through all 256 ids once. With the counter at 2 and id 3 in
    // use, 3 is skipped, the plan gets 4 and the counter stays at 4. From 127 the next id is -128.
    for (int attempt = 0; attempt < kPlanIdCount; ++attempt) {
        ++idCreator;
        const auto id = static_cast<int8_t>(idCreator & 0xFF);
        if (GetPlan(id))
            continue;
        auto* plan = new XMLPlan(id, name);
        m_plans.push_back(plan);
        return plan;
    }
    // Every id was taken, so the counter goes back and the failed call leaves no trace.
    idCreator = before;
    return nullptr;
}

int XMLMonitorScheme::DeletePlan(int id)
{
    // An unknown id gives a null plan, which matches no list entry and so returns -1.
    return DeletePlan(GetPlan(id));
}

int XMLMonitorScheme::DeletePlan(const XMLPlan* plan)
{
    for (auto it = m_plans.begin(); it != m_plans.end(); ++it) {
        // Compares addresses, not ids. Returning right after the erase matters, since the iterator
        // is no longer valid then.
        if (*it == plan) {
            ErasePlan(it);
            return 0;
        }
    }
    return -1;
}

void XMLMonitorScheme::ErasePlan(std::list<XMLPlan*>::iterator it)
{
    XMLPlan* plan = *it;
    const int id = plan->GetId();
    // Erasing would leave the cursor pointing at a removed entry, so it is reset first.
    if (m_cursor == it)
        m_cursor = m_plans.end();
    // Has to come before the GetPlan check below, which would otherwise find this very plan and
    // leave its schedule items behind.
    m_plans.erase(it);
    // Schedule items name plans by id: they stay while another plan still holds it.
    if (!GetPlan(id))
        for (XMLProject* project : m_projects)
            project->RemovePlanItems(id);
    delete plan;
}

XMLPlan* XMLMonitorScheme::FirstPlan()
{
    // FirstPlan and NextPlan work on the same m_cursor, so two interleaved walks would disturb
    // each other.
    return ListWalk::First(m_plans, m_cursor);
}

XMLPlan* XMLMonitorScheme::NextPlan()
{
    return ListWalk::Next(m_plans, m_cursor);
}

// Leaves the schedule items alone, unlike ErasePlan, so they may still name ids that no longer
// exist. With the counter at 0, the next added plan gets id 1.
void XMLMonitorScheme::ClearPlans()
{
    for (XMLPlan* plan : m_plans)
        delete plan;
    m_plans.clear();
    m_cursor = m_plans.end();
    idCreator = 0;
}

void XMLMonitorScheme::ClearProjects()
{
    for (XMLProject* project : m_projects)
        delete project;
    m_projects.clear();
}

// Names need not be unique: each call appends another project, and PacketXml writes them in that
// order. The store keeps ownership of the returned project.
XMLProject* XMLMonitorScheme::AddProject(const char* name)
{
    if (!name)
        return nullptr;
    auto* project = new XMLProject(name);
    m_projects.push_back(project);
    return project;
}
