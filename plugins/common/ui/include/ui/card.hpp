#pragma once
// The framed panel around every box of the editor: a vertical gradient from
// CARD_TOP to CARD_BOTTOM beneath the contents, a 1 px LINE outline, a faint
// highlight along the top edge and 14 px of margin inside.
#include <optional>

#include <imgui.h>

#include "ui/layout.hpp"

namespace ui {

struct CardSize {
    float content_width = 0.0f;  // 0: the whole available width
    float min_content_height = 0.0f;
};

class Card {
public:
    explicit Card(CardSize size);
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;
    // Closes the frame and paints it beneath the contents laid out since.
    void end();

private:
    ImVec2 origin_;
    float outer_width_;
    float min_outer_height_;
    bool painting_;
    ImDrawListSplitter splitter_;
    std::optional<WidthLimit> width_limit_;
};

template <class Contents>
void card(CardSize size, Contents&& contents) {
    Card frame(size);
    contents();
    frame.end();
}

}  // namespace ui
