#include <algorithm>

#include "vorel/link/vorel_params.hpp"

namespace vorel {
namespace {

// What reaches a row's field of a value outside its set (see build_settings).
double into_field(const ParamSpec& p, double plain) {
    switch (p.kind) {
        case ParamKind::Note: return std::clamp<double>(plain, p.min, p.max);
        case ParamKind::Enumeration: return plain >= 0.0 && plain <= highest(p) ? plain : 0.0;
        default: return plain;
    }
}

}  // namespace

Settings build_settings(const VorelParams& params, const Gains& fallback) {
    Settings settings;
    if (!params.gains_lock.try_read(settings.gains)) settings.gains = fallback;
    for (std::size_t i = 0; i < k_param_count; ++i) {
        k_params[i].field.write(settings, into_field(k_params[i], params.plain(i)));
    }
    return settings;
}

}  // namespace vorel
