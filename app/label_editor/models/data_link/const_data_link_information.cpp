/*
 * Holds a fixed text in two forms: the raw data, which is saved and printed, and the field's text,
 * in which line breaks appear as a visible mark. Whatever replaces the raw data also resets the
 * field through displayText().
 */
#include "label_editor/models/data_link/const_data_link_information.h"

#include <nlohmann/json.hpp>

namespace {
const QString kConstLineBreakMark = QStringLiteral("<CR><LF>");
}

ConstDataLinkInformation::ConstDataLinkInformation(const QString &constData)
    : LinkInformation(LinkerType::Const),
      _constData(constData),
      _constDataTextController(displayText(constData)) {}

QString ConstDataLinkInformation::displayText(const QString &constData) {
  QString text = constData;
  // The pair goes first: replacing "\n" alone would leave a stray "\r" before the mark.
  text.replace(QStringLiteral("\r\n"), kConstLineBreakMark);
  text.replace(QLatin1Char('\n'), kConstLineBreakMark);
  return text;
}

// Each mark becomes a single "\n", so "a\r\nb" shown and read back is "a\nb".
QString ConstDataLinkInformation::fromDisplayText(const QString &text) {
  QString data = text;
  data.replace(kConstLineBreakMark, QStringLiteral("\n"));
  return data;
}

// Expects raw text; text taken from the field goes through fromDisplayText() first.
void ConstDataLinkInformation::updateConstData(const QString &text) {
  _constData = text;
  _constDataTextController.setText(displayText(text));
  notifyListeners();
}

std::shared_ptr<ConstDataLinkInformation> ConstDataLinkInformation::fromJson(
    const nlohmann::ordered_json &map) {
  // A missing text loads as empty, not as the constructor's default.
  auto link = std::make_shared<ConstDataLinkInformation>(link_json::stringOr(map, "constData", QString()));
  link->readCommonJson(map);
  return link;
}

QString ConstDataLinkInformation::getLinkData(int) const {
  return isLinked() ? _constData : QString();
}

nlohmann::ordered_json ConstDataLinkInformation::toJson() const {
  nlohmann::ordered_json map = LinkInformation::toJson();
  map["constData"] = _constData.toStdString();
  return map;
}

void ConstDataLinkInformation::copyDataFrom(const LinkInformation &other) {
  LinkInformation::copyDataFrom(other);
  if (const auto *constant = qobject_cast<const ConstDataLinkInformation *>(&other)) {
    _constData = constant->_constData;
    _constDataTextController.setText(displayText(_constData));
  }
}

void ConstDataLinkInformation::resetPageIndex(int) {
  notifyListeners();
}
