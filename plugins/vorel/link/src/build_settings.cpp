/*
 * Turns the current parameter values into a core::Settings record. The gains come from one
 * non-blocking try of the gains lock, or from the caller's fallback when that fails. Each row of
 * core::k_params then writes its plain value into its own field. build_settings is read_settings
 * without the flag that says whether the gains were read.
 */
#include <algorithm>

#include "vorel/link/vorel_params.hpp"

namespace vorel::link {
namespace {

// What reaches a row's field of a value outside its set (see build_settings).
double into_field(const core::ParamSpec& p, double plain) {
    // Note rows are clamped to the row's min..max. An Enumeration value outside 0..highest falls
    // back to index 0; for example, with highest 3 a plain 5 becomes 0. Every other kind passes
    // through unchanged.
    switch (p.kind) {
        case core::ParamKind::Note: return std::clamp<double>(plain, p.min, p.max);
        case core::ParamKind::Enumeration: return plain >= 0.0 && plain <= core::highest(p) ? plain : 0.0;
        default: return plain;
    }
}

}  // namespace

core::Settings build_settings(const VorelParams& params, const core::Gains& fallback) {
    return read_settings(params, fallback).settings;
}

SettingsRead read_settings(const VorelParams& params, const core::Gains& fallback) {
    SettingsRead read;
    // try_read fails while a writer holds the lock, while the reader count is full, or once the
    // gains are poisoned; in each case the fallback gains are used instead.
    read.gains_read = params.gains_lock.try_read(read.settings.gains);
    if (!read.gains_read) read.settings.gains = fallback;
    for (std::size_t i = 0; i < core::k_param_count; ++i) {
        core::k_params[i].field.write(read.settings, into_field(core::k_params[i], params.plain(i)));
    }
    return read;
}

}  // namespace vorel::link
