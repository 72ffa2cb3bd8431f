#pragma once
// The text styles and spacings several parts of the editor share; each part
// keeps the ones only it uses.
#include "ui/fonts.hpp"

namespace vorel::editor {

inline constexpr ui::TextStyle k_caption = ui::regular(11.0f);      // captions beside and above controls
inline constexpr ui::TextStyle k_button_text = ui::regular(12.0f);  // small buttons: views, presets, shapes, undo
inline constexpr float k_separator_spacing = 6.0f;                  // the space a separator line takes
inline constexpr float k_popup_min_width = 220.0f;                  // of a popup's contents

}  // namespace vorel::editor
