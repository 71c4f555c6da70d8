#pragma once

// The phone settings as the dashboard reaches them (its PhoneSettingsPort): the read of
// the connected printer's settings, information and series after a connect. The
// least the dashboard needs; the settings page's own reads stay with
// MobileUtilityController.
namespace phone_settings_link {

void registerPhoneSettingsPort();

}  // namespace phone_settings_link
