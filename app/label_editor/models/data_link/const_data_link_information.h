#pragma once

#include "core/text_model.h"
#include "label_editor/models/data_link/link_information.h"

// A constant text; its field shows every line break as "<CR><LF>".
class ConstDataLinkInformation : public LinkInformation {
  Q_OBJECT

 public:
  explicit ConstDataLinkInformation(const QString &constData = QStringLiteral("12345678"));

  const QString &constData() const { return _constData; }
  ui_widgets::TextModel *constDataTextController() { return &_constDataTextController; }

  void updateConstData(const QString &text);

  // The text as the field shows it, and back.
  static QString displayText(const QString &constData);
  static QString fromDisplayText(const QString &text);
  static std::shared_ptr<ConstDataLinkInformation> fromJson(const nlohmann::ordered_json &map);

  QString getLinkData(int pageIndex) const override;
  nlohmann::ordered_json toJson() const override;
  void copyDataFrom(const LinkInformation &other) override;
  void resetPageIndex(int pageIndex) override;

 private:
  QString _constData;
  ui_widgets::TextModel _constDataTextController;
};
