#pragma once

#include <functional>

class QPushButton;

// The code panels' entry to the GS1 element builder: a full-width outlined button with a
// checklist icon reading "GS1 AI Assistant".
namespace gs1_builder_entry_button {
QPushButton *build(std::function<void()> onTap);
}  // namespace gs1_builder_entry_button
