#pragma once

#include <QString>

namespace cloud_pages {

// The address check of the registration and password reset screens: letters, digits,
// "_", "-" and "." before the "@", then labels each followed by a dot, and a last
// label of 2 to 4 of letters, digits, "_" or "-". It refuses a "+" in the local part
// and longer last labels, as the cloud's own forms do.
bool isEmailFormat(const QString &trimmedEmail);

}  // namespace cloud_pages
