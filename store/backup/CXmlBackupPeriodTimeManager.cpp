/*
 * Converts the schedule between XML and a list of weeks that each hold their periods. LoadFile and
 * SaveFile pass callbacks to m_file, and ReadXml and WriteXml mirror each other's element and
 * attribute names. The object owns the weeks and each week deletes its periods, so Clear frees the
 * whole tree and makes pointers from GetWeek or AddWeek invalid.
 */
#include "CXmlBackupPeriodTimeManager.h"

#include "CXmlBackupPeriod.h"
#include "CXmlBackupWeek.h"
#include "CStoreFile.h"
#include "XmlNumber.h"
#include "XmlStoreResult.h"

#include <tinyxml.h>

#include <cstring>

CXmlBackupPeriodTimeManager::CXmlBackupPeriodTimeManager() : m_path{} {}

CXmlBackupPeriodTimeManager::~CXmlBackupPeriodTimeManager()
{
    Clear();
}

int CXmlBackupPeriodTimeManager::LoadFile(const char* path)
{
    // ReadXml only appends; if old weeks stayed, GetWeek would find them ahead of the newly loaded
    // ones.
    const auto clear = [this] {
        Clear();
    };
    return m_file.LoadRecords(m_path, sizeof m_path, path, clear,
                              [this](TiXmlDocument& document) { return ReadXml(document); });
}

int CXmlBackupPeriodTimeManager::SaveFile()
{
    return m_file.SaveRecords(m_path, kFileName, [this](TiXmlDocument& document) { WriteXml(document); });
}

// Returns the first match, so a later week with the same number stays hidden; null when there is
// none.
CXmlBackupWeek* CXmlBackupPeriodTimeManager::GetWeek(unsigned weekNo)
{
    for (CXmlBackupWeek* week : m_weeks)
        if (week->m_weekNo == weekNo)
            return week;
    return nullptr;
}

// Does not check for an existing week with this number. A caller that wants one week per number
// asks GetWeek first.
CXmlBackupWeek* CXmlBackupPeriodTimeManager::AddWeek(unsigned weekNo)
{
    auto* week = new CXmlBackupWeek(weekNo);
    m_weeks.push_back(week);
    return week;
}

void CXmlBackupPeriodTimeManager::Clear()
{
    for (CXmlBackupWeek* week : m_weeks)
        delete week;
    m_weeks.clear();
}

int CXmlBackupPeriodTimeManager::ReadXml(TiXmlDocument& document)
{
    TiXmlElement* root = document.RootElement();
    // The name is compared with the document's first element, so a BackupManager element further
    // down is not accepted.
    if (!root || std::strcmp(root->Value(), "BackupManager") != 0)
        return XML_STORE_NO_ROOT;
    TiXmlElement* weeks = root->FirstChildElement("Weeks");
    // A file without Weeks is an empty schedule, which is also what WriteXml produces when there
    // are no weeks.
    if (!weeks)
        return XML_STORE_OK;
    for (TiXmlElement* weekElement = weeks->FirstChildElement("Week"); weekElement;
         weekElement = weekElement->NextSiblingElement("Week")) {
        CXmlBackupWeek* week = AddWeek(static_cast<unsigned>(XmlNumber::Parse(weekElement->Attribute("WeekNo"))));
        // Restarts for each week and follows the order in the file. Periods with indexes 0 and 2
        // are saved without them and come back as 0 and 1.
        unsigned index = 0;
        for (TiXmlElement* period = weekElement->FirstChildElement("Period"); period;
             period = period->NextSiblingElement("Period")) {
            week->AddPeriod(index++, XmlNumber::Parse(period->Attribute("Status")),
                            XmlNumber::Parse(period->Attribute("StartTime")), XmlNumber::Parse(period->Attribute("EndTime")),
                            XmlNumber::Parse(period->Attribute("type")));
        }
    }
    return XML_STORE_OK;
}

int CXmlBackupPeriodTimeManager::WriteXml(TiXmlDocument& document)
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("BackupManager");
    document.LinkEndChild(root);
    // Leaves just the declaration and the root element, which ReadXml accepts.
    if (m_weeks.empty())
        return XML_STORE_OK;

    auto* weeks = new TiXmlElement("Weeks");
    for (const CXmlBackupWeek* week : m_weeks) {
        auto* weekElement = new TiXmlElement("Week");
        // The counterpart of the cast to unsigned in ReadXml.
        weekElement->SetAttribute("WeekNo", static_cast<int>(week->m_weekNo));
        for (const CXmlBackupPeriod* period : week->Periods()) {
            auto* element = new TiXmlElement("Period");
            element->SetAttribute("Status", period->m_status);
            element->SetAttribute("StartTime", period->m_start);
            element->SetAttribute("EndTime", period->m_end);
            element->SetAttribute("type", period->m_type);
            weekElement->LinkEndChild(element);
        }
        weeks->LinkEndChild(weekElement);
    }
    root->LinkEndChild(weeks);
    return XML_STORE_OK;
}
