// Compile-time checks that our declarations have the byte layout of the VST 3 ABI on x86_64
// (System V on Linux and the Microsoft x64 ABI on Windows: every type used has the same size
// and alignment on both, so the figures are the same), and that identifiers take each
// platform's byte order. The offsets were worked out by hand from the standard's definitions.
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "vst3_abi/vst3.hpp"

// The stringized type name goes into the message, so a failure names the struct that drifted.
#define CHECK_SIZE(type, bytes) static_assert(sizeof(type) == (bytes), #type " size")
// The message names both the struct and the field whose offset differs.
#define CHECK_AT(type, field, at) static_assert(offsetof(type, field) == (at), #type "::" #field " offset")
// An interface is nothing but the pointer to its table of calls.
#define CHECK_INTERFACE(type) \
    static_assert(sizeof(type) == sizeof(void*) && std::is_abstract_v<type>, #type " is one table pointer")

namespace {

using namespace vst3_abi;

// Every pointer offset and size below counts 8-byte pointers.
static_assert(sizeof(void*) == 8, "only 64-bit targets are supported");
// The offsets below are only valid if these base widths hold. With them, a String128 of 128 char16
// units is the 256 bytes checked below.
static_assert(sizeof(char16) == 2 && sizeof(TBool) == 1 && sizeof(int) == 4);

CHECK_SIZE(Uid, 16);
CHECK_SIZE(TUID, 16);
CHECK_SIZE(String128, 256);

// The fields are laid end to end with no padding: 64 + 256 = 320, 320 + 128 = 448, and a 4-byte
// flags field ends at 452.
CHECK_SIZE(PFactoryInfo, 452);
CHECK_AT(PFactoryInfo, url, 64);
CHECK_AT(PFactoryInfo, email, 320);
CHECK_AT(PFactoryInfo, flags, 448);

// The 16-byte class id comes first, then a 4-byte cardinality, then 32 bytes of category from 20
// to 52, then 64 bytes of name ending at 116.
CHECK_SIZE(PClassInfo, 116);
CHECK_AT(PClassInfo, cardinality, 16);
CHECK_AT(PClassInfo, category, 20);
CHECK_AT(PClassInfo, name, 52);

CHECK_SIZE(PClassInfo2, 440);
CHECK_AT(PClassInfo2, cardinality, 16);
CHECK_AT(PClassInfo2, category, 20);
CHECK_AT(PClassInfo2, name, 52);
// The extended fields start right where PClassInfo ends, at 116. After 4 bytes of flags, 128 bytes
// of subcategories end at 248, and 64 bytes each follow for vendor, version and sdkVersion.
CHECK_AT(PClassInfo2, classFlags, 116);
CHECK_AT(PClassInfo2, subCategories, 120);
CHECK_AT(PClassInfo2, vendor, 248);
CHECK_AT(PClassInfo2, version, 312);
CHECK_AT(PClassInfo2, sdkVersion, 376);

// Here name, vendor, version and sdkVersion are char16 arrays, twice as wide, which is why
// classFlags moves from 116 to 52 + 128 = 180.
CHECK_SIZE(PClassInfoW, 696);
CHECK_AT(PClassInfoW, cardinality, 16);
CHECK_AT(PClassInfoW, category, 20);
CHECK_AT(PClassInfoW, name, 52);
CHECK_AT(PClassInfoW, classFlags, 180);
CHECK_AT(PClassInfoW, subCategories, 184);
CHECK_AT(PClassInfoW, vendor, 312);
CHECK_AT(PClassInfoW, version, 440);
CHECK_AT(PClassInfoW, sdkVersion, 568);

// The name is a String128 from 12 to 268, so busType and flags follow at 268 and 272.
CHECK_SIZE(BusInfo, 276);
CHECK_AT(BusInfo, direction, 4);
CHECK_AT(BusInfo, channelCount, 8);
CHECK_AT(BusInfo, name, 12);
CHECK_AT(BusInfo, busType, 268);
CHECK_AT(BusInfo, flags, 272);

CHECK_SIZE(RoutingInfo, 12);
CHECK_AT(RoutingInfo, busIndex, 4);
CHECK_AT(RoutingInfo, channel, 8);

CHECK_SIZE(ProcessSetup, 24);
CHECK_AT(ProcessSetup, symbolicSampleSize, 4);
CHECK_AT(ProcessSetup, maxSamplesPerBlock, 8);
// maxSamplesPerBlock ends at 12. The 4 bytes after it are padding that brings the 8-byte
// sampleRate to offset 16.
CHECK_AT(ProcessSetup, sampleRate, 16);

CHECK_SIZE(AudioBusBuffers, 24);
CHECK_AT(AudioBusBuffers, silenceFlags, 8);
// Both channel pointers share offset 16 because they overlap in one union.
CHECK_AT(AudioBusBuffers, channelBuffers32, 16);
CHECK_AT(AudioBusBuffers, channelBuffers64, 16);

CHECK_SIZE(ProcessData, 80);
CHECK_AT(ProcessData, symbolicSampleSize, 4);
CHECK_AT(ProcessData, numSamples, 8);
CHECK_AT(ProcessData, numInputs, 12);
CHECK_AT(ProcessData, numOutputs, 16);
// numOutputs ends at 20. Padding brings the first pointer to 24, and the remaining pointers follow
// 8 bytes apart up to 80.
CHECK_AT(ProcessData, inputs, 24);
CHECK_AT(ProcessData, outputs, 32);
CHECK_AT(ProcessData, inputParameterChanges, 40);
CHECK_AT(ProcessData, outputParameterChanges, 48);
CHECK_AT(ProcessData, inputEvents, 56);
CHECK_AT(ProcessData, outputEvents, 64);
CHECK_AT(ProcessData, processContext, 72);

CHECK_SIZE(FrameRate, 8);
CHECK_AT(FrameRate, flags, 4);

CHECK_SIZE(Chord, 4);
CHECK_AT(Chord, rootNote, 1);
CHECK_AT(Chord, chordMask, 2);

// samplesToNextClock ends at 108. The struct's 8-byte alignment rounds its size up to 112.
CHECK_SIZE(ProcessContext, 112);
CHECK_AT(ProcessContext, sampleRate, 8);
CHECK_AT(ProcessContext, projectTimeSamples, 16);
CHECK_AT(ProcessContext, systemTime, 24);
CHECK_AT(ProcessContext, continousTimeSamples, 32);
CHECK_AT(ProcessContext, projectTimeMusic, 40);
CHECK_AT(ProcessContext, barPositionMusic, 48);
CHECK_AT(ProcessContext, cycleStartMusic, 56);
CHECK_AT(ProcessContext, cycleEndMusic, 64);
CHECK_AT(ProcessContext, tempo, 72);
CHECK_AT(ProcessContext, timeSigNumerator, 80);
CHECK_AT(ProcessContext, timeSigDenominator, 84);
CHECK_AT(ProcessContext, chord, 88);
CHECK_AT(ProcessContext, smpteOffsetSubframes, 92);
CHECK_AT(ProcessContext, frameRate, 96);
CHECK_AT(ProcessContext, samplesToNextClock, 104);

CHECK_SIZE(NoteOnEvent, 20);
CHECK_AT(NoteOnEvent, pitch, 2);
CHECK_AT(NoteOnEvent, tuning, 4);
CHECK_AT(NoteOnEvent, velocity, 8);
CHECK_AT(NoteOnEvent, length, 12);
CHECK_AT(NoteOnEvent, noteId, 16);

CHECK_SIZE(NoteOffEvent, 16);
CHECK_AT(NoteOffEvent, pitch, 2);
CHECK_AT(NoteOffEvent, velocity, 4);
CHECK_AT(NoteOffEvent, noteId, 8);
CHECK_AT(NoteOffEvent, tuning, 12);

CHECK_SIZE(DataEvent, 16);
CHECK_AT(DataEvent, type, 4);
CHECK_AT(DataEvent, bytes, 8);

CHECK_SIZE(PolyPressureEvent, 12);
CHECK_AT(PolyPressureEvent, pressure, 4);
CHECK_AT(PolyPressureEvent, noteId, 8);

CHECK_SIZE(NoteExpressionValueEvent, 16);
CHECK_AT(NoteExpressionValueEvent, noteId, 4);
CHECK_AT(NoteExpressionValueEvent, value, 8);

CHECK_SIZE(NoteExpressionTextEvent, 24);
CHECK_AT(NoteExpressionTextEvent, noteId, 4);
CHECK_AT(NoteExpressionTextEvent, textLen, 8);
CHECK_AT(NoteExpressionTextEvent, text, 16);

CHECK_SIZE(ChordEvent, 16);
CHECK_AT(ChordEvent, bassNote, 2);
CHECK_AT(ChordEvent, mask, 4);
CHECK_AT(ChordEvent, textLen, 6);
CHECK_AT(ChordEvent, text, 8);

CHECK_SIZE(ScaleEvent, 16);
CHECK_AT(ScaleEvent, mask, 2);
CHECK_AT(ScaleEvent, textLen, 4);
CHECK_AT(ScaleEvent, text, 8);

CHECK_SIZE(LegacyMIDICCOutEvent, 4);
CHECK_AT(LegacyMIDICCOutEvent, channel, 1);
CHECK_AT(LegacyMIDICCOutEvent, value, 2);
CHECK_AT(LegacyMIDICCOutEvent, value2, 3);

// The union is as large as its largest member, the text event.
CHECK_SIZE(Event, 48);
// The header ends with type at 20. The union holds a pointer-bearing member, so it starts at 24,
// and 24 plus its 24 bytes gives 48.
CHECK_AT(Event, sampleOffset, 4);
CHECK_AT(Event, ppqPosition, 8);
CHECK_AT(Event, flags, 16);
CHECK_AT(Event, type, 18);
CHECK_AT(Event, noteOn, 24);
CHECK_AT(Event, noteExpressionText, 24);
CHECK_AT(Event, midiCCOut, 24);

CHECK_SIZE(ParameterInfo, 792);
CHECK_AT(ParameterInfo, title, 4);
CHECK_AT(ParameterInfo, shortTitle, 260);
CHECK_AT(ParameterInfo, units, 516);
CHECK_AT(ParameterInfo, stepCount, 772);
// stepCount ends at 776, which is already a multiple of 8, so the double needs no padding.
CHECK_AT(ParameterInfo, defaultNormalizedValue, 776);
CHECK_AT(ParameterInfo, unitId, 784);
CHECK_AT(ParameterInfo, flags, 788);

CHECK_SIZE(ViewRect, 16);
CHECK_AT(ViewRect, top, 4);
CHECK_AT(ViewRect, right, 8);
CHECK_AT(ViewRect, bottom, 12);

// Any data member or extra base would make an interface larger than one pointer, and the table the
// host calls through would no longer match.
CHECK_INTERFACE(FUnknown);
CHECK_INTERFACE(IPluginBase);
CHECK_INTERFACE(IPluginFactory);
CHECK_INTERFACE(IPluginFactory2);
CHECK_INTERFACE(IPluginFactory3);
CHECK_INTERFACE(IBStream);
CHECK_INTERFACE(IHostApplication);
CHECK_INTERFACE(IAttributeList);
CHECK_INTERFACE(IMessage);
CHECK_INTERFACE(IConnectionPoint);
CHECK_INTERFACE(IComponent);
CHECK_INTERFACE(IAudioProcessor);
CHECK_INTERFACE(IProcessContextRequirements);
CHECK_INTERFACE(IParamValueQueue);
CHECK_INTERFACE(IParameterChanges);
CHECK_INTERFACE(IEventList);
CHECK_INTERFACE(IComponentHandler);
CHECK_INTERFACE(IComponentHandler2);
CHECK_INTERFACE(IEditController);
CHECK_INTERFACE(IEditController2);
CHECK_INTERFACE(IMidiMapping);
CHECK_INTERFACE(IPlugView);
CHECK_INTERFACE(IPlugFrame);
CHECK_INTERFACE(IPlugViewContentScaleSupport);
CHECK_INTERFACE(IEventHandler);
CHECK_INTERFACE(ITimerHandler);
CHECK_INTERFACE(IRunLoop);

// Identifiers: IUnknown's GUID {00000000-0000-0000-C000-000000000046} and one with every byte
// distinct, in memory and as text.
constexpr bool same_bytes(const Uid& uid, std::string_view bytes) { return std::string_view(uid.bytes, 16) == bytes; }

// These bytes are the same on every platform only because the first eight bytes are zero, so field
// byte order cannot show here.
static_assert(same_bytes(FUnknown::iid, std::string_view("\0\0\0\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 16)));

// Every byte is distinct, so any reordering of bytes by make_uid shows up in the comparisons
// below.
constexpr Uid k_distinct = make_uid(0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF);
#if defined(_WIN32)
// On Windows the first 32-bit word and the two 16-bit halves of the second word are stored
// little-endian, as a COM GUID is. The last eight bytes stay in text order.
static_assert(same_bytes(k_distinct,
                         std::string_view("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16)));
#else
static_assert(same_bytes(k_distinct,
                         std::string_view("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16)));
#endif
// uid_word gives back the words passed to make_uid whatever the byte order in memory.
static_assert(uid_word(k_distinct, 0) == 0x00112233 && uid_word(k_distinct, 1) == 0x44556677 &&
              uid_word(k_distinct, 2) == 0x8899AABB && uid_word(k_distinct, 3) == 0xCCDDEEFF);
// uid_text spells the words in order in uppercase hex. Calling data() works only because its array
// ends with a zero.
static_assert(std::string_view(uid_text(k_distinct).data()) == "00112233445566778899AABBCCDDEEFF");
// Lowercase digits are accepted as well.
static_assert(parse_uid("00112233445566778899aabbccddeeff") == k_distinct);
static_assert(k_distinct.matches(uid_from_bytes(k_distinct.bytes).bytes));

constexpr std::string_view k_not_identifiers[] = {
    "",
    "00112233445566778899AABBCCDDEEF",    // 31 digits
    "00112233445566778899AABBCCDDEEFF0",  // 33 digits
    "00112233445566778899AABBCCDDEEFG",   // not a digit
    "0011223344556677 8899AABBCCDDEEF",   // a space
};
// A loop runs inside a constexpr function so that static_assert can check every entry. The
// function returns false at the first text that parses.
constexpr bool none_parse() {
    for (std::string_view text : k_not_identifiers)
        if (parse_uid(text)) return false;
    return true;
}
static_assert(none_parse());

}  // namespace
