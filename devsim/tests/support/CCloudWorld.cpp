/*
 * Builds the simulator's XML configuration by joining strings, with the caller's device elements
 * put in unescaped between the services and the accounts. The accounts refer by id to P2P-IPC,
 * P2P-DVR, P2P-1 and P2P-2, which this text does not define itself.
 */
#include "CCloudWorld.h"

std::string CCloudWorld::Document(const std::string& devices)
{
    return "<DevSim>\n"
           "  <P2PServer port=\"0\" login=\"p2p\" password=\"p2p-pw\" statePort=\"0\"/>\n"
           "  <CloudService port=\"0\"/>\n" +
           devices +
           "  <Account kind=\"cloud\" user=\"owner@example.com\" password=\"cloud-pw\">\n"
           "    <Device id=\"P2P-IPC\" name=\"Camera\"/>\n"
           "    <Group name=\"Site\"><Device id=\"P2P-DVR\" name=\"Recorder\"/></Group>\n"
           "  </Account>\n"
           "  <Account kind=\"dana\" user=\"dana\" password=\"dana-pw\">\n"
           "    <Device id=\"P2P-1\" name=\"Front\" type=\"2\"/>\n"
           "  </Account>\n"
           "  <Account kind=\"ali\" user=\"ali\" password=\"ali-pw\">\n"
           "    <Device id=\"P2P-2\" name=\"Back\" type=\"1\"/>\n"
           "  </Account>\n"
           "</DevSim>\n";
}
