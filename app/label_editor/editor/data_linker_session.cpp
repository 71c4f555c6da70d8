// The data-link dialog's side of DataLinker: how the dialog is shown, and the edit
// session that lets the dialog's Cancel put an edited link back as it was.
#include "label_editor/editor/data_linker.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/models/data_link/linker_type.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// One presenter serves every DataLinker in the process. It is built on first use and stays empty
// until one is registered.
DataLinker::DialogPresenter &dialogPresenter() {
  static DataLinker::DialogPresenter presenter;
  return presenter;
}

}  // namespace

WidgetSpecificController *DataLinker::currentElement() const {
  return _currentElement;
}

// The strong hold matters for a converted link, which no element owns yet: with the weak pointer
// alone it would be destroyed at once. Passing null clears both.
void DataLinker::setCurrentLinker(std::shared_ptr<LinkInformation> link) {
  _editingLinker = link;
  _currentHold = std::move(link);
}

void DataLinker::setDialogPresenter(DialogPresenter presenter) {
  dialogPresenter() = std::move(presenter);
}

void DataLinker::showDataLinker(WidgetSpecificController *element, bool isEdit,
                                std::optional<int> initialTypeIndex) {
  // Stored before the presenter runs, since beginLinkerEdit takes its undo values from the current
  // element.
  _currentElement = element;
  if (dialogPresenter())
    dialogPresenter()(*this, element, isEdit, initialTypeIndex);
}

void DataLinker::openExisitingLinker(std::shared_ptr<LinkInformation> link,
                                     WidgetSpecificController *element) {
  // The link becomes current before the dialog is shown, because beginLinkerEdit snapshots
  // whichever link is current.
  setCurrentLinker(std::move(link));
  showDataLinker(element, true);
}

// Needs the current link and element set beforehand. Without a link there is no snapshot, and a
// later rollback returns false.
void DataLinker::beginLinkerEdit() {
  _linkUnderEdit = currentLinker();
  _editConverted = false;
  _editSnapshot =
      _linkUnderEdit ? std::make_shared<nlohmann::ordered_json>(_linkUnderEdit->toJson()) : nullptr;
  // The dialog edits the link in place: the element's values from before are the undo
  // step of the edit.
  _elementBeforeEdit = elementValues(_currentElement);
}

std::shared_ptr<const nlohmann::ordered_json> DataLinker::elementValues(WidgetSpecificController *element) {
  if (!element)
    return nullptr;
  try {
    return std::make_shared<const nlohmann::ordered_json>(element->returnCopyValues());
  } catch (const std::exception &) {
    return nullptr;  // a link that yields no data (a placeholder kind) leaves no values to keep
  }
}

void DataLinker::recordLinkChange(const std::shared_ptr<const nlohmann::ordered_json> &before,
                                  WidgetSpecificController *element) {
  // The lookup compares pointers, so an element that has left the document, or was replaced by
  // another under the same uuid, records nothing.
  if (!before || !element || !_editor || _editor->widgetManager()->element(element->uuid()) != element)
    return;
  // Values taken from a different element are refused, as undoing them would not concern this one.
  const auto uuid = before->find("uuid");
  if (uuid == before->end() || !uuid->is_string() ||
      QString::fromStdString(uuid->get<std::string>()) != element->uuid())
    return;
  const std::shared_ptr<const nlohmann::ordered_json> now = elementValues(element);
  if (!now || *now == *before)
    return;
  UndoEntry entry;
  // The entry carries the older values, the state an undo returns to.
  entry.data = *before;
  _editor->undoRedoController()->addUndoItem(std::move(entry));
}

void DataLinker::previewLinkerTypeChange(LinkerType type, WidgetSpecificController *element) {
  if (!_linkUnderEdit)
    return;
  // Going back to the original kind shows the original link object again, with its edits so far,
  // rather than a conversion of a conversion.
  if (type == _linkUnderEdit->linkerType()) {
    _editConverted = false;
    setCurrentLinker(_linkUnderEdit);
    return;
  }
  _editConverted = true;
  // Each preview converts from the link under edit, so trying kind B and then C still converts A
  // to C. The element's list is untouched until the commit; a null result leaves no current link,
  // and the commit then replaces nothing.
  std::shared_ptr<LinkInformation> converted = _linkUnderEdit->convertTo(type);
  if (converted) {
    converted->setDataLinker(this);
    converted->setOwnerElement(element);
  }
  setCurrentLinker(std::move(converted));
  sdk_func::debug(QStringLiteral("类型预览转换: ") + linker_type::textForm(_linkUnderEdit->linkerType()) +
                  QStringLiteral(" -> ") + linker_type::textForm(type));
}

// Without a conversion the link was edited in place, so only the undo step and the changed mark
// remain to be made.
void DataLinker::commitLinkerEdit(WidgetSpecificController *element) {
  const std::shared_ptr<LinkInformation> current = currentLinker();
  if (_editConverted && _linkUnderEdit && element && current) {
    // The converted link takes the old one's place in the list.
    std::vector<std::shared_ptr<LinkInformation>> links = element->dataLinkers();
    const auto found = std::find(links.begin(), links.end(), _linkUnderEdit);
    if (found != links.end()) {
      *found = current;
      // The list is emptied and appended again to keep the order: A, B, C with B converted becomes
      // A, B', C. The local copy keeps the links alive meanwhile, and the loop relies on each call
      // taking the front link out.
      while (!element->dataLinkers().empty())
        element->removeLinkFromList(element->dataLinkers().front().get());
      for (auto &link : links)
        element->appendDataLinker(std::move(link));
    }
    // No undo entry here, because recordLinkChange adds the single step for the edit. Running
    // first lets it compare against the values of the new link.
    element->updateData(false);
    sdk_func::info(QStringLiteral("确认类型转换: ") + linker_type::textForm(_linkUnderEdit->linkerType()) +
                   QStringLiteral(" -> ") + linker_type::textForm(current->linkerType()));
  }
  recordLinkChange(_elementBeforeEdit, element);
  markDocumentChanged();
  // Comes last, since the steps above still need the old link and the element's earlier values.
  cancelLinkerEdit();
}

bool DataLinker::rollbackLinkerEdit() {
  if (!_linkUnderEdit || !_editSnapshot) {
    cancelLinkerEdit();
    return false;
  }
  std::shared_ptr<LinkInformation> rebuilt = LinkInformation::createFromJson(*_editSnapshot);
  if (rebuilt && rebuilt->linkerType() == _linkUnderEdit->linkerType()) {
    // The fields are copied into the existing object instead of swapping it, so the element's list
    // and other holders keep pointing at the same link.
    _linkUnderEdit->copyDataFrom(*rebuilt);
    sdk_func::debug(QStringLiteral("取消编辑，回滚 linker 字段: ") +
                    linker_type::textForm(rebuilt->linkerType()));
    cancelLinkerEdit();
    return true;
  }
  sdk_func::warning(QStringLiteral("取消编辑：快照类型与原 linker 不符，跳过回滚 (") +
                    (rebuilt ? linker_type::textForm(rebuilt->linkerType()) : QStringLiteral("null")) +
                    QStringLiteral(" != ") + linker_type::textForm(_linkUnderEdit->linkerType()) +
                    QStringLiteral(")"));
  cancelLinkerEdit();
  return false;
}

// Ends only the session: no link data is restored, and the current link and element stay set until
// onDismiss clears them.
void DataLinker::cancelLinkerEdit() {
  _linkUnderEdit.reset();
  _editSnapshot.reset();
  _elementBeforeEdit.reset();
  _editConverted = false;
}

void DataLinker::onDismiss() {
  // The element is held weakly: an undo or a tab switch may delete it meanwhile.
  core::clock().callAfter(DismissDelayMs, this, [this] {
    if (currentLinker()) {
      if (_currentElement)
        _currentElement->updateData(false);
      // Releases the dialog's hold, which destroys a converted link that was never committed if
      // nothing else holds it. The element has re-read its data before this.
      setCurrentLinker(nullptr);
      _currentElement = nullptr;
    }
    cancelLinkerEdit();
    emit changed();
  });
}
