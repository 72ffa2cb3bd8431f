#pragma once
// Where the last frame put each named item of the editor (knobs, buttons,
// canvas), in screen pixels. Lets tools and tests find controls by name
// instead of by hard-coded positions.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace vorel::editor {

struct ItemRect {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

class ItemRects {
public:
    void clear() { items_.clear(); }
    // Records the last ImGui item under `name`.
    void note_last_item(std::string_view name);
    std::optional<ItemRect> find(std::string_view name) const;

private:
    struct Named {
        std::string name;
        ItemRect rect;
    };
    std::vector<Named> items_;
};

}  // namespace vorel::editor
