#pragma once

#include <cstring>

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The rules a static IPv4 address set must meet before it goes to the printer: a
// half-typed address or a broken mask can leave the printer unreachable.
namespace ipv4_address_rules {

// Four decimal numbers 0..255 joined by dots, nothing else; "" fails.
bool isCompleteIpv4Address(const QString &text);
// Four parts 0..255 whose 32-bit value is ones followed only by zeros.
bool isValidsubnetMask(const QString &text);
// Four parts 0..255.
bool isValidGateway(const QString &text);

inline bool sameText(const char *a, const char *b) {
  return a == b || (a && b && std::strcmp(a, b) == 0);
}

// The first failing check of a static address set, as its tip code and text key.
struct AddressProblem {
  const char *tipCode;
  const char *textKey;
  // The texts, not where they are stored: two copies of one literal need not share an
  // address (unoptimised builds keep a copy per library).
  bool operator==(const AddressProblem &other) const {
    return sameText(tipCode, other.tipCode) && sameText(textKey, other.textKey);
  }
};

// The address must be complete; a mask and a gateway are checked when not empty.
std::optional<AddressProblem> staticAddressProblem(const QString &address, const QString &mask,
                                                   const QString &gateway);

// The problem of the pending Ethernet IPv4 keys: checked only when one of them is
// pending and the pending (else reported) "isIpv4Dhcp" is not true; the address,
// mask and gateway are read from the pending map, else from the reported one.
std::optional<AddressProblem> pendingIpv4Problem(const nlohmann::ordered_json &pending,
                                                 const nlohmann::ordered_json &reported);

}  // namespace ipv4_address_rules
