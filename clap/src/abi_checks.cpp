// Compile-time checks that our declarations have the byte layout of the CLAP
// 1.2.2 C ABI on x86_64 (System V on Linux and the Microsoft x64 ABI on
// Windows; every type used is fixed-width or a pointer, so both agree).
// The offsets were worked out by hand from the standard's definitions.
#include <cstddef>

#include "clap_abi/clap.hpp"

// Fails the build when sizeof differs, with a message stringized from the type name, such as
// "clap_version_t size".
#define CHECK_SIZE(type, bytes) static_assert(sizeof(type) == (bytes), #type " size")
// Does the same for offsetof on one field, with a message such as "clap_plugin_t::init offset";
// offsetof applies because these are plain C structs.
#define CHECK_AT(type, field, at) static_assert(offsetof(type, field) == (at), #type "::" #field " offset")

// Every figure below assumes 8-byte pointers aligned to 8, so the build stops here before the
// offsets can mislead.
static_assert(sizeof(void*) == 8, "only 64-bit targets are supported");
// Bool fields are counted as one byte each, as in the resize hints at bytes 0, 1 and 2.
static_assert(sizeof(bool) == 1, "CLAP's bool is one byte");

// Three uint32_t fields give 12 bytes with 4-byte alignment, so a pointer that follows one lands
// at 16.
CHECK_SIZE(clap_version_t, 12);

CHECK_SIZE(clap_plugin_entry_t, 40);
// init sits at 16, not 12, because 4 bytes of padding follow the 12-byte version to align the
// pointer.
CHECK_AT(clap_plugin_entry_t, init, 16);
CHECK_AT(clap_plugin_entry_t, deinit, 24);
CHECK_AT(clap_plugin_entry_t, get_factory, 32);

CHECK_SIZE(clap_plugin_factory_t, 24);
CHECK_AT(clap_plugin_factory_t, create_plugin, 16);

// 16 bytes of version and padding plus nine 8-byte pointers: 16 + 72 = 88.
CHECK_SIZE(clap_plugin_descriptor_t, 88);
CHECK_AT(clap_plugin_descriptor_t, id, 16);
CHECK_AT(clap_plugin_descriptor_t, name, 24);
CHECK_AT(clap_plugin_descriptor_t, vendor, 32);
CHECK_AT(clap_plugin_descriptor_t, url, 40);
CHECK_AT(clap_plugin_descriptor_t, manual_url, 48);
CHECK_AT(clap_plugin_descriptor_t, support_url, 56);
CHECK_AT(clap_plugin_descriptor_t, version, 64);
CHECK_AT(clap_plugin_descriptor_t, description, 72);
CHECK_AT(clap_plugin_descriptor_t, features, 80);

// desc at 0, plugin_data at 8, then ten function pointers: 16 + 80 = 96.
CHECK_SIZE(clap_plugin_t, 96);
CHECK_AT(clap_plugin_t, plugin_data, 8);
CHECK_AT(clap_plugin_t, init, 16);
CHECK_AT(clap_plugin_t, destroy, 24);
CHECK_AT(clap_plugin_t, activate, 32);
CHECK_AT(clap_plugin_t, deactivate, 40);
CHECK_AT(clap_plugin_t, start_processing, 48);
CHECK_AT(clap_plugin_t, stop_processing, 56);
CHECK_AT(clap_plugin_t, reset, 64);
CHECK_AT(clap_plugin_t, process, 72);
CHECK_AT(clap_plugin_t, get_extension, 80);
CHECK_AT(clap_plugin_t, on_main_thread, 88);

// 16 bytes of version and padding, then host_data, four strings and four function pointers: 16 + 9
// × 8 = 88.
CHECK_SIZE(clap_host_t, 88);
CHECK_AT(clap_host_t, host_data, 16);
CHECK_AT(clap_host_t, name, 24);
CHECK_AT(clap_host_t, vendor, 32);
CHECK_AT(clap_host_t, url, 40);
CHECK_AT(clap_host_t, version, 48);
CHECK_AT(clap_host_t, get_extension, 56);
CHECK_AT(clap_host_t, request_restart, 64);
CHECK_AT(clap_host_t, request_process, 72);
CHECK_AT(clap_host_t, request_callback, 80);

// Every event starts with this 16-byte header, so each event's own fields below begin at byte 16.
CHECK_SIZE(clap_event_header_t, 16);
CHECK_AT(clap_event_header_t, time, 4);
CHECK_AT(clap_event_header_t, space_id, 8);
CHECK_AT(clap_event_header_t, type, 10);
CHECK_AT(clap_event_header_t, flags, 12);

// channel sits 2 bytes after port_index, and velocity starts at 32, so the event totals 40.
CHECK_SIZE(clap_event_note_t, 40);
CHECK_AT(clap_event_note_t, note_id, 16);
CHECK_AT(clap_event_note_t, port_index, 20);
CHECK_AT(clap_event_note_t, channel, 22);
CHECK_AT(clap_event_note_t, key, 24);
CHECK_AT(clap_event_note_t, velocity, 32);

CHECK_SIZE(clap_event_note_expression_t, 40);
CHECK_AT(clap_event_note_expression_t, expression_id, 16);
CHECK_AT(clap_event_note_expression_t, note_id, 20);
CHECK_AT(clap_event_note_expression_t, port_index, 24);
CHECK_AT(clap_event_note_expression_t, channel, 26);
CHECK_AT(clap_event_note_expression_t, key, 28);
CHECK_AT(clap_event_note_expression_t, value, 32);

// cookie lands at 24 after the 4-byte param_id and 4 bytes of padding; value starts at 48 and ends
// the event at 56.
CHECK_SIZE(clap_event_param_value_t, 56);
CHECK_AT(clap_event_param_value_t, param_id, 16);
CHECK_AT(clap_event_param_value_t, cookie, 24);
CHECK_AT(clap_event_param_value_t, note_id, 32);
CHECK_AT(clap_event_param_value_t, port_index, 36);
CHECK_AT(clap_event_param_value_t, channel, 38);
CHECK_AT(clap_event_param_value_t, key, 40);
CHECK_AT(clap_event_param_value_t, value, 48);

// Laid out like the value event, with amount in the same place at 48.
CHECK_SIZE(clap_event_param_mod_t, 56);
CHECK_AT(clap_event_param_mod_t, amount, 48);

// The header plus one 4-byte id gives 20, with no tail padding, since nothing in it needs 8-byte
// alignment.
CHECK_SIZE(clap_event_param_gesture_t, 20);
CHECK_AT(clap_event_param_gesture_t, param_id, 16);

// flags at 16, then nine 8-byte values from 24 through 88, bar_number at 96, and two 2-byte fields
// at 100 and 102, ending at 104.
CHECK_SIZE(clap_event_transport_t, 104);
CHECK_AT(clap_event_transport_t, flags, 16);
CHECK_AT(clap_event_transport_t, song_pos_beats, 24);
CHECK_AT(clap_event_transport_t, song_pos_seconds, 32);
CHECK_AT(clap_event_transport_t, tempo, 40);
CHECK_AT(clap_event_transport_t, tempo_inc, 48);
CHECK_AT(clap_event_transport_t, loop_start_beats, 56);
CHECK_AT(clap_event_transport_t, loop_end_beats, 64);
CHECK_AT(clap_event_transport_t, loop_start_seconds, 72);
CHECK_AT(clap_event_transport_t, loop_end_seconds, 80);
CHECK_AT(clap_event_transport_t, bar_start, 88);
CHECK_AT(clap_event_transport_t, bar_number, 96);
CHECK_AT(clap_event_transport_t, tsig_num, 100);
CHECK_AT(clap_event_transport_t, tsig_denom, 102);

// data at 18 leaves 2 bytes for port_index; the event totals 24.
CHECK_SIZE(clap_event_midi_t, 24);
CHECK_AT(clap_event_midi_t, port_index, 16);
CHECK_AT(clap_event_midi_t, data, 18);

CHECK_SIZE(clap_event_midi_sysex_t, 40);
CHECK_AT(clap_event_midi_sysex_t, buffer, 24);
CHECK_AT(clap_event_midi_sysex_t, size, 32);

// data spans 16 bytes, from 20 to 36, and the total has no padding to 8.
CHECK_SIZE(clap_event_midi2_t, 36);
CHECK_AT(clap_event_midi2_t, data, 20);

// size and get follow one pointer-sized field at 0.
CHECK_SIZE(clap_input_events_t, 24);
CHECK_AT(clap_input_events_t, size, 8);
CHECK_AT(clap_input_events_t, get, 16);
CHECK_SIZE(clap_output_events_t, 16);
CHECK_AT(clap_output_events_t, try_push, 8);

// Two channel-array pointers at 0 and 8, two uint32_t at 16 and 20, and the 8-byte mask at 24: 32
// in all.
CHECK_SIZE(clap_audio_buffer_t, 32);
CHECK_AT(clap_audio_buffer_t, data64, 8);
CHECK_AT(clap_audio_buffer_t, channel_count, 16);
CHECK_AT(clap_audio_buffer_t, latency, 20);
CHECK_AT(clap_audio_buffer_t, constant_mask, 24);

// The 8-byte steady_time, then frames_count at 8 and 4 bytes of padding before transport at 16;
// two counts sit at 40 and 44 between the pointers.
CHECK_SIZE(clap_process_t, 64);
CHECK_AT(clap_process_t, frames_count, 8);
CHECK_AT(clap_process_t, transport, 16);
CHECK_AT(clap_process_t, audio_inputs, 24);
CHECK_AT(clap_process_t, audio_outputs, 32);
CHECK_AT(clap_process_t, audio_inputs_count, 40);
CHECK_AT(clap_process_t, audio_outputs_count, 44);
CHECK_AT(clap_process_t, in_events, 48);
CHECK_AT(clap_process_t, out_events, 56);

// Each stream is a ctx pointer plus one function pointer: 16 bytes.
CHECK_SIZE(clap_istream_t, 16);
CHECK_AT(clap_istream_t, read, 8);
CHECK_SIZE(clap_ostream_t, 16);
CHECK_AT(clap_ostream_t, write, 8);

// id at 0, name from 4 to 260, flags and channel_count at 260 and 264, padding to port_type at
// 272, and in_place_pair at 280, padded to 288.
CHECK_SIZE(clap_audio_port_info_t, 288);
CHECK_AT(clap_audio_port_info_t, name, 4);
CHECK_AT(clap_audio_port_info_t, flags, 260);
CHECK_AT(clap_audio_port_info_t, channel_count, 264);
CHECK_AT(clap_audio_port_info_t, port_type, 272);
CHECK_AT(clap_audio_port_info_t, in_place_pair, 280);
CHECK_SIZE(clap_plugin_audio_ports_t, 16);

// has_main_input at 268 is followed by 3 bytes of padding to reach 272, and then 4 more bytes to
// align the pointer at 280; the output trio repeats this from 288, ending at 304.
CHECK_SIZE(clap_audio_ports_config_t, 304);
CHECK_AT(clap_audio_ports_config_t, name, 4);
CHECK_AT(clap_audio_ports_config_t, input_port_count, 260);
CHECK_AT(clap_audio_ports_config_t, output_port_count, 264);
CHECK_AT(clap_audio_ports_config_t, has_main_input, 268);
CHECK_AT(clap_audio_ports_config_t, main_input_channel_count, 272);
CHECK_AT(clap_audio_ports_config_t, main_input_port_type, 280);
CHECK_AT(clap_audio_ports_config_t, has_main_output, 288);
CHECK_AT(clap_audio_ports_config_t, main_output_channel_count, 292);
CHECK_AT(clap_audio_ports_config_t, main_output_port_type, 296);
CHECK_SIZE(clap_plugin_audio_ports_config_t, 24);

// Three uint32_t fields plus 256 name bytes: 12 + 256 = 268, with no padding, since alignment is
// 4.
CHECK_SIZE(clap_note_port_info_t, 268);
CHECK_AT(clap_note_port_info_t, supported_dialects, 4);
CHECK_AT(clap_note_port_info_t, preferred_dialect, 8);
CHECK_AT(clap_note_port_info_t, name, 12);
CHECK_SIZE(clap_plugin_note_ports_t, 16);

// The name ends at 272 and module ends at 1296; the three doubles sit at 1296, 1304 and 1312,
// ending at 1320.
CHECK_SIZE(clap_param_info_t, 1320);
CHECK_AT(clap_param_info_t, flags, 4);
CHECK_AT(clap_param_info_t, cookie, 8);
CHECK_AT(clap_param_info_t, name, 16);
CHECK_AT(clap_param_info_t, module, 272);
CHECK_AT(clap_param_info_t, min_value, 1296);
CHECK_AT(clap_param_info_t, max_value, 1304);
CHECK_AT(clap_param_info_t, default_value, 1312);
// Six function pointers: 6 × 8 = 48, with flush last at 40.
CHECK_SIZE(clap_plugin_params_t, 48);
CHECK_AT(clap_plugin_params_t, flush, 40);
CHECK_SIZE(clap_host_params_t, 24);

// Tables of one or two function pointers come to 8 or 16 bytes.
CHECK_SIZE(clap_plugin_state_t, 16);
CHECK_SIZE(clap_host_state_t, 8);
CHECK_SIZE(clap_plugin_latency_t, 8);
CHECK_SIZE(clap_host_latency_t, 8);
CHECK_SIZE(clap_plugin_tail_t, 8);
CHECK_SIZE(clap_plugin_render_t, 16);

CHECK_SIZE(clap_window_t, 16);
CHECK_AT(clap_window_t, win32, 8);
CHECK_AT(clap_window_t, x11, 8);
// Three bools, one byte of padding, then two uint32_t at 4 and 8: 12 bytes in all.
CHECK_SIZE(clap_gui_resize_hints_t, 12);
CHECK_AT(clap_gui_resize_hints_t, can_resize_vertically, 1);
CHECK_AT(clap_gui_resize_hints_t, preserve_aspect_ratio, 2);
CHECK_AT(clap_gui_resize_hints_t, aspect_ratio_width, 4);
CHECK_AT(clap_gui_resize_hints_t, aspect_ratio_height, 8);
// 15 function pointers give 120, with hide last at 112; the host table's 5 give 40.
CHECK_SIZE(clap_plugin_gui_t, 120);
CHECK_AT(clap_plugin_gui_t, hide, 112);
CHECK_SIZE(clap_host_gui_t, 40);

// page_name runs from 260 to 516 and eight 4-byte ids from 516 to 548; the bool at 548 is padded
// from 549 up to 552.
CHECK_SIZE(clap_remote_controls_page_t, 552);
CHECK_AT(clap_remote_controls_page_t, page_id, 256);
CHECK_AT(clap_remote_controls_page_t, page_name, 260);
CHECK_AT(clap_remote_controls_page_t, param_ids, 516);
CHECK_AT(clap_remote_controls_page_t, is_for_preset, 548);
CHECK_SIZE(clap_plugin_remote_controls_t, 16);

// Pointer count × 8; for example, the three fd calls give 24.
CHECK_SIZE(clap_host_thread_check_t, 16);
CHECK_SIZE(clap_host_voice_info_t, 8);
CHECK_SIZE(clap_plugin_timer_support_t, 8);
CHECK_SIZE(clap_host_timer_support_t, 16);
CHECK_SIZE(clap_plugin_posix_fd_support_t, 8);
CHECK_SIZE(clap_host_posix_fd_support_t, 24);

CHECK_SIZE(clap_universal_plugin_id_t, 16);
// receiver_data at 0, then ten function pointers from 8 through 80: 88.
CHECK_SIZE(clap_preset_discovery_metadata_receiver_t, 88);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, on_error, 8);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, begin_preset, 16);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, add_plugin_id, 24);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, set_soundpack_id, 32);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, set_flags, 40);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, add_creator, 48);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, set_description, 56);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, set_timestamps, 64);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, add_feature, 72);
CHECK_AT(clap_preset_discovery_metadata_receiver_t, add_extra_info, 80);
CHECK_SIZE(clap_preset_discovery_filetype_t, 24);
CHECK_AT(clap_preset_discovery_filetype_t, file_extension, 16);
// flags and kind are 4-byte fields, each followed by padding, so name sits at 8 and location at
// 24.
CHECK_SIZE(clap_preset_discovery_location_t, 32);
CHECK_AT(clap_preset_discovery_location_t, name, 8);
CHECK_AT(clap_preset_discovery_location_t, kind, 16);
CHECK_AT(clap_preset_discovery_location_t, location, 24);
// flags, padding, then six strings from 8 through 48, and the timestamp at 56: 64.
CHECK_SIZE(clap_preset_discovery_soundpack_t, 64);
CHECK_AT(clap_preset_discovery_soundpack_t, id, 8);
CHECK_AT(clap_preset_discovery_soundpack_t, image_path, 48);
CHECK_AT(clap_preset_discovery_soundpack_t, release_timestamp, 56);
CHECK_SIZE(clap_preset_discovery_provider_descriptor_t, 40);
CHECK_AT(clap_preset_discovery_provider_descriptor_t, id, 16);
CHECK_AT(clap_preset_discovery_provider_descriptor_t, name, 24);
CHECK_AT(clap_preset_discovery_provider_descriptor_t, vendor, 32);
CHECK_SIZE(clap_preset_discovery_provider_t, 48);
CHECK_AT(clap_preset_discovery_provider_t, provider_data, 8);
CHECK_AT(clap_preset_discovery_provider_t, init, 16);
CHECK_AT(clap_preset_discovery_provider_t, destroy, 24);
CHECK_AT(clap_preset_discovery_provider_t, get_metadata, 32);
CHECK_AT(clap_preset_discovery_provider_t, get_extension, 40);
// Version and padding take 16 bytes, then four strings at 16 through 40, indexer_data at 48, and
// four function pointers at 56 through 80.
CHECK_SIZE(clap_preset_discovery_indexer_t, 88);
CHECK_AT(clap_preset_discovery_indexer_t, name, 16);
CHECK_AT(clap_preset_discovery_indexer_t, vendor, 24);
CHECK_AT(clap_preset_discovery_indexer_t, url, 32);
CHECK_AT(clap_preset_discovery_indexer_t, version, 40);
CHECK_AT(clap_preset_discovery_indexer_t, indexer_data, 48);
CHECK_AT(clap_preset_discovery_indexer_t, declare_filetype, 56);
CHECK_AT(clap_preset_discovery_indexer_t, declare_location, 64);
CHECK_AT(clap_preset_discovery_indexer_t, declare_soundpack, 72);
CHECK_AT(clap_preset_discovery_indexer_t, get_extension, 80);
CHECK_SIZE(clap_preset_discovery_factory_t, 24);
CHECK_AT(clap_preset_discovery_factory_t, get_descriptor, 8);
CHECK_AT(clap_preset_discovery_factory_t, create, 16);
CHECK_SIZE(clap_plugin_preset_load_t, 8);
CHECK_SIZE(clap_host_preset_load_t, 16);
CHECK_AT(clap_host_preset_load_t, loaded, 8);
