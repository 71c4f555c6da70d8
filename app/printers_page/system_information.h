#pragma once

#include "platform/system_information/system_information.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

// The operating-system line of the about window.
namespace system_information {

inline constexpr qint64 kQueryTimeoutMs = 5000;

// fallback when text is absent or blank, else text.
QString _orUnknown(const std::optional<QString> &text, const QString &fallback);

// Reads the device information, at most 5 s on the clock seam: product name, a blank
// and display version, trimmed, or fallback when that is empty. Throws
// std::runtime_error when the read fails or takes longer.
QCoro::Task<QString> buildSystemInformation(platform::SystemInformation &device, QString fallback);

// The device information the about window reads: a test's, else the platform's.
platform::SystemInformation &deviceInformation();
void setDeviceInformation(std::unique_ptr<platform::SystemInformation> replacement);

}  // namespace system_information
