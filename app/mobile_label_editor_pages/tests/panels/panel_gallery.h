#pragma once

#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

// The phone window with a dark panel column, the test clock, a display unit of mm and
// a preferences store of the test's own. addRow puts a caption and a control into the
// column; editor() registers an editor controller as the editing screen does.
class PanelGallery : public PhoneWindowFixture {
 protected:
  PanelGallery() {
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelGallery"));
    panel->setStyleSheet(QStringLiteral("#panelGallery { background: #1E1E1E; } QLabel { color: #BDBDBD; }"));
    column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    window->setCentralWidget(panel);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    flush();
  }
  ~PanelGallery() override { EditorUnitPreference::instance().setUnit(EditorUnit::mm); }

  template <class W>
  W *addRow(const QString &caption, W *control) {
    if (!caption.isEmpty()) {
      auto *label = new QLabel(caption);
      column->addWidget(label);
    }
    column->addWidget(control);
    flush();
    return control;
  }
  void endColumn() {
    column->addStretch(1);
    flush();
  }

  MobileLabelContentEditorController &editor() {
    return core::ServiceLocator::instance().put(std::make_unique<MobileLabelContentEditorController>());
  }

  core::MemoryPreferences preferencesStore;
  core::ScopedPreferences scopedPreferences{preferencesStore};
  QWidget *panel = nullptr;
  QVBoxLayout *column = nullptr;
};
