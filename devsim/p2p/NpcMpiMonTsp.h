#pragma once
/* P2P port-mapping and device-state library (our stand-in, answered by rurivi-devsim).
 * Handles are 64-bit, 0 = none. Address texts may carry ":port", which wins over the port argument.
 * Results: 0 = done; 63006 time-out or server unreachable, 63101 unknown P2P id, 63102 login refused,
 * 63112 device offline, 63400 bad request, 63404 no such port, -1 bad handle or argument. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 2 = connected and logged in; 1 = connecting; 3 = login refused; 0 = not connected or no such handle. */
int NPC_F_MPI_MON_DNP_CheckSrvConnState(uint64_t hServer);

/* Asks the server at addr (port unless the text has one) for the best server: its address (at most
 * 31 characters and a NUL into bestAddr, which holds 32 bytes) and port. */
int NPC_F_MPI_MON_DNP_GetBestSrv(const char* srvAddr, uint32_t srvPort, char* bestAddr, uint32_t* bestPort);

/* Starts connecting to the port server and logging in; returns at once with the handle (0 on bad
 * arguments). CheckSrvConnState tells when the connection is up. */
uint64_t NPC_F_MPI_MON_DNP_CreateDevNetPortServer(const char* srvAddr, uint32_t srvPort, const char* loginName,
                                                  const char* loginPassword, int mode);

int NPC_F_MPI_MON_DNP_SetPrivateTrans(uint64_t hServer, int enable, int value);

/* Opens a local port (on 127.0.0.1) that tunnels to the device with the P2P id, waiting at most
 * timeoutMs (for the connection to the server too). */
int NPC_F_MPI_MON_DNP_AddPortByChNo(uint64_t hServer, const char* devId, int channel, uint16_t* localPort,
                                    int timeoutMs);
int NPC_F_MPI_MON_DNP_DelPort(uint64_t hServer, uint32_t localPort);

/* The connection mode of a mapped port; 2 = forwarded. */
int NPC_F_MPI_MON_DNP_GetDevConnectMode(uint64_t hServer, uint32_t localPort, int* mode);

/* Device-state list: entry points at a record whose first 64 bytes hold the NUL-terminated P2P id. */
int NPC_F_MPI_MON_DNP_DevState_ClearList(uint64_t hServer);
int NPC_F_MPI_MON_DNP_DevState_AddDev(uint64_t hServer, const void* entry);
/* Queries the states of the listed devices; *answered gets the number of states received. */
int NPC_F_MPI_MON_DNP_DevState_RequQueryDevState(uint64_t hServer, int32_t* answered, int timeoutMs);
/* The state of one listed device from the last query: 1 online, 0 offline or unknown (then the
 * result is 63101). */
int NPC_F_MPI_MON_DNP_DevState_GetDevState(uint64_t hServer, const void* entry, uint32_t* state);

/* Takes the library's pending log text: at most maxLength - 1 bytes and a NUL into buffer, waiting at
 * most timeoutMs for some; *length gets the byte count (0 when none came). */
int NPC_F_MPI_MON_DNP_GetLogData(int maxLength, int* length, char* buffer, int timeoutMs);

#ifdef __cplusplus
}
#endif
