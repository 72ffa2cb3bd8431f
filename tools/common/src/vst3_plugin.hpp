#pragma once
// A VST 3 plug-in class shown to our tools as a CLAP plug-in, so that every
// tool and test drives both formats through one interface. The calls map as
// a VST 3 host makes them:
//   init                initialize, then activateBus on every bus (the sidechain
//                       and the note output too)
//   activate            setupProcessing (realtime, 32-bit) and setActive(true)
//   start/stop_processing, reset   setProcessing(true / false; false then true)
//   process             one process call: parameter values become the block's
//                       parameter changes at their times (normalized: whole
//                       steps divided by the step count), notes and MIDI notes
//                       note-on and note-off events (a choke, and MIDI's all
//                       notes off or all sound off, a note-off of key -1, every
//                       key of the channel); other events are dropped. The
//                       audio input ports passed become as many input buses
//                       (a second one is the sidechain), and the note-on and
//                       note-off events sent on the output event list CLAP
//                       note events on the output list
//   params              the controller's parameters, in CLAP's value scale
//   state               the component's state; a load also goes to the
//                       controller's setComponentState
//   audio-ports         the main buses (ids 0 and 1) and an auxiliary input bus
//                       as the sidechain port (id 2)
//   audio-ports-config  "Stereo" (0) and "Mono" (1) through setBusArrangements,
//                       the sidechain as wide as the main buses
//   note-ports          the note input bus (id 0), the note output bus (id 1)
// Only classes whose component is also its controller are supported.
#include <memory>

#include "clap_abi/clap.hpp"
#include "vst3_abi/vst3.hpp"

namespace tools::vst3 {

// A new plug-in of class `class_id` made by `factory` for `host`, or null.
// `descriptor` outlives it.
const clap_plugin_t* create_plugin(vst3_abi::IPluginFactory& factory, const vst3_abi::Uid& class_id,
                                   const clap_plugin_descriptor_t& descriptor, const clap_host_t& host);

}  // namespace tools::vst3
