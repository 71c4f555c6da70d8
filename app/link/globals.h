#pragma once

// The application's one set of process-wide variables: the current printer and its
// link, the data read back from it, the settings waiting to be sent, the discovered
// printers, the flags that the protocol and transport layers share, and the phone's
// compatibility-mode and default-printer records. Only the main thread touches them
// (the worker threads get what they need in their messages), so none has a lock.
// Several maps are replaced as a whole by their writers: take the current one each
// time, keep no reference to an old one.
//
// Namespaces: everything is in `globals`, except the command-lock, reply-routing and
// file-transfer variables of the printer link (isSdkCommandRunning, currentSdkCommand,
// ethRet, ethLock, isAesChannel, isQvscriptCommand, downloadFileName, downloadFileType,
// downloadFolder) and the script console record `label`, which are in `sdk_func`, the
// namespace of the send and receive code that uses them.
//
// Maps of "any value" are nlohmann::ordered_json objects; maps of one value type are
// QMap. The functions that belong to this state are in the headers included at the end.
//
// The reply-check results sdk_func::ethRet and globals::bleRet are in
// globals_reply_results.h (SdkReplyValue, null while there is none).
//
// Added by later work, not here: the open printer TCP connections
// (connectedTCPSockets, with the transport's session entries), the phone's Bluetooth
// LE tool (bleHandle, in link/ble_link.h), the desktop home page's ConnectionController
// (connectionController, held by the shell).

#include "link/label.h"
#include "link/printer.h"
#include "link/sdk_data_pack.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

class UpdateConnectInfo;
class UtilityFunctionController;

namespace globals {

// Printer data and pending settings.
inline SdkDataPack SDKmsg;   // the one frame record that every sender fills
inline int connectType = 1;  // 0 USB, 1 Ethernet, 2 Bluetooth LE
inline Printer printer;
inline Label label;      // printer details of the current printer
inline Label label_usb;  // the same, filled while talking to a USB printer
inline nlohmann::ordered_json allProperty = nlohmann::ordered_json::object();  // settings read back
inline nlohmann::ordered_json allInfo = nlohmann::ordered_json::object();      // device information
inline nlohmann::ordered_json allInfo_usb = nlohmann::ordered_json::object();
// The keys whose values the last getAllProperty / getAllInfo reply carried too large to
// keep: left out of allProperty / allInfo, and named here so that a read-back can tell
// a setting the printer sent but could not be kept from one it does not have.
inline QStringList allPropertyNotKept;
inline QStringList allInfoNotKept;
inline nlohmann::ordered_json printerSeries = nlohmann::ordered_json::object();  // series capabilities
inline nlohmann::ordered_json setProperty = nlohmann::ordered_json::object();  // settings waiting to be sent
inline nlohmann::ordered_json setControl =
    nlohmann::ordered_json::object();  // {"key": action} sent with them
inline nlohmann::ordered_json version_record =
    nlohmann::ordered_json::object();  // firmware component versions
inline nlohmann::ordered_json currentMobilePrinter = nlohmann::ordered_json::object();
// Status text; first use takes the translation of "notConnected" (English "Not
// Connected" while no Localization is registered).
QString &msg();

// Discovery and links.
inline QList<Printer> printerList;      // printers found on the network
inline QList<Printer> printerList_usb;  // printers found on USB
inline QMap<QString, qint64>
    printerLastSeenAtMs;           // IP to the last time it was seen alive (ms since the epoch)
inline QList<bool> multiSelected;  // printers ticked for a batch send

// User interface.
inline bool isNonChineseLanguage = false;
// "Inter" when isNonChineseLanguage holds at its first use, else "noto sans"; then
// set by Localization.
QString &fontFamily();
inline int mainMenuIndex = 0;
inline bool isFileUploading = false;  // main-menu switches are refused meanwhile
inline QString workingDirectory;      // base of the error log: the program's state folder
inline QString cacheDirectory;        // base of the copies fetched again (the printer database)
inline QString startupFilePath;       // the first command-line argument
inline QString messageDllPath;        // copy of the communication library in the temporary folder
inline QString driverDllPath;         // copy of the driver-installation library

// Current printer and link flags.
inline bool isConnected = false;
inline bool isConnecting = false;
inline bool isConnecting_usb = false;
inline bool statusPollPaused = false;
inline QString currentIp;
inline int currentUsbPort = 0;
inline int polledUsbPort = 0;  // 0: use currentUsbPort
inline QString currentBleId;
inline bool isOldPrinter = false;
inline QString lastStatusReportIp;
inline bool userDisconnectCleanupRunning = false;

// File pages and phone settings.
inline int fileCategory = 0;            // counted from 1
inline bool settingsRetrieved = false;  // the phone settings of the current printer were read in full
inline int pendingChangeCount = 0;      // pending phone settings edits; 0: none

// The desktop connection-status holder and settings controller registered in the
// service locator; throws std::logic_error when none is registered yet.
UpdateConnectInfo &connectInfo();
UtilityFunctionController &utilityController();

}  // namespace globals

namespace sdk_func {

inline bool isSdkCommandRunning = false;  // the command lock is held
inline QString currentSdkCommand;         // the holder's command name, empty when free
inline bool ethLock = false;              // the Ethernet receive worker delivered a reply
inline bool isAesChannel = false;         // the link runs the AES channel
inline int isQvscriptCommand = 0;         // 1 while a script-language answer is awaited
inline QString downloadFileName;
inline int downloadFileType = 0;
inline QString downloadFolder;  // empty: the working directory
inline Label label;             // the script console record

}  // namespace sdk_func

#include "link/globals_compat.h"
#include "link/globals_disconnect_marks.h"
#include "link/globals_error_log.h"
#include "link/globals_printer_records.h"
#include "link/globals_reply_results.h"
