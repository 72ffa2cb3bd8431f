#pragma once
// A selectable label that picks one value of a setting: selected while the
// setting has that value, noted under its text, with its tooltip.
#include "ui/button.hpp"
#include "ui/text.hpp"
#include "vorel/editor/item_rects.hpp"

namespace vorel::editor {

template <class T>
void choice(const char* label, T& setting, T value, ui::TextStyle style, const char* tooltip, ItemRects& items) {
    if (ui::selectable_label(label, setting == value, style)) setting = value;
    items.note_last_item(label);
    ui::tooltip(tooltip);
}

}  // namespace vorel::editor
