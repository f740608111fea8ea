/*
 * Sends heartbeats over one channel connection from a background thread until told to stop or a
 * send fails.
 */
#include "CBeatingHost.h"

CBeatingHost::~CBeatingHost()
{
    Stop();
}

bool CBeatingHost::Start(const std::string& path, int ms)
{
    if (!m_peer.Connect(path, ms))
        return false;
    m_thread = std::thread([this] {
        while (!m_stop && m_peer.Send(R"({"type":"heartbeat"};)"))
            m_peer.Read(500);   // the echoes, or what else comes, are read away
    });
    return true;
}

void CBeatingHost::Stop()
{
    // Flag, join, close: the thread must be done with the connection before it goes.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_peer.Close();
}
