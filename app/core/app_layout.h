#pragma once

#include <QString>

#include <optional>

namespace core {

// The program's two layouts: the desktop one and the phone one, which runs the phone
// screens in a phone-sized window. Chosen at start by the setting "layout"
// (ZANTOR_LAYOUT), "desktop" when it is not set.
enum class AppLayout { desktop, phone };

// The layout a setting's text names. Anything but "desktop" or "phone" (case and
// surrounding blanks aside) gives desktop and a line for the user in *problem.
AppLayout parseAppLayout(const std::optional<QString> &value, QString *problem = nullptr);

// The layout of the current configuration (AppConfig::current()).
AppLayout appLayout(QString *problem = nullptr);
inline bool isPhoneLayout() {
  return appLayout() == AppLayout::phone;
}

}  // namespace core
