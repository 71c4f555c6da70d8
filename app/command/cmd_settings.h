#pragma once

#include "command/cmd_settings_files.h"

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <optional>

// Sending changed settings and control actions to the printer.
namespace sdk_func {

// The named arguments of sendAllSettings; each is optional.
struct SendAllSettingsOptions {
  // The settings to send; none: globals::setProperty (without "rfidReadContinuousTime").
  std::optional<nlohmann::ordered_json> propertyPayload;
  // The control actions; none: globals::setControl, emptied afterwards.
  std::optional<nlohmann::ordered_json> controlPayload;
  // Whether the pages show an imported settings file; none: _isImportSettingForApp().
  std::optional<bool> importSettingOverride;
};

// Sends the pending settings as "setProperty" (the whole of globals::allProperty
// with the pending keys over it for an import) and then the control actions as
// "control". True when every command sent was accepted; with nothing to send, true.
QCoro::Task<bool> sendAllSettings(SendAllSettingsOptions options = {});

// The settings controller's import flag; false (logged) while none is registered.
bool _isImportSettingForApp();

}  // namespace sdk_func
