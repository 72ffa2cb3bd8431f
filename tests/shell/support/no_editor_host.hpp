#pragma once
// An editor host that grants nothing, for the plug-in object made without a host.
#include "framework/editor.hpp"

namespace test_host {

class NoEditorHost final : public framework::EditorHost {
public:
    bool request_resize(framework::Size) override { return false; }
    bool register_timer(uint32_t, clap_id&) override { return false; }
    bool unregister_timer(clap_id) override { return false; }
    void request_callback() override {}
    void mark_dirty() override {}
    bool register_fd(int) override { return false; }
    bool unregister_fd(int) override { return false; }
};

}  // namespace test_host
