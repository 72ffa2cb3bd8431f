#pragma once
// Separator lines in the theme's LINE colour, each taking `spacing` px of room
// across its line with the line in the middle.
namespace ui {

// Across the available width.
void separator(float spacing);

// Upright, `height` tall, for a row of items.
void vertical_separator(float spacing, float height);

}  // namespace ui
