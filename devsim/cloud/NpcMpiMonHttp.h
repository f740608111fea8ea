#pragma once
/* HTTP account-service client (our stand-in, answered by rurivi-devsim's cloud service).
 * Handles are 64-bit, 0 = none. Address texts may carry ":port", which wins over the port argument.
 * Results of the service calls: 0 done (NPC_S_HTTP_SRV_LOGIN: 200), 401 wrong password or not logged in,
 * 404 unknown account, 408 no answer in time or an answer that did not parse, -1 bad handle or argument. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Resolves host[:port] to a dotted IPv4 address (":port" kept) in ip, which holds 32 bytes. 0 = done. */
int NPC_F_HTTP_GetBestNetIpFromDomain(const char* domain, char* ip);

/* Creates a service handle for the service at addr; no connection is made yet. 0 on bad arguments. */
uint64_t NPC_S_HTTP_SRV_INIT(const char* addr, int port, int reserved, const char* serviceId, const char* appKey,
                             int mode, const char* clientVersion, const char* clientToken, int flag);

/* Asks for the best service and authentication servers of a user. Address texts (50 bytes each) carry
 * ":port" when the port is not 8888. */
int NPC_S_HTTP_SRV_GET_BEST_SERVER(uint64_t handle, const char* user, char* srvAddr, int32_t* srvPort,
                                   char* authAddr, int32_t* authPort);

/* Points the handle at another server; returns the port now used (-1 on a bad handle or address). */
int NPC_S_HTTP_SRV_RESET(uint64_t handle, const char* addr, int port);

/* 200 = logged in. */
int NPC_S_HTTP_SRV_LOGIN(uint64_t handle, const char* user, const char* password);

/* One page of the device list under account ("0": the logged-in account's top level) or a group name.
 * *bytes holds the buffer size on entry (whole 700-byte entries are written, at most pageSize) and
 * the total number of entries under that key on return. */
int NPC_S_HTTP_SRV_DEV_LIST(uint64_t handle, const char* account, int page, int pageSize, char* buffer,
                            int* bytes);

int NPC_S_HTTP_SRV_LOGOUT(uint64_t handle);
int NPC_S_HTTP_SRV_UNINIT(uint64_t handle);

#ifdef __cplusplus
}
#endif
