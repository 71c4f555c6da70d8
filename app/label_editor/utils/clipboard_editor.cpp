/*
 * Keeps copied elements as JSON snapshots and builds new elements from them. copy fills the
 * snapshot list, and cut also deletes the originals and sets a flag that lets a complete paste
 * empty the list. paste runs in stages: it registers the copies inside one undo batch, points
 * their group lists at the new ids, then shifts the new elements.
 */
#include "label_editor/utils/clipboard_editor.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QHash>
#include <QSet>

// A JSON value owns its maps and lists, so a copy of one is a deep copy: nothing of
// a snapshot is shared with the live element or with another paste.

void ClipboardEditor::copy() {
  _pasteCount = 0;
  _snapshots.clear();
  const WidgetManager &registry = *_editor->widgetManager();
  QStringList ids;
  if (registry.collidingWidgets.isEmpty()) {
    if (const WidgetSpecificController *current = registry.currentWidgetController())
      ids = current->copyMyself();
  } else {
    for (const QString &selected : registry.collidingWidgets)
      if (const WidgetSpecificController *element = registry.element(selected))
        ids.append(element->copyMyself());
  }
  // Selected members of one group can each name the whole group; the first mention of an id is
  // kept, which preserves the order.
  ids.removeDuplicates();
  for (const QString &id : ids) {
    const WidgetSpecificController *element = registry.element(id);
    if (!element)
      continue;
    const nlohmann::ordered_json entry = element->returnCopyValues();
    ClipboardSnapshot snapshot;
    snapshot.sourceUuid = id;
    snapshot.labelWidgetType = element->labelWidgetType();
    if (entry.contains("values"))
      snapshot.values = entry["values"];
    _snapshots.push_back(std::move(snapshot));
  }
}

void ClipboardEditor::cut() {
  // Leaving here keeps the earlier content, which copy() would clear.
  if (!_editor->currentWidgetController())
    return;
  // Must come before the removal, since the snapshots are read from the live elements.
  copy();
  _editor->removeCurrentWidget();
  _isCut = true;
}

void ClipboardEditor::paste() {
  if (_snapshots.empty())
    return;
  // Raised before use, so the first paste after a copy is shifted by 10, the second by 20.
  ++_pasteCount;
  const double offset = _pasteCount * pasteStep;
  WidgetManager &registry = *_editor->widgetManager();
  const QStringList before = registry.labelItems.keys();
  // The ids present before the paste; the last loop shifts whatever is registered and not in this
  // set.
  const QSet<QString> existing(before.begin(), before.end());
  QHash<QString, QString> newIds;
  QStringList added;
  bool rfidSkipped = false;

  UndoRedoController &history = *_editor->undoRedoController();
  history.beginAdditionBatch();
  try {
    for (const ClipboardSnapshot &snapshot : _snapshots) {
      // Asked again for each snapshot, as a copy added earlier in this loop may count as well.
      if (snapshot.labelWidgetType == LabelWidgetType::rfid && _editor->rfidWidget()) {
        rfidSkipped = true;
        continue;
      }
      const QString newId = IDEditor::generateID(*_editor, _uuidSource);
      nlohmann::ordered_json entry = {{"uuid", newId.toStdString()},
                                      {"values", snapshot.values},
                                      {"type", "update"},
                                      {"isDuplicate", true}};
      std::optional<QString> imagePath;
      // A media copy always hands the factory a path, an empty one if none is stored; other kinds
      // pass none.
      if (snapshot.labelWidgetType == LabelWidgetType::media) {
        const auto &values = entry["values"];
        imagePath = values.contains("imagePath") && values["imagePath"].is_string()
                        ? QString::fromStdString(values["imagePath"].get<std::string>())
                        : QString();
      }
      auto element = _factory ? _factory(snapshot.labelWidgetType, _editor, newId, imagePath)
                              : ElementFactory::create(snapshot.labelWidgetType, _editor, newId, imagePath);
      // A skipped copy gets no entry in newIds, so the group step below leaves it out of its
      // group.
      if (!element) {
        sdk_func::error(QStringLiteral("[ClipboardEditor] ElementFactory 未能构造副本，已跳过：type=") +
                        snapshot.labelWidgetType.widgetType() + QStringLiteral(", sourceUuid=") +
                        snapshot.sourceUuid + QStringLiteral(", newUuid=") + newId);
        continue;
      }
      _editor->addLabelItem(element, entry);
      newIds.insert(snapshot.sourceUuid, newId);
      added.append(newId);
    }
  } catch (...) {
    history.endAdditionBatch();
    throw;
  }
  history.endAdditionBatch();

  // A group copied whole becomes a group of the copies; a member pasted alone is on
  // its own.
  for (const QString &id : added) {
    WidgetSpecificController *element = registry.element(id);
    if (!element || !element->isGrouped())
      continue;
    QStringList group;
    // Runs after all copies are made, since a member may refer to one created later. A list of A
    // and B becomes A2 and B2; if only A was pasted, one id remains, which is below two, and the
    // copy leaves the group.
    for (const QString &old : element->groupWith())
      if (newIds.contains(old))
        group.append(newIds.value(old));
    if (group.size() < 2) {
      element->setIsGrouped(false);
      group.clear();
    }
    element->setGroupWith(group);
  }

  // Set directly: a paste may land partly outside the label, and it is not a step of
  // its own in the history.
  for (const QString &id : registry.labelItems.keys()) {
    if (existing.contains(id))
      continue;
    WidgetSpecificController *element = registry.element(id);
    if (!element)
      continue;
    element->setXPos(element->xPos() + offset);
    element->setYPos(element->yPos() + offset);
    element->updateTextControllers();
    element->notifyListeners();
  }

  // Cut content is used up by one paste. If an RFID element was skipped, the content and the flag
  // stay, so it can still be pasted into another document.
  if (_isCut && !rfidSkipped) {
    _snapshots.clear();
    _isCut = false;
  }
  // Reported once at the end, however many snapshots were skipped.
  if (rfidSkipped)
    _editor->_notifyRfidDataRejected(i18n::tr(QStringLiteral("rfidPasteSkippedExisting")));
}
