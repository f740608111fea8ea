/*
 * Keeps a module with its path and resolves export names against it, passing failed look-ups on to
 * be reported.
 */
#include "logic/CBoundLibrary.h"

#include "platform/Platform.h"

void CBoundLibrary::Attach(void* module, const QString& path)
{
    m_module = module;
    m_path = path;
    m_pathText = path.toStdString();
}

void* CBoundLibrary::Resolve(const char* name) const
{
    if (!m_module)
        return nullptr;
    void* address = platform::GetProcAddress(m_module, name);
    if (!address)
        ReportMissing(name);
    return address;
}

void CBoundLibrary::ReportMissing(const char* name) const
{
    // Look-ups may come from several threads, and the set of reported names changes even in this
    // const method.
    std::lock_guard<std::mutex> guard(m_reportLock);
    if (m_reported.insert(name).second)
        platform::OutputDebugString("----" + m_pathText + " has no export " + name + "----");
}
