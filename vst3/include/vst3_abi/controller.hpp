#pragma once
// IEditController: the parameters the host shows and automates, their texts and values, the
// controller's own state and its editor; IComponentHandler, the host's side of parameter edits
// and restarts.
#include "funknown.hpp"
#include "parameter_changes.hpp"
#include "stream.hpp"

namespace vst3_abi {

class IPlugView;

using UnitID = int32_t;
using KnobMode = int32_t;  // knob_modes

// ParameterInfo::flags
enum parameter_flags : int32_t {
    param_no_flags = 0,
    param_can_automate = 1 << 0,
    param_is_read_only = 1 << 1,  // not settable from outside the plug-in, so not automatable
    param_is_wrap_around = 1 << 2,
    param_is_list = 1 << 3,    // shown as a list of its steps' texts
    param_is_hidden = 1 << 4,  // not shown, and read-only
    param_is_program_change = 1 << 15,
    param_is_bypass = 1 << 16,  // the plug-in's bypass; at most one parameter
};

// stepCount 0 is a continuous parameter, 1 a toggle, n > 1 one of n + 1 values; a stepped
// default is its step divided by stepCount. Texts are UTF-16.
struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;  // 0 is the root unit
    int32_t flags;  // parameter_flags
};

// IEditController::createView
inline constexpr const char8* k_view_type_editor = "editor";

// IComponentHandler::restartComponent: what changed and what the host must read again.
enum restart_flags : int32_t {
    restart_reload_component = 1 << 0,
    restart_io_changed = 1 << 1,
    restart_param_values_changed = 1 << 2,
    restart_latency_changed = 1 << 3,  // the host reactivates the plug-in and asks again
    restart_param_titles_changed = 1 << 4,
    restart_midi_cc_assignment_changed = 1 << 5,
    restart_note_expression_changed = 1 << 6,
    restart_io_titles_changed = 1 << 7,
    restart_prefetchable_support_changed = 1 << 8,
    restart_routing_info_changed = 1 << 9,
    restart_keyswitch_changed = 1 << 10,
    restart_param_id_mapping_changed = 1 << 11,
};

// IEditController2::setKnobMode
enum knob_modes : KnobMode {
    knob_circular = 0,           // circular, jumping to the clicked angle
    knob_relative_circular = 1,  // circular, moving from where it is
    knob_linear = 2,             // following vertical movement
};

// The host's handler given to the controller; called on the host's main thread. A user's edit
// of a parameter is beginEdit, performEdit for each new value, endEdit.
class IComponentHandler : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL beginEdit(ParamID id) = 0;
    virtual tresult VST3_ABI_CALL performEdit(ParamID id, ParamValue value_normalized) = 0;
    virtual tresult VST3_ABI_CALL endEdit(ParamID id) = 0;
    virtual tresult VST3_ABI_CALL restartComponent(int32_t flags) = 0;  // restart_flags

    static constexpr Uid iid = make_uid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

// Queried from the handler. Edits between startGroupEdit and finishGroupEdit share one time.
class IComponentHandler2 : public FUnknown {
public:
    // Something other than parameters has changed since the project was saved.
    virtual tresult VST3_ABI_CALL setDirty(TBool state) = 0;
    virtual tresult VST3_ABI_CALL requestOpenEditor(FIDString name) = 0;  // k_view_type_editor
    virtual tresult VST3_ABI_CALL startGroupEdit() = 0;
    virtual tresult VST3_ABI_CALL finishGroupEdit() = 0;

    static constexpr Uid iid = make_uid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
};

// Called on the host's main thread. Values are normalized (0 to 1) unless named plain.
// setParamNormalized comes from the host and is never reported back through the handler.
class IEditController : public IPluginBase {
public:
    // The component's state, as its getState wrote it.
    virtual tresult VST3_ABI_CALL setComponentState(IBStream* state) = 0;
    virtual tresult VST3_ABI_CALL setState(IBStream* state) = 0;
    virtual tresult VST3_ABI_CALL getState(IBStream* state) = 0;
    virtual int32_t VST3_ABI_CALL getParameterCount() = 0;
    virtual tresult VST3_ABI_CALL getParameterInfo(int32_t param_index, ParameterInfo& info) = 0;
    virtual tresult VST3_ABI_CALL getParamStringByValue(ParamID id, ParamValue value_normalized, String128 string) = 0;
    virtual tresult VST3_ABI_CALL getParamValueByString(ParamID id, TChar* string, ParamValue& value_normalized) = 0;
    virtual ParamValue VST3_ABI_CALL normalizedParamToPlain(ParamID id, ParamValue value_normalized) = 0;
    virtual ParamValue VST3_ABI_CALL plainParamToNormalized(ParamID id, ParamValue plain_value) = 0;
    virtual ParamValue VST3_ABI_CALL getParamNormalized(ParamID id) = 0;
    virtual tresult VST3_ABI_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult VST3_ABI_CALL setComponentHandler(IComponentHandler* handler) = 0;
    // A new view of the type `name` (k_view_type_editor) with one reference for the caller, or null.
    virtual IPlugView* VST3_ABI_CALL createView(FIDString name) = 0;

    static constexpr Uid iid = make_uid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

// Optional. The host's knob mode, and its requests to open the plug-in's help or about box
// (only_check: answer whether it could, without opening anything).
class IEditController2 : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL setKnobMode(KnobMode mode) = 0;
    virtual tresult VST3_ABI_CALL openHelp(TBool only_check) = 0;
    virtual tresult VST3_ABI_CALL openAboutBox(TBool only_check) = 0;

    static constexpr Uid iid = make_uid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

}  // namespace vst3_abi
