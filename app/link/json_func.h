#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Builders of the JSON bodies sent to the printer, with the rolling request number.
namespace json_func {

// The body of a command. For cmd "response" a reply-form body that takes the
// current request number without advancing it; otherwise a command body that takes
// it and advances it (0 .. 9999, then 0 again). Prints a masked copy to the console.
QString generateJsonCmd(const QString &cmd,
                        const nlohmann::ordered_json &data = nlohmann::ordered_json::object());

// The body of a "fileDelete" command for one file ({"name", "type"} of file).
QString generateJsonCmd2(const nlohmann::ordered_json &file);

// A copy of value with every password-like value replaced by "<redacted>".
nlohmann::ordered_json redactSensitiveJsonForLog(const nlohmann::ordered_json &value);

// The request number the next command body will take.
int rquestId();
// Sets the request number (tests; a value outside 0 .. 9999 is taken modulo 10000).
void setRquestId(int value);

}  // namespace json_func
