#pragma once
// Walking the preset bar's menu with the pointer, as its tests do.
#include <string>

#include "editor_harness.hpp"

namespace vorel::editor::test {

// A click on the preset's name, which opens (or closes) the menu.
inline void open_preset_menu(EditorHarness& harness) {
    harness.click(harness.item("preset-menu").centre());
    harness.frame();
}

// Points at an item that opens a submenu.
inline void point_at(EditorHarness& harness, const std::string& item) {
    harness.move_to(harness.item(item).centre());
    harness.frame();
    harness.frame();
}

// Opens the menu, its factory presets and their tag `tag`, then clicks the preset `name`.
inline void choose_factory_preset(EditorHarness& harness, const std::string& tag, const std::string& name) {
    open_preset_menu(harness);
    point_at(harness, "Factory presets");
    point_at(harness, "factory-tag:" + tag);
    harness.click(harness.item("preset:" + name).centre());
    harness.pause();
}

}  // namespace vorel::editor::test
