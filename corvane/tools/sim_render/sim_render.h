#pragma once
// Paints a window of a window dump (win::sim::Ui::Dump) as classic Windows draws it:
// button faces, 3-D edges, radio and check marks, edits, list views with their header
// and check boxes, progress bars. 96 DPI; the fonts are the renderer's own, so the
// pictures are for people to look at and the dump for tests to compare.

#include <string>

namespace corvane_render {

// Writes the index-th top window of the dump as PNG to path; false with a reason in
// error when the dump is no dump, there is no such window, or the file cannot be written.
bool RenderWindowToPng(const std::string &dumpJson, std::size_t index, const std::string &path,
                       std::string *error = nullptr);

}  // namespace corvane_render
