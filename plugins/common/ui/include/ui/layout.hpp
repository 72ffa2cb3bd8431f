#pragma once
// Placement helpers on top of ImGui's cursor: explicit gaps, a narrower
// content region, and rows whose items are centred vertically.
#include <imgui.h>

namespace ui {

// Extra vertical gap on top of the item spacing.
void add_space(float px);

// Moves the cursor right so that an item of this width is centred in the
// available width.
void centre_next(float width);

// Limits the content region to `width` from the cursor for its lifetime, so
// that GetContentRegionAvail() and the widgets that fill it stop there.
class WidthLimit {
public:
    explicit WidthLimit(float width);
    ~WidthLimit();
    WidthLimit(const WidthLimit&) = delete;
    WidthLimit& operator=(const WidthLimit&) = delete;

private:
    float saved_content_max_;
    float saved_work_max_;
};

// A row across the available width, `height` tall, whose items have known
// sizes: each is centred vertically; the left group grows rightwards and the
// right group leftwards from the right edge, both with the item spacing.
class Row {
public:
    explicit Row(float height);

    // Moves the cursor to the top-left of the next item of the left group.
    void next(ImVec2 size);
    // The same for the right group, which starts at the row's right edge.
    void next_from_right(ImVec2 size);
    // An extra gap before the next item of the left group.
    void space(float px);

    float height() const { return height_; }
    // Moves the cursor below the row and reports the row as one item.
    void end();

private:
    ImVec2 origin_;
    float width_;
    float height_;
    float left_;
    float right_;
    bool left_empty_ = true;
    bool right_empty_ = true;
};

}  // namespace ui
