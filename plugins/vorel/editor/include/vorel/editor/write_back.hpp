#pragma once
// Sends the edits of one editor frame back: drawn gains into gains_lock,
// everything else to the host as parameter changes inside edit gestures.
#include "framework/param_setter.hpp"
#include "vorel/core/settings.hpp"
#include "vorel/editor/editor_state.hpp"
#include "vorel/link/vorel_params.hpp"

namespace vorel::editor {

// Whether a frame changed a value; one that is not a number always counts as changed.
bool value_changed(float before, float after);

// Compares the edited copy with the unedited one field by field: the drawn
// gains, then the shaping parameters, then the pitch options, each group in
// host order. While a pointer button is down the gestures of the continuous
// parameters stay open (one per dragged parameter); they end in the first
// frame without one. Stepped parameters and switches always get begin, value
// and end at once.
// The parameters take the new values at once (see framework::ParamSetter).
void write_back(const core::Settings& before, const core::Settings& after, bool pointer_down,
                OpenGestures& open_gestures, link::VorelParams& params, framework::ParamSetter& setter);

}  // namespace vorel::editor
