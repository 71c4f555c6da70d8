#pragma once

#include "core/text_model.h"
#include "label_editor/models/data_link/link_information.h"

// A value that the operator types when printing.
class InputDataLinkInformation : public LinkInformation {
  Q_OBJECT

 public:
  InputDataLinkInformation();

  // The prompt name; none in a new link.
  const std::optional<QString> &varName() const { return _varName; }
  const QString &defaultValue() const { return _defaultValue; }
  ui_widgets::TextModel *varNameTextController() { return &_varNameTextController; }
  ui_widgets::TextModel *defaultValueTextController() { return &_defaultValueTextController; }

  void changevarName(const QString &name);
  void changeDefaultValue(const QString &value);

  static std::shared_ptr<InputDataLinkInformation> fromJson(const nlohmann::ordered_json &map);

  QString getLinkData(int pageIndex) const override;
  nlohmann::ordered_json toJson() const override;
  void copyDataFrom(const LinkInformation &other) override;
  void resetPageIndex(int pageIndex) override;

 private:
  std::optional<QString> _varName;
  QString _defaultValue = QStringLiteral("12345678");
  ui_widgets::TextModel _varNameTextController;
  ui_widgets::TextModel _defaultValueTextController;
};
