#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace zint {
struct VectorOutput;
struct BarcodeResult;
}  // namespace zint

// The settings of one zint run for a 2D code; an absent value leaves zint's default.
struct MatrixCodeZintSettings {
  int symbology = 0;
  std::optional<int> option1;
  std::optional<int> option2;
  std::optional<int> option3;
  std::optional<int> inputMode;
  std::optional<double> height;
  std::optional<double> scale;

  bool operator==(const MatrixCodeZintSettings &) const = default;
};

namespace matrix_code_zint {

// One zint run: the vector, or nothing when zint fails or throws (the symbol is
// disposed either way). requireSuccess also drops a vector zint left behind an error.
std::shared_ptr<const zint::VectorOutput> encode(const MatrixCodeZintSettings &settings, const QString &data,
                                                 bool requireSuccess);
// The same run's whole result, nothing when zint throws.
std::optional<zint::BarcodeResult> run(const MatrixCodeZintSettings &settings, const QString &data);

}  // namespace matrix_code_zint
