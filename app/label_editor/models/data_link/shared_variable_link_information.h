#pragma once

#include "core/text_model.h"
#include "label_editor/models/data_link/link_information.h"

// A named variable of the document whose value comes from the link it wraps (any kind
// but another shared variable).
class SharedVariableLinkInformation : public LinkInformation {
  Q_OBJECT

 public:
  SharedVariableLinkInformation();

  const QString &sharedVariableName() const { return _sharedVariableName; }
  ui_widgets::TextModel *sharedVariableNameController() { return &_sharedVariableNameController; }
  const std::shared_ptr<LinkInformation> &internalLinkerInformation() const { return _internal; }
  // Stores the wrapped link; hands it this link's DataLinker when it has none.
  void setInternalLinkerInformation(std::shared_ptr<LinkInformation> link);

  void updateSharedVariableName(const QString &name);

  // The data-link dialog's message on this link's name (never saved).
  const std::optional<QString> &errorMessage() const { return _errorMessage; }
  void setErrorMessage(std::optional<QString> message) { _errorMessage = std::move(message); }

  static std::shared_ptr<SharedVariableLinkInformation> fromJson(const nlohmann::ordered_json &map);

  void setDataLinker(DataLinker *linker) override;
  QString getLinkData(int pageIndex) const override;
  nlohmann::ordered_json toJson() const override;
  void copyDataFrom(const LinkInformation &other) override;
  void resetPageIndex(int pageIndex) override;
  void resetForSharedExcelFileChange() override;

 private:
  QString _sharedVariableName;
  std::shared_ptr<LinkInformation> _internal;
  ui_widgets::TextModel _sharedVariableNameController;
  std::optional<QString> _errorMessage;
};
