#pragma once

// The phone settings as the dashboard reaches them (its PhoneSettingsPort), answered by
// the registered MobileUtilityController: the reset before a connect attempt, the
// read after a connect, the read the maintenance entry ensures. Without a registered
// controller each answers "nothing done".
namespace phone_settings_link {

void registerPhoneSettingsPort();

}  // namespace phone_settings_link
