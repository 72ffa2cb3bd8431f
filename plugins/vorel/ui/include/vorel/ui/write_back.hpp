#pragma once
// Sends the edits of one editor frame back: drawn gains into gains_lock,
// everything else to the host as parameter changes inside edit gestures.
#include "framework/param_setter.hpp"
#include "vorel/core/settings.hpp"
#include "vorel/plugin/vorel_params.hpp"
#include "vorel/ui/editor_state.hpp"

namespace vorel {

// The continuous parameters and their fields, in the order of the open_gestures flags.
struct ContinuousParam {
    float Settings::*field;
    FloatParam VorelParams::*param;
};
inline constexpr ContinuousParam k_continuous_params[k_continuous_param_count] = {
    {&Settings::tilt, &VorelParams::tilt},       {&Settings::odd_even, &VorelParams::odd_even},
    {&Settings::between, &VorelParams::between}, {&Settings::width, &VorelParams::width},
    {&Settings::smooth, &VorelParams::smooth},   {&Settings::gate, &VorelParams::gate},
    {&Settings::mix, &VorelParams::mix},         {&Settings::output, &VorelParams::output},
};

// Whether a frame changed a value; one that is not a number always counts as changed.
bool value_changed(float before, float after);

// Compares the edited copy with the unedited one field by field. While a
// pointer button is down the gestures of the continuous parameters stay open
// (one per dragged parameter); they end in the first frame without one.
// Stepped parameters and switches always get begin, value and end at once.
// The parameters take the new values at once (see framework::ParamSetter).
void write_back(const Settings& before, const Settings& after, bool pointer_down,
                OpenGestures& open_gestures, VorelParams& params, framework::ParamSetter& setter);

}  // namespace vorel
