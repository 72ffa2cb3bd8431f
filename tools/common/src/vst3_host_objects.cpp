/*
 * Implements the host objects a VST 3 plug-in talks to. HostApplication answers the plug-in's
 * identity and handler calls by forwarding them to the CLAP host: a restart request, a dirty mark,
 * or a queued editor edit followed by a flush request. ParameterChanges keeps a fixed pool of
 * queues that one block refills; clear() only rewinds the used count. EventList and MemoryStream
 * are bounded and growable byte and event containers, each with a single cursor or count that
 * every call checks against.
 */
#include "vst3_host_objects.hpp"

#include <algorithm>
#include <cstring>

#include "vst3_abi/text.hpp"

namespace tools::vst3 {

using namespace vst3_abi;

// ---- HostApplication

tresult HostApplication::queryInterface(const TUID iid, void** obj) {
    // A null out-pointer is rejected before anything is written; for unknown interfaces the
    // out-pointer is set to null before result_no_interface is returned.
    if (obj == nullptr) return result_invalid_argument;
    // FUnknown is answered with the IHostApplication base, so both identity queries yield the same
    // pointer even though the class has three interface bases.
    if (FUnknown::iid.matches(iid) || IHostApplication::iid.matches(iid)) {
        *obj = static_cast<IHostApplication*>(this);
    } else if (IComponentHandler::iid.matches(iid)) {
        *obj = static_cast<IComponentHandler*>(this);
    } else if (IComponentHandler2::iid.matches(iid)) {
        *obj = static_cast<IComponentHandler2*>(this);
    } else {
        *obj = nullptr;
        return result_no_interface;
    }
    return result_ok;
}

tresult HostApplication::getName(String128 name) {
    // A host with no name gives an empty string; the copy is bounded by the 128 units of a
    // String128.
    copy_utf16(host_.name != nullptr ? host_.name : "", name, std::size(String128{}));
    return result_ok;
}

// The host makes no objects for the plug-in (no messages: the plug-ins it
// hosts have their controller in the component).
tresult HostApplication::createInstance(TUID, TUID, void** obj) {
    // The out-pointer is cleared so a caller that ignores the result never sees stale data.
    if (obj != nullptr) *obj = nullptr;
    return result_not_implemented;
}

// Appends one edit under the lock and then asks the CLAP host for a flush. The lock is released
// first because params_flush takes the same non-recursive mutex, and a host that flushed from
// inside request_flush would otherwise deadlock. Without the params extension the edit still waits
// for the next process call.
tresult HostApplication::record(Edit edit) {
    {
        const std::lock_guard lock(edits_lock);
        edits.push_back(edit);
    }
    const auto* params = static_cast<const clap_host_params_t*>(host_.get_extension(&host_, clap_abi::k_ext_params));
    if (params != nullptr) params->request_flush(&host_);
    return result_ok;
}

// Gesture begin and end carry no value, so 0.0 fills the normalized field.
tresult HostApplication::beginEdit(ParamID id) { return record({clap_abi::event_param_gesture_begin, id, 0.0}); }
tresult HostApplication::performEdit(ParamID id, ParamValue value) {
    return record({clap_abi::event_param_value, id, value});
}
tresult HostApplication::endEdit(ParamID id) { return record({clap_abi::event_param_gesture_end, id, 0.0}); }

// Only latency, reload and I/O changes become a CLAP restart request; every other flag is accepted
// and ignored with result_ok.
tresult HostApplication::restartComponent(int32_t flags) {
    if ((flags & (restart_latency_changed | restart_reload_component | restart_io_changed)) != 0)
        host_.request_restart(&host_);
    return result_ok;
}

// Only a dirty mark is passed on; clearing the dirty state has no CLAP counterpart here and is
// ignored.
tresult HostApplication::setDirty(TBool state) {
    const auto* dirty = static_cast<const clap_host_state_t*>(host_.get_extension(&host_, clap_abi::k_ext_state));
    if (state != 0 && dirty != nullptr) dirty->mark_dirty(&host_);
    return result_ok;
}

// ---- ParameterChanges

ParameterChanges::ParameterChanges(std::size_t parameters) : queues_(parameters) {}

// The queues keep their ids and reserved storage; each one is reset only when addParameterData
// hands it out again.
void ParameterChanges::clear() { used_ = 0; }

// The same index variable first receives the queue index and then the point index; neither value
// is needed afterwards.
void ParameterChanges::add(ParamID id, int32_t offset, ParamValue value) {
    int32_t index = 0;
    IParamValueQueue* queue = addParameterData(id, index);
    if (queue != nullptr) queue->addPoint(offset, value, index);
}

IParamValueQueue* ParameterChanges::getParameterData(int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < used_ ? &queues_[static_cast<std::size_t>(index)] : nullptr;
}

// A linear search finds the queue for this id. For example, changes to ids 7, 3, 7 use queues 0,
// 1, 0, and getParameterCount reports 2.
IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32_t& index) {
    for (std::size_t i = 0; i < used_; ++i) {
        if (queues_[i].getParameterId() == id) {
            index = static_cast<int32_t>(i);
            return &queues_[i];
        }
    }
    // The pool was sized once to the parameter count, so a new id beyond it gets no queue, and
    // add() silently drops the point.
    if (used_ == queues_.size()) return nullptr;
    queues_[used_].reset(id);
    index = static_cast<int32_t>(used_);
    return &queues_[used_++];
}

tresult ParameterChanges::Queue::getPoint(int32_t index, int32_t& offset, ParamValue& value) {
    if (index < 0 || static_cast<std::size_t>(index) >= points_.size()) return result_invalid_argument;
    offset = points_[static_cast<std::size_t>(index)].offset;
    value = points_[static_cast<std::size_t>(index)].value;
    return result_ok;
}

// Points are appended in call order with no sorting by offset; once a queue holds k_points points,
// further points return result_false.
tresult ParameterChanges::Queue::addPoint(int32_t offset, ParamValue value, int32_t& index) {
    if (points_.size() == k_points) return result_false;
    index = static_cast<int32_t>(points_.size());
    points_.push_back({offset, value});
    return result_ok;
}

// ---- EventList

tresult EventList::getEvent(int32_t index, Event& event) {
    if (index < 0 || static_cast<std::size_t>(index) >= events_.size()) return result_invalid_argument;
    event = events_[static_cast<std::size_t>(index)];
    return result_ok;
}

tresult EventList::addEvent(Event& event) {
    // Full at k_events; the event is dropped and result_false is reported.
    if (events_.size() == k_events) return result_false;
    events_.push_back(event);
    return result_ok;
}

// ---- MemoryStream

tresult MemoryStream::read(void* buffer, int32_t num_bytes, int32_t* num_bytes_read) {
    // A null buffer is allowed only for a zero-byte request.
    if (num_bytes < 0 || (buffer == nullptr && num_bytes > 0)) return result_invalid_argument;
    // The count is clamped to the bytes left after the cursor, and a cursor past the end counts as
    // no bytes left. For example, with size 10 and position 8, a 5-byte read copies 2 bytes.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(num_bytes), bytes_.size() - std::min(position_, bytes_.size()));
    if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (num_bytes_read != nullptr) *num_bytes_read = static_cast<int32_t>(count);
    return result_ok;
}

tresult MemoryStream::write(void* buffer, int32_t num_bytes, int32_t* num_bytes_written) {
    if (num_bytes < 0 || (buffer == nullptr && num_bytes > 0)) return result_invalid_argument;
    const auto count = static_cast<std::size_t>(num_bytes);
    // Writing past the end grows the buffer, and resize zero-fills any gap. For example, with size
    // 10 and position 12, a 3-byte write leaves size 15 with bytes 10 and 11 set to zero.
    if (bytes_.size() < position_ + count) bytes_.resize(position_ + count);
    if (count > 0) std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    if (num_bytes_written != nullptr) *num_bytes_written = num_bytes;
    return result_ok;
}

tresult MemoryStream::seek(int64_t position, int32_t mode, int64_t* new_position) {
    // An unknown seek mode maps to base -1 and is rejected below.
    const int64_t base = mode == seek_set   ? 0
                         : mode == seek_cur ? static_cast<int64_t>(position_)
                         : mode == seek_end ? static_cast<int64_t>(bytes_.size())
                                            : -1;
    // A target before byte 0 is refused, but a target beyond the end is allowed: a later read
    // returns nothing and a later write zero-fills up to it.
    if (base < 0 || base + position < 0) return result_invalid_argument;
    position_ = static_cast<std::size_t>(base + position);
    if (new_position != nullptr) *new_position = static_cast<int64_t>(position_);
    return result_ok;
}

tresult MemoryStream::tell(int64_t* position) {
    if (position == nullptr) return result_invalid_argument;
    *position = static_cast<int64_t>(position_);
    return result_ok;
}

}  // namespace tools::vst3
