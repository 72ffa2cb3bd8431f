#pragma once
// The objects a VST 3 host hands a plug-in: its application context and
// component handler, the parameter changes and events of a block, and a byte
// stream. The host owns them; the plug-in's references change nothing. None
// allocates after construction, so the audio thread may fill the block's
// lists.
#include <cstdint>
#include <mutex>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vst3_abi/vst3.hpp"

namespace tools::vst3 {

// queryInterface, addRef and release for a host object that is `Interface`.
template <class Interface>
class HostObject : public Interface {
public:
    vst3_abi::tresult VST3_ABI_CALL queryInterface(const vst3_abi::TUID iid, void** obj) override {
        if (obj == nullptr) return vst3_abi::result_invalid_argument;
        const bool known = Interface::iid.matches(iid) || vst3_abi::FUnknown::iid.matches(iid);
        *obj = known ? static_cast<Interface*>(this) : nullptr;
        return known ? vst3_abi::result_ok : vst3_abi::result_no_interface;
    }
    uint32_t VST3_ABI_CALL addRef() override { return 1; }
    uint32_t VST3_ABI_CALL release() override { return 1; }

protected:
    ~HostObject() = default;
};

// The host's context and component handler, passing what the plug-in asks of
// its host on to our CLAP host: a latency change or reload becomes a restart
// request, a dirty state mark_dirty when the host has the state extension,
// and the editor's edits wait in `edits` (with a flush request) for the
// CLAP host's next process call or params flush. Main thread, but for the
// edits, which the audio thread takes when it gets the lock at once.
class HostApplication final : public vst3_abi::IHostApplication,
                              public vst3_abi::IComponentHandler,
                              public vst3_abi::IComponentHandler2 {
public:
    explicit HostApplication(const clap_host_t& host) : host_(host) {}

    vst3_abi::tresult VST3_ABI_CALL queryInterface(const vst3_abi::TUID iid, void** obj) override;
    uint32_t VST3_ABI_CALL addRef() override { return 1; }
    uint32_t VST3_ABI_CALL release() override { return 1; }

    vst3_abi::tresult VST3_ABI_CALL getName(vst3_abi::String128 name) override;
    vst3_abi::tresult VST3_ABI_CALL createInstance(vst3_abi::TUID, vst3_abi::TUID, void** obj) override;

    vst3_abi::tresult VST3_ABI_CALL beginEdit(vst3_abi::ParamID id) override;
    vst3_abi::tresult VST3_ABI_CALL performEdit(vst3_abi::ParamID id, vst3_abi::ParamValue value) override;
    vst3_abi::tresult VST3_ABI_CALL endEdit(vst3_abi::ParamID id) override;
    vst3_abi::tresult VST3_ABI_CALL restartComponent(int32_t flags) override;

    vst3_abi::tresult VST3_ABI_CALL setDirty(vst3_abi::TBool state) override;
    vst3_abi::tresult VST3_ABI_CALL requestOpenEditor(vst3_abi::FIDString) override {
        return vst3_abi::result_not_implemented;
    }
    vst3_abi::tresult VST3_ABI_CALL startGroupEdit() override { return vst3_abi::result_ok; }
    vst3_abi::tresult VST3_ABI_CALL finishGroupEdit() override { return vst3_abi::result_ok; }

    struct Edit {
        uint16_t type;  // clap_abi's gesture begin, param value or gesture end
        vst3_abi::ParamID id;
        vst3_abi::ParamValue normalized;
    };
    std::mutex edits_lock;
    std::vector<Edit> edits;  // guarded by edits_lock

private:
    vst3_abi::tresult record(Edit edit);

    const clap_host_t& host_;
};

// The parameter changes of one block: one queue per parameter, in the order
// of each parameter's first change, each with at most k_points points.
class ParameterChanges final : public HostObject<vst3_abi::IParameterChanges> {
public:
    static constexpr std::size_t k_points = 1024;

    explicit ParameterChanges(std::size_t parameters);
    void clear();
    // Adds a point to the queue of `id`; dropped when its queue or the queue list is full.
    void add(vst3_abi::ParamID id, int32_t offset, vst3_abi::ParamValue value);

    int32_t VST3_ABI_CALL getParameterCount() override { return static_cast<int32_t>(used_); }
    vst3_abi::IParamValueQueue* VST3_ABI_CALL getParameterData(int32_t index) override;
    vst3_abi::IParamValueQueue* VST3_ABI_CALL addParameterData(const vst3_abi::ParamID& id, int32_t& index) override;

private:
    class Queue final : public HostObject<vst3_abi::IParamValueQueue> {
    public:
        Queue() { points_.reserve(k_points); }
        void reset(vst3_abi::ParamID id) {
            id_ = id;
            points_.clear();
        }
        vst3_abi::ParamID VST3_ABI_CALL getParameterId() override { return id_; }
        int32_t VST3_ABI_CALL getPointCount() override { return static_cast<int32_t>(points_.size()); }
        vst3_abi::tresult VST3_ABI_CALL getPoint(int32_t index, int32_t& offset, vst3_abi::ParamValue& value) override;
        vst3_abi::tresult VST3_ABI_CALL addPoint(int32_t offset, vst3_abi::ParamValue value, int32_t& index) override;

    private:
        struct Point {
            int32_t offset;
            vst3_abi::ParamValue value;
        };
        vst3_abi::ParamID id_ = 0;
        std::vector<Point> points_;
    };

    std::vector<Queue> queues_;
    std::size_t used_ = 0;
};

// The events of one block, at most k_events of them.
class EventList final : public HostObject<vst3_abi::IEventList> {
public:
    static constexpr std::size_t k_events = 4096;

    EventList() { events_.reserve(k_events); }
    void clear() { events_.clear(); }

    int32_t VST3_ABI_CALL getEventCount() override { return static_cast<int32_t>(events_.size()); }
    vst3_abi::tresult VST3_ABI_CALL getEvent(int32_t index, vst3_abi::Event& event) override;
    vst3_abi::tresult VST3_ABI_CALL addEvent(vst3_abi::Event& event) override;

private:
    std::vector<vst3_abi::Event> events_;
};

// A byte stream in memory, read and written at one position.
class MemoryStream final : public HostObject<vst3_abi::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void rewind() { position_ = 0; }

    vst3_abi::tresult VST3_ABI_CALL read(void* buffer, int32_t num_bytes, int32_t* num_bytes_read) override;
    vst3_abi::tresult VST3_ABI_CALL write(void* buffer, int32_t num_bytes, int32_t* num_bytes_written) override;
    vst3_abi::tresult VST3_ABI_CALL seek(int64_t position, int32_t mode, int64_t* new_position) override;
    vst3_abi::tresult VST3_ABI_CALL tell(int64_t* position) override;

private:
    std::vector<uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace tools::vst3
