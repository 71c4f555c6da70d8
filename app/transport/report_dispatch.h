#pragma once

#include <QHash>
#include <QString>
#include <QTcpSocket>

#include "core/json_fwd.h"

#include <optional>
#include <utility>
#include <vector>

namespace transport_func {

class Heartbeathandle;

// The last media and ribbon counts a printer reported (the latest of any printer);
// -1 until the first report of each.
inline int mediaLeft = -1;
inline int ribbonLeft = -1;
// The same per printer address ("0" for the USB printer the status poll watches): a
// printer's report never carries another printer's count.
inline QHash<QString, std::pair<int, int>> disposablesLeftByAddress;

// Decodes one status line and hands its content to the status listener (changeUi),
// the visual check and the heartbeat (pong). Never throws.
void _dispatchStatusReport(const QString &line, Heartbeathandle &heartbeat, QTcpSocket *socket);

// Key path and value of every serial-number-like key of a postInfo data object, down
// to three levels, in visiting order.
std::vector<std::pair<QString, nlohmann::ordered_json>> _trackedPostInfoFields(
    const nlohmann::ordered_json &data);

// Asks the registered visual check to store the image of a passed or failed check.
void _handleVisualCheckImageStorage(bool isError);

// An integer in decimal text (surrounding blanks allowed), or nothing.
std::optional<int> parseReportInt(const QString &text);

}  // namespace transport_func
