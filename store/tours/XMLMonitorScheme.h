#pragma once
// The tour plan store: every tour plan and day schedule, read from and written to the tour plan file.

#include "CStoreFile.h"

#include <cstdint>
#include <list>

class XMLPlan;
class XMLProject;
class TiXmlDocument;
class TiXmlElement;

class XMLMonitorScheme
{
public:
    // The tour plan file in the organisation folder.
    static constexpr const char* kFileName = "tourplan.xml";
    static constexpr int kPathSize = 256;
    static constexpr int kErrorSize = 1024;

    XMLMonitorScheme();
    virtual ~XMLMonitorScheme();
    XMLMonitorScheme(const XMLMonitorScheme&) = delete;
    XMLMonitorScheme& operator=(const XMLMonitorScheme&) = delete;

    // A file that holds data but cannot be read whole is kept and reported, and Save refuses
    // (-102) until a later load reads it.
    int Load(const char* path);
    int Save();
    int ParseXml(TiXmlDocument& document);
    void PacketXml(TiXmlDocument& document) const;

    XMLPlan* GetPlan(int id) const;
    // Null for a null name, and when all 256 plan ids are taken.
    XMLPlan* AddPlan(const char* name);
    int DeletePlan(int id);
    // Deletes exactly this plan, also where a file gave two plans one id; -1 when the store has none such.
    int DeletePlan(const XMLPlan* plan);
    XMLPlan* FirstPlan();
    XMLPlan* NextPlan();
    void ClearPlans();
    void ClearProjects();
    XMLProject* AddProject(const char* name);

    const char* Path() const { return m_path; }
    const char* LastError() const { return m_lastError; }
    uint32_t idCreator;

    const std::list<XMLPlan*>& Plans() const { return m_plans; }
    const std::list<XMLProject*>& Projects() const { return m_projects; }

private:
    int Fail(int result, const char* text);
    void ErasePlan(std::list<XMLPlan*>::iterator it);
    // Each returns the first required attribute that is missing, or null.
    const char* ParsePlans(TiXmlElement* plans);
    const char* ParseProjects(TiXmlElement* projects);

    char m_path[kPathSize];
    std::list<XMLProject*> m_projects;
    std::list<XMLPlan*> m_plans;
    std::list<XMLPlan*>::iterator m_cursor;
    char m_lastError[kErrorSize];
    CStoreFile m_file;
};
