#pragma once
// The events of one block on the event buses: notes, pressure, note expressions, chords,
// scales, system exclusive data and, outward, MIDI controller messages.
#include "funknown.hpp"
#include "process_context.hpp"

namespace vst3_abi {

using NoteExpressionTypeID = uint32_t;
using NoteExpressionValue = double;  // normalized, 0 to 1

// Event::type
enum event_types : uint16_t {
    event_note_on = 0,
    event_note_off = 1,
    event_data = 2,
    event_poly_pressure = 3,
    event_note_expression_value = 4,
    event_note_expression_text = 5,
    event_chord = 6,
    event_scale = 7,
    event_legacy_midi_cc_out = 65535,
};

// Event::flags
enum event_flags : uint16_t {
    event_is_live = 1u << 0,  // played live, from a keyboard
    event_user_reserved_1 = 1u << 14,
    event_user_reserved_2 = 1u << 15,
};

// DataEvent::type
enum data_event_types : uint32_t {
    data_midi_sysex = 0,
};

// Note ids in this range are the plug-in's own; hosts never use them.
inline constexpr int32_t k_note_id_user_range_lower = -10000;
inline constexpr int32_t k_note_id_user_range_upper = -1000;

// pitch: MIDI note number 0 to 127; tuning in cents; velocity 0 to 1; noteId -1 when there is
// none.
struct NoteOnEvent {
    int16_t channel;
    int16_t pitch;
    float tuning;
    float velocity;
    int32_t length;  // in samples, when known; a note-off follows in any case
    int32_t noteId;
};

struct NoteOffEvent {
    int16_t channel;
    int16_t pitch;
    float velocity;
    int32_t noteId;
    float tuning;
};

struct DataEvent {
    uint32_t size;  // bytes
    uint32_t type;  // data_event_types
    const uint8_t* bytes;
};

struct PolyPressureEvent {
    int16_t channel;
    int16_t pitch;
    float pressure;  // 0 to 1
    int32_t noteId;
};

struct NoteExpressionValueEvent {
    NoteExpressionTypeID typeId;
    int32_t noteId;
    NoteExpressionValue value;
};

struct NoteExpressionTextEvent {
    NoteExpressionTypeID typeId;
    int32_t noteId;
    uint32_t textLen;  // characters, without the terminating null
    const TChar* text;
};

struct ChordEvent {
    int16_t root;
    int16_t bassNote;
    int16_t mask;  // bit 0 is the root
    uint16_t textLen;
    const TChar* text;
};

struct ScaleEvent {
    int16_t root;
    int16_t mask;  // bit 0 is C, bit 1 C#, ...
    uint16_t textLen;
    const TChar* text;
};

// A MIDI controller message a plug-in sends on an output event bus; controlNumber is one of
// controller_numbers (midi_mapping.hpp).
struct LegacyMIDICCOutEvent {
    uint8_t controlNumber;
    int8_t channel;
    int8_t value;
    int8_t value2;  // pitch bend's second byte, a poly pressure's pressure
};

struct Event {
    int32_t busIndex;
    int32_t sampleOffset;  // from the start of the block
    TQuarterNotes ppqPosition;
    uint16_t flags;  // event_flags
    uint16_t type;   // event_types: which member of the union holds the event
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

// The events of a block, for all event buses.
class IEventList : public FUnknown {
public:
    virtual int32_t VST3_ABI_CALL getEventCount() = 0;
    virtual tresult VST3_ABI_CALL getEvent(int32_t index, Event& event) = 0;
    virtual tresult VST3_ABI_CALL addEvent(Event& event) = 0;

    static constexpr Uid iid = make_uid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

}  // namespace vst3_abi
