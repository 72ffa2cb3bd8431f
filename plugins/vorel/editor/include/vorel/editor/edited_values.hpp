#pragma once
// The continuous values the editor set in earlier frames, which later frames
// build on in place of what the parameters read back. A control being dragged
// keeps its own value for the whole drag, whatever the host sends meanwhile;
// and an edited value stays exactly as the editor made it (without the
// rounding of the normalized scale) for as long as its parameter holds what
// was set. Once a parameter holds something else (automation, a loaded state,
// host modulation), the parameter wins. GUI thread only.
#include <array>

#include "vorel/core/settings.hpp"
#include "vorel/editor/editor_state.hpp"
#include "vorel/link/vorel_params.hpp"

namespace vorel::editor {

class EditedValues {
public:
    // Puts the kept values into a frame's copy built from the parameters;
    // `open` tells the gestures still open from the frames before.
    void apply(core::Settings& settings, const link::VorelParams& params, const OpenGestures& open);
    // Keeps what a frame edited, after its write-back has set the parameters:
    // the copy before and after the widgets.
    void keep(const core::Settings& before, const core::Settings& after, const link::VorelParams& params);

private:
    struct Kept {
        float value = 0.0f;
        double normalized = 0.0;  // the parameter's unmodulated value right after the edit
        bool valid = false;
    };

    std::array<Kept, core::k_continuous_param_count> continuous_{};
};

}  // namespace vorel::editor
