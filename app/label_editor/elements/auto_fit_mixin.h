#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The width auto-fit of the barcode elements: with it on, a change of the data picks
// the module size that brings the symbol nearest to a target width. The element
// supplies its module size, its width at one dot per module and the re-encoding.
class AutoFitMixin {
 public:
  virtual ~AutoFitMixin() = default;

  bool autoFitWidth() const { return _autoFitWidth; }
  double autoFitTargetWidthMM() const { return _autoFitTargetWidthMM; }
  int autoFitMinXDim() const { return _autoFitMinXDim; }
  int autoFitMaxXDim() const { return _autoFitMaxXDim; }
  // The largest module size the auto-fit settings accept.
  virtual int xDimUpperBound() const { return 99; }

  // Adds "autoFitWidth", "autoFitTargetWidthMM", "autoFitMinXDim", "autoFitMaxXDim".
  void mergeAutoFitIntoCopy(nlohmann::ordered_json &values) const;
  // Takes each of the four keys that is present and not null; throws
  // std::invalid_argument for a value of the wrong type (the keys before it stay).
  void applyAutoFitValues(const nlohmann::ordered_json &values);
  // Re-fits the module size when the data differs from the data of the last call.
  void applyAutoFitOnDataChange(const QString &displayData);
  // The fit: with auto-fit on and a symbol encoded, the module size nearest to the
  // target width within the range (the smallest wins over a smaller largest); one fit
  // at a time.
  void applyAutoFitWidth();
  // The settings dialog's confirm: one undo entry, the four values, a fit at once when
  // on, then the fields refreshed and the listeners notified.
  void updateAutoFitSettings(bool on, int maxXDim, int minXDim, double targetWidthMM);

 protected:
  virtual int autoFitXDimension() const = 0;
  virtual void setAutoFitXDimension(int xDimension) = 0;
  // The symbol's width at one dot per module (canvas units); 0 before any encoding.
  virtual double autoFitUnitWidth() const = 0;
  virtual void regenerateAfterAutoFit() = 0;
  virtual void refreshAutoFitFields() = 0;

 private:
  bool _autoFitWidth = false;
  double _autoFitTargetWidthMM = 32.5;
  int _autoFitMinXDim = 1;
  int _autoFitMaxXDim = 10;
  std::optional<QString> _autoFitLastData;
  bool _autoFitRunning = false;
};
