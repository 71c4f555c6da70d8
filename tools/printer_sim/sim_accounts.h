#pragma once

#include "printer_sim/persona.h"

#include <vector>

namespace printer_sim {

// The switch-user permission's option id on current firmware.
inline constexpr int kSwitchUserOptionId = 59;
// The length of the authority lists of current firmware (ids 0 to 63).
inline constexpr int kAuthorityListLength = 64;

// The account names a printer reports in "userNameList": every account but "admin".
Json accountNames(const std::vector<UserAccount> &users);

// The "option" rows of a printer's sig.db, with the printer's columns: "id", the six
// label columns, "group" 0 to 7, "printer_model" and "name". Ids 0 to 63; one row is
// hidden ("printer_model" "None"), one management row is the account page itself
// ("name" "账户管理"), id 59 is the switch-user permission, one label has a line
// feed and one row belongs to a group that no page shows (9).
Json printerOptionRows();

// An authority list of the given length: every entry true except the ids in `denied`.
Json authorityList(int length, std::initializer_list<int> denied = {});

// A printer with user accounts: the given persona with the option rows above in its
// sig.db, "isEnableAccount" as given, "userNameList" kept in step with the accounts,
// a "basicAuthorityList" and these accounts (password in brackets):
//   admin (adminPassword), op1 (op1-pw, 64 entries, switch-user granted),
//   op2 (op2-pw, 64 entries, switch-user denied), old (old-pw, 59 entries),
//   modified (mod-pw, 64 entries).
Persona withPrinterAccounts(Persona base, bool accountsEnabled, const QString &adminPassword);

}  // namespace printer_sim
