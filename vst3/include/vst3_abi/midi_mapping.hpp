#pragma once
// IMidiMapping: the parameter a MIDI controller moves. Hosts turn incoming MIDI controllers,
// channel pressure and pitch bend into parameter changes through it; plug-ins never see them.
#include "funknown.hpp"
#include "parameter_changes.hpp"

namespace vst3_abi {

using CtrlNumber = int16_t;  // controller_numbers

// MIDI control change numbers, then the messages the standard numbers after them.
enum controller_numbers : CtrlNumber {
    ctrl_bank_select_msb = 0,
    ctrl_mod_wheel = 1,
    ctrl_breath = 2,
    ctrl_foot = 4,
    ctrl_porta_time = 5,
    ctrl_data_entry_msb = 6,
    ctrl_volume = 7,
    ctrl_balance = 8,
    ctrl_pan = 10,
    ctrl_expression = 11,
    ctrl_effect_1 = 12,
    ctrl_effect_2 = 13,
    ctrl_gpc_1 = 16,
    ctrl_gpc_2 = 17,
    ctrl_gpc_3 = 18,
    ctrl_gpc_4 = 19,
    ctrl_bank_select_lsb = 32,
    ctrl_data_entry_lsb = 38,
    ctrl_sustain_on_off = 64,
    ctrl_porta_on_off = 65,
    ctrl_sostenuto_on_off = 66,
    ctrl_soft_pedal_on_off = 67,
    ctrl_legato_foot_switch_on_off = 68,
    ctrl_hold_2_on_off = 69,
    ctrl_sound_variation = 70,
    ctrl_filter_cutoff = 71,
    ctrl_release_time = 72,
    ctrl_attack_time = 73,
    ctrl_filter_resonance = 74,
    ctrl_decay_time = 75,
    ctrl_vibrato_rate = 76,
    ctrl_vibrato_depth = 77,
    ctrl_vibrato_delay = 78,
    ctrl_sound_controller_10 = 79,
    ctrl_gpc_5 = 80,
    ctrl_gpc_6 = 81,
    ctrl_gpc_7 = 82,
    ctrl_gpc_8 = 83,
    ctrl_porta_control = 84,
    ctrl_effect_1_depth = 91,
    ctrl_effect_2_depth = 92,
    ctrl_effect_3_depth = 93,
    ctrl_effect_4_depth = 94,
    ctrl_effect_5_depth = 95,
    ctrl_data_increment = 96,
    ctrl_data_decrement = 97,
    ctrl_nrpn_select_lsb = 98,
    ctrl_nrpn_select_msb = 99,
    ctrl_rpn_select_lsb = 100,
    ctrl_rpn_select_msb = 101,
    ctrl_all_sounds_off = 120,
    ctrl_reset_all_controllers = 121,
    ctrl_local_control_on_off = 122,
    ctrl_all_notes_off = 123,
    ctrl_omni_mode_off = 124,
    ctrl_omni_mode_on = 125,
    ctrl_poly_mode_on_off = 126,
    ctrl_poly_mode_on = 127,
    ctrl_after_touch = 128,  // channel pressure
    ctrl_pitch_bend = 129,
    ctrl_count = 130,  // the numbers IMidiMapping takes: 0 to 129
    // Only in LegacyMIDICCOutEvent::controlNumber:
    ctrl_program_change = 130,
    ctrl_poly_pressure = 131,  // value: the key, value2: the pressure
    ctrl_quarter_frame = 132,
};

// Optional, on the controller; called on the host's main thread.
class IMidiMapping : public FUnknown {
public:
    // The parameter that controller `number` on `channel` of event input bus `bus_index` moves:
    // result_true and `id`, or result_false for none.
    virtual tresult VST3_ABI_CALL getMidiControllerAssignment(int32_t bus_index, int16_t channel, CtrlNumber number,
                                                              ParamID& id) = 0;

    static constexpr Uid iid = make_uid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

}  // namespace vst3_abi
