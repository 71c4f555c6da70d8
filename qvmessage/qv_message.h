#pragma once

// The exported C interface of the printer communication library QVMessage
// (libQVMessage.so). The library keeps one open port per process, USB or network;
// callers open it, use it and close it around each operation and never use it from
// two threads at once. Results are 0 or an error code (qvmessage/qv_error_codes.h);
// QV_GetErrorInfo turns a code into its GBK message.
//
// The interface was first written with Windows types. They map to fixed-width C
// types of the same size, so a caller binding the functions by name keeps the same
// native signatures:
//   int                -> int32_t
//   uint (UINT)        -> uint32_t
//   ushort (USHORT)    -> uint16_t
//   int *              -> int32_t *
//   char *, const char * stay 8-bit, NUL-terminated texts (GBK where they are shown)
// Every function uses the platform's C calling convention.

#include <stdint.h>

#if defined(QVMESSAGE_BUILDING)
#define QVMESSAGE_API __attribute__((visibility("default")))
#else
#define QVMESSAGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Sends "#OM>AU" with the text and number and copies the printer's end answer into reply.
QVMESSAGE_API int32_t QV_Authentication(const char *text, int32_t number, char *reply, uint32_t replyLen);
// Closes the open port, whatever its type. Always 0.
QVMESSAGE_API int32_t QV_CloseUSBPort(void);
// Sends the file at path under name ("#OM>DF") and copies the end answer into reply.
QVMESSAGE_API int32_t QV_DownloadFile(int32_t type, const char *path, const char *name, char *reply,
                                      uint32_t replyLen);
// Sends "#UM>HS0" and reads one answer into data.
QVMESSAGE_API int32_t QV_GetAllPrinterInfo(int32_t number, char *data, uint32_t size);
// Lists the attached USB printers as "model:USBnnn:serial;" entries, NUL-terminated.
QVMESSAGE_API int32_t QV_GetAllPrinterUSBInfo(char *buffer, int32_t size);
// Copies the message of code (GBK, no terminator) into text: 0, or -1 for an unknown code.
QVMESSAGE_API int32_t QV_GetErrorInfo(int32_t code, char *text);
// Opens a TCP connection to a printer at a dotted IPv4 address as the port.
QVMESSAGE_API int32_t QV_OpenNetPort(const char *ip, uint16_t port);
// Opens a USB printer as the port: 1 to 254 select by port number, anything else the first.
QVMESSAGE_API int32_t QV_OpenUSBPort(uint32_t port);
// One read from the open port (USB: at most 1024 bytes). The count is not reported.
QVMESSAGE_API int32_t QV_ReadData(char *buffer, int32_t size);
// USB: one read waiting at most timeoutMs, returns the byte count (0 when nothing came).
// Network: as QV_ReadData.
QVMESSAGE_API int32_t QV_ReadDataLens(char *buffer, int32_t size, int32_t timeoutMs);
// Writes length bytes to the open port.
QVMESSAGE_API int32_t QV_SendCmd(const char *data, int32_t length);
// Writes "hello!" to test.txt in the working directory. Always 0.
QVMESSAGE_API int32_t QV_TestMain(void);
// Sends "#OM>UP\r\n" (apply the received firmware).
QVMESSAGE_API int32_t QV_Update(void);
// Fetches the printer's file name of type into buffer, whose capacity is *length on entry;
// on success *length is the file size.
QVMESSAGE_API int32_t QV_UploadFile_Buff(int32_t type, const char *name, char *buffer, int32_t *length);
// Reads the USB printer's status byte (sign-extended) into *status.
QVMESSAGE_API int32_t ZNT_ErrorReport_USBInterrupt(int32_t *status);

#ifdef __cplusplus
}
#endif
