/*
 * Checks a static IPv4 set before it is sent. pendingIpv4Problem merges the pending keys over the
 * reported ones and hands the resulting texts to staticAddressProblem, which stops at the first
 * failure. All address forms go through one parser, dottedParts, and the mask adds a bit test on
 * its result.
 */
#include "settings/ipv4_address_rules.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <array>

namespace ipv4_address_rules {

namespace {

// The four parts as numbers 0..255; none unless there are exactly four decimal parts.
std::optional<std::array<quint32, 4>> dottedParts(const QString &text) {
  // split keeps empty parts, so "1.2.3." also yields four; the emptiness test below refuses it.
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) {
    return std::nullopt;
  }
  std::array<quint32, 4> numbers{};
  for (int i = 0; i < 4; ++i) {
    const QString &part = parts[i];
    if (part.isEmpty() || part.size() > 3) {
      return std::nullopt;
    }
    // Only ASCII digits pass, which keeps signs and blanks away from toUInt. Leading zeros are
    // read as decimal, so "001" is 1.
    for (const QChar c : part) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        return std::nullopt;
      }
    }
    const uint value = part.toUInt();
    if (value > 255) {
      return std::nullopt;
    }
    numbers[i] = value;
  }
  return numbers;
}

// The pointer refers into the map and holds only while the map is unchanged. A null value counts
// as absent, as a missing key does.
const nlohmann::ordered_json *valueOf(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object()) {
    return nullptr;
  }
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

const nlohmann::ordered_json *pendingOrReported(const nlohmann::ordered_json &pending,
                                                const nlohmann::ordered_json &reported, const char *key) {
  const auto *value = valueOf(pending, key);
  return value ? value : valueOf(reported, key);
}

QString textForm(const nlohmann::ordered_json *value) {
  if (!value) {
    return {};
  }
  return value->is_string() ? QString::fromStdString(value->get<std::string>())
                            : QString::fromStdString(value->dump());
}

}  // namespace

bool isCompleteIpv4Address(const QString &text) {
  return dottedParts(text).has_value();
}

bool isValidsubnetMask(const QString &text) {
  const auto parts = dottedParts(text);
  if (!parts) {
    return false;
  }
  // The parts are unsigned 32-bit, so shifting the first one by 24 cannot overflow a signed int.
  const quint32 value = ((*parts)[0] << 24) | ((*parts)[1] << 16) | ((*parts)[2] << 8) | (*parts)[3];
  // Ones followed only by zeros: the inverted value plus one is a power of two.
  const quint32 inverted = ~value;
  return (inverted & (inverted + 1)) == 0;
}

bool isValidGateway(const QString &text) {
  return dottedParts(text).has_value();
}

std::optional<AddressProblem> staticAddressProblem(const QString &address, const QString &mask,
                                                   const QString &gateway) {
  if (!isCompleteIpv4Address(address)) {
    return AddressProblem{"0x0031", "DEF_LANG_INVALID_IP"};
  }
  if (!mask.isEmpty() && !isValidsubnetMask(mask)) {
    return AddressProblem{"0x0032", "invalid_subnetMask"};
  }
  if (!gateway.isEmpty() && !isValidGateway(gateway)) {
    return AddressProblem{"0x0033", "invalid_defualtGateway"};
  }
  return std::nullopt;
}

std::optional<AddressProblem> pendingIpv4Problem(const nlohmann::ordered_json &pending,
                                                 const nlohmann::ordered_json &reported) {
  bool anyPending = false;
  // Unrelated pending settings must not be held back by a bad address the printer already reports,
  // so nothing is checked unless one of these keys has a value.
  for (const char *key : {"isIpv4Dhcp", "ipv4Addr", "ipv4Mask", "ipv4Gateway"}) {
    anyPending = anyPending || valueOf(pending, key) != nullptr;
  }
  if (!anyPending) {
    return std::nullopt;
  }
  const auto *dhcp = pendingOrReported(pending, reported, "isIpv4Dhcp");
  // Only a boolean true skips the check; a missing value or another type is treated as a static
  // address.
  if (dhcp && dhcp->is_boolean() && dhcp->get<bool>()) {
    return std::nullopt;
  }
  // The merged set is checked as a whole: a pending mask alone still fails with the address
  // problem when neither map holds a complete address.
  return staticAddressProblem(textForm(pendingOrReported(pending, reported, "ipv4Addr")),
                              textForm(pendingOrReported(pending, reported, "ipv4Mask")),
                              textForm(pendingOrReported(pending, reported, "ipv4Gateway")));
}

}  // namespace ipv4_address_rules
