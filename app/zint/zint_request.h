#pragma once

#include <QString>

#include <optional>

// What to encode: zint's own symbology number, the data and the symbol fields to set.
// An absent field leaves the library's default in the symbol.
struct ZintRequest {
  int symbology = 0;
  QString data;
  std::optional<bool> showText = std::nullopt;
  std::optional<int> inputMode = std::nullopt;
  std::optional<int> option1 = std::nullopt;
  std::optional<int> option2 = std::nullopt;
  std::optional<int> option3 = std::nullopt;
  std::optional<int> outputOptions = std::nullopt;
  std::optional<int> borderWidth = std::nullopt;
  std::optional<double> guardDescent = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<double> scale = std::nullopt;

  bool operator==(const ZintRequest &) const = default;

  // One line that tests compare and logs include: the given fields in the order the
  // symbol receives them, the data quoted with control characters escaped, e.g.
  // ZintRequest(symbology: 20, data: "12345678", showText: true, inputMode: 0).
  QString toString() const;
};
