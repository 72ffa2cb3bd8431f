/*
 * Editor defaults: it supports only the embedded, non-floating window API, and it keeps only a
 * finite, positive scale.
 */
#include "framework/editor.hpp"

#include <cmath>

namespace framework {

bool Editor::is_api_supported(std::string_view api, bool is_floating) const {
    return !is_floating && api == k_window_api;
}

bool Editor::set_scale(double scale) {
    if (!std::isfinite(scale) || scale <= 0.0) return false;
    scale_ = scale;
    return true;
}

}  // namespace framework
