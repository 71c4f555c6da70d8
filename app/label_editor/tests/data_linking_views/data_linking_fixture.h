/*
 * Puts a text element into the editor and strips the link it came with, so a test starts from none
 * and adds its own. The link() helper sets the owner and the linker before the append, so the
 * update that follows finds the link complete; constant() goes the same way.
 */
#pragma once

// An element panel's data pieces over a test text element whose links each test sets.
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/views/editor_overlays.h"
#include "sidebar_panels/sidebar_panels_fixture.h"

class DataLinkingViewsTest : public SidebarPanelsTest {
 protected:
  WidgetSpecificController *element = nullptr;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    window->resize(900, 900);
    element = add(LabelWidgetType::text, QStringLiteral("t1"));
    ASSERT_NE(element, nullptr);
    clearLinks();
    linker().setCurrentLinker(nullptr);  // the element's first link was made current
  }

  void TearDown() override {
    // Closes a dialog the test left open and lets its fade run out before the base class takes the
    // editor down.
    overlays().hideOverlay();
    step(500);
    settle();
    SidebarPanelsTest::TearDown();
  }

  shell::OverlayControllers &overlays() { return editor_overlays::of(editor); }
  DataLinker &linker() { return *editor.dataLinker(); }

  void clearLinks() {
    while (!element->dataLinkers().empty())
      element->removeLinkFromList(element->dataLinkers().front().get());
  }

  template <typename T>
  std::shared_ptr<T> link(std::shared_ptr<T> made) {
    made->setOwnerElement(element);
    made->setDataLinker(&linker());
    element->appendDataLinker(made);
    element->updateData(false);
    return made;
  }

  std::shared_ptr<ConstDataLinkInformation> constant(const QString &text) {
    return link(std::make_shared<ConstDataLinkInformation>(text));
  }
};
