/*
 * Turns the difference between a frame's unedited and edited settings into writes. Gains go
 * straight into gains_lock when any band changed. Continuous parameters are set inside gestures
 * whose open state lives in the caller's OpenGestures flags, which must persist from frame to
 * frame for every begin_set to get its end_set. Stepped parameters and switches each get a
 * complete begin, set and end within the same call.
 */
#include "vorel/ui/write_back.hpp"

#include <cmath>

namespace vorel {
namespace {

// One changed band is enough for the whole array to be written.
bool gains_changed(const Gains& before, const Gains& after) {
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (value_changed(before[k], after[k])) return true;
    }
    return false;
}

// The whole gesture in one call, so these parameters never leave one open.
void send_at_once(framework::ParamSetter& setter, framework::Param& param, double normalized) {
    setter.begin_set(param);
    setter.set_normalized(param, normalized);
    setter.end_set(param);
}

void write_continuous(const Settings& before, const Settings& after, bool pointer_down,
                      OpenGestures& open, VorelParams& params, framework::ParamSetter& setter) {
    for (std::size_t i = 0; i < k_continuous_param_count; ++i) {
        FloatParam& param = params.*k_continuous_params[i].param;
        const float value = after.*k_continuous_params[i].field;
        const bool edited = value_changed(before.*k_continuous_params[i].field, value);
        if (edited) {
            // Only the first edited frame of a drag begins the gesture; later frames only set the
            // value.
            if (!open[i]) setter.begin_set(param);
            open[i] = true;
            setter.set_normalized(param, param.normalize(value));
        }
        // Checked even in frames without an edit, so releasing the pointer closes every open
        // gesture, e.g. a Tilt drag whose last frame did not move still gets its end_set.
        if (!pointer_down && open[i]) {
            setter.end_set(param);
            open[i] = false;
        }
    }
}

void write_stepped(const Settings& before, const Settings& after, VorelParams& params,
                   framework::ParamSetter& setter) {
    // The count is compared as an integer and cast to int32_t for normalize.
    if (before.harmonics != after.harmonics) {
        send_at_once(setter, params.harmonics, params.harmonics.normalize(static_cast<int32_t>(after.harmonics)));
    }
    if (before.snap != after.snap) send_at_once(setter, params.snap, params.snap.normalize(after.snap));
    if (before.bypass != after.bypass) send_at_once(setter, params.bypass, params.bypass.normalize(after.bypass));
    if (before.source != after.source) {
        send_at_once(setter, params.source, params.source.normalize(static_cast<int32_t>(after.source)));
    }
    // The pitch parameters live in their own group but follow the same begin, set and end pattern.
    PitchParams& pitch = params.pitch_params;
    if (before.pitch.note != after.pitch.note) {
        send_at_once(setter, pitch.note, pitch.note.normalize(after.pitch.note));
    }
    if (before.pitch.scale != after.pitch.scale) {
        send_at_once(setter, pitch.scale, pitch.scale.normalize(static_cast<int32_t>(after.pitch.scale)));
    }
    if (before.pitch.bends != after.pitch.bends) {
        send_at_once(setter, pitch.bends, pitch.bends.normalize(after.pitch.bends));
    }
}

}  // namespace

bool value_changed(float before, float after) {
    // Exact comparison: any difference, however small, counts as an edit.
    return before != after || std::isnan(before) || std::isnan(after);
}

void write_back(const Settings& before, const Settings& after, bool pointer_down,
                OpenGestures& open_gestures, VorelParams& params, framework::ParamSetter& setter) {
    // Gains go to the lock and never to the host or the gesture flags.
    if (gains_changed(before.gains, after.gains)) params.gains_lock.write(after.gains);
    write_continuous(before, after, pointer_down, open_gestures, params, setter);
    write_stepped(before, after, params, setter);
}

}  // namespace vorel
