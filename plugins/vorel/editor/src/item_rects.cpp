/*
 * Keeps the screen rectangle of each named control from its last layout. A name noted again
 * overwrites its rectangle, and find() returns nothing for a name never noted.
 */
#include "vorel/editor/item_rects.hpp"

namespace vorel::editor {

void ItemRects::note_last_item(std::string_view name) {
    const ItemRect rect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    for (Named& item : items_) {
        if (item.name == name) {
            item.rect = rect;
            return;
        }
    }
    items_.push_back({std::string(name), rect});
}

std::optional<ItemRect> ItemRects::find(std::string_view name) const {
    for (const Named& item : items_) {
        if (item.name == name) return item.rect;
    }
    return std::nullopt;
}

}  // namespace vorel::editor
