#pragma once

// The phone label editor's part of the start-up, called by app_modules::install().
namespace mobile_label_editor_pages {

// "My Labels" on its phone route.
void install();

}  // namespace mobile_label_editor_pages
