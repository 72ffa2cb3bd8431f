#pragma once
// What the frozen per-frame engine shares with the product: the settings
// record, the gain law, the note model and the small value types. Everything
// else in this folder is a copy taken before the block engine replaced it.
#include "dsp/follower_settings.hpp"
#include "dsp/frame.hpp"
#include "dsp/notes.hpp"
#include "dsp/result.hpp"
#include "dsp/saturating_cast.hpp"
#include "reference/shared.hpp"
#include "vorel/core/engine_snapshot.hpp"
#include "vorel/core/gain_law.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::reference {

using dsp::FollowerSettings;
using dsp::Frame;
using dsp::frequency_to_note;
using dsp::note_to_frequency;
using dsp::saturating_cast;
using dsp::Scale;
using dsp::snap_to_key;
using dsp::Source;

}  // namespace vorel::reference
