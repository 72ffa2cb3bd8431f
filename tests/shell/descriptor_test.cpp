// What a host finds in the library: entry, factory, descriptor, extensions.
#include <cstring>
#include <string>
#include <vector>

#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::TestHost;
using test_host::TestPlugin;

// Copies the descriptor's null-terminated features array into strings, keeping its order, so the
// whole list can be compared with one EXPECT_EQ against a vector literal.
std::vector<std::string> features(const clap_plugin_descriptor_t& descriptor) {
    std::vector<std::string> list;
    for (const char* const* f = descriptor.features; *f != nullptr; ++f) list.emplace_back(*f);
    return list;
}

// Factory ids must match exactly: a different version suffix, different case, an empty string or a
// null id all get a null factory.
TEST(PluginEntry, AnswersOnlyThePluginAndPresetDiscoveryFactories) {
    const clap_plugin_entry_t& e = entry();
    EXPECT_EQ(e.clap_version.major, 1u);
    EXPECT_EQ(e.clap_version.minor, 2u);
    EXPECT_EQ(e.clap_version.revision, 2u);
    EXPECT_NE(e.get_factory("clap.plugin-factory"), nullptr);
    // Only the /2 spelling of the preset-discovery id is answered; the /1 spelling is among the
    // ids below that must give null.
    EXPECT_NE(e.get_factory("clap.preset-discovery-factory/2"), nullptr);
    for (const char* other : {"clap.preset-discovery-factory/1", "clap.plugin-factory/2", "", "CLAP.PLUGIN-FACTORY"})
        EXPECT_EQ(e.get_factory(other), nullptr) << other;
    // A null id is a separate call because the loop above only passes real strings; it must also
    // return null.
    EXPECT_EQ(e.get_factory(nullptr), nullptr);
}

TEST(PluginFactory, ListsOneDescriptor) {
    const clap_plugin_factory_t& f = factory();
    ASSERT_EQ(f.get_plugin_count(&f), 1u);
    // Index 1 is one past the single descriptor, so it must be refused even though index 0 exists.
    EXPECT_EQ(f.get_plugin_descriptor(&f, 1), nullptr);
    const clap_plugin_descriptor_t* d = f.get_plugin_descriptor(&f, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 2u);
    EXPECT_STREQ(d->id, k_plugin_id);
    EXPECT_STREQ(d->name, "Vorel");
    EXPECT_STREQ(d->vendor, "Ostrel");
    // The url is an empty string, so it is compared with EXPECT_STREQ, while manual_url and
    // support_url must be null pointers and are compared with EXPECT_EQ.
    EXPECT_STREQ(d->url, "");
    EXPECT_EQ(d->manual_url, nullptr);
    EXPECT_EQ(d->support_url, nullptr);
    // The version is compared against the VOREL_VERSION macro, so this check needs no edit when
    // that macro changes.
    EXPECT_STREQ(d->version, VOREL_VERSION);
    EXPECT_STREQ(d->description, "EQ the harmonics of the played note: a cut on harmonic 3 stays on harmonic 3");
    EXPECT_EQ(features(*d), (std::vector<std::string>{"audio-effect", "equalizer", "stereo", "mono"}));
    // The id ends in the product and has a two-label maker prefix.
    const std::string id = d->id;
    // Guards the substr below: if the id were not longer than the suffix, size() - 13 would wrap
    // around as an unsigned value.
    ASSERT_GT(id.size(), std::strlen(".ostrel.vorel"));
    EXPECT_EQ(id.substr(id.size() - 13), ".ostrel.vorel");
    // Three dots means four labels, such as a.b.c.d: the last two are the suffix checked above and
    // the first two are the maker prefix.
    EXPECT_EQ(std::count(id.begin(), id.end(), '.'), 3);
}

TEST(PluginFactory, CreatesOnlyForTheExactId) {
    TestHost host;
    EXPECT_TRUE(TestPlugin(factory(), host, k_plugin_id).created());
    // Each near miss differs in one way: case of the whole id, case of the last label, a trailing
    // space, a missing last label, or emptiness.
    for (const char* other : {"COM.OSTRELAUDIO.OSTREL.VOREL", "com.ostrelaudio.ostrel.Vorel",
                              "com.ostrelaudio.ostrel.vorel ", "com.ostrelaudio.ostrel", ""}) {
        const clap_plugin_factory_t& f = factory();
        EXPECT_EQ(f.create_plugin(&f, host.clap(), other), nullptr) << other;
    }
    const clap_plugin_factory_t& f = factory();
    EXPECT_EQ(f.create_plugin(&f, host.clap(), nullptr), nullptr);
}

TEST_F(PluginAbi, AnswersItsExtensionsAndNoOthers) {
    ASSERT_TRUE(plugin.created());
    // Compared by address, so the plugin must point at the very descriptor the factory lists, not
    // just a copy with equal contents.
    EXPECT_EQ(plugin.clap()->desc, factory().get_plugin_descriptor(&factory(), 0));
    // Both the final and the draft spellings of remote controls and preset load must be answered.
    for (const char* id :
         {"clap.audio-ports", "clap.audio-ports-config", "clap.note-ports", "clap.params", "clap.state", "clap.latency",
          "clap.tail", "clap.render", "clap.gui", "clap.remote-controls/2", "clap.remote-controls.draft/2",
          "clap.remote-controls", "clap.preset-load/2", "clap.preset-load.draft/2"})
        EXPECT_NE(plugin.extension<void>(id), nullptr) << id;
    // These ids differ from supported ones only by a version suffix, a missing suffix or a
    // trailing space, so the lookup must compare ids exactly.
    for (const char* id : {"clap.voice-info", "clap.note-name", "clap.state-context/2", "clap.preset-load",
                           "clap.thread-check", "clap.params/2", "", "clap.gui "})
        EXPECT_EQ(plugin.extension<void>(id), nullptr) << id;
}

TEST_F(PluginAbi, HasNoRemoteControlPages) {
    for (const char* id : {"clap.remote-controls/2", "clap.remote-controls.draft/2", "clap.remote-controls"}) {
        const auto* controls = plugin.extension<clap_plugin_remote_controls_t>(id);
        ASSERT_NE(controls, nullptr);
        // Every spelling must report zero pages, so get on page 0 is already out of range and must
        // fail.
        EXPECT_EQ(controls->count(plugin.clap()), 0u);
        clap_remote_controls_page_t page;
        EXPECT_FALSE(controls->get(plugin.clap(), 0, &page));
    }
}

TEST_F(PluginAbi, RenderRecordsEitherModeAndNeedsNoHardRealtime) {
    const auto* render = plugin.extension<clap_plugin_render_t>("clap.render");
    EXPECT_FALSE(render->has_hard_realtime_requirement(plugin.clap()));
    EXPECT_TRUE(render->set(plugin.clap(), clap_abi::render_offline));
    EXPECT_TRUE(render->set(plugin.clap(), clap_abi::render_realtime));
    // Only the two defined render modes are accepted; any other value, here 7, is refused.
    EXPECT_FALSE(render->set(plugin.clap(), 7));
}

// Without an editor library the gui extension refuses to make a window; with
// one, it embeds only into the platform's window API and never floats.
TEST_F(PluginAbi, GuiEmbedsOnlyAndLetsOnlyTheEditorResize) {
    const auto* gui = plugin.extension<clap_plugin_gui_t>("clap.gui");
    const clap_plugin_t* p = plugin.clap();
    // Floating windows are refused for every API, and win32, cocoa and wayland are refused even
    // when embedded; only embedded x11 is left to probe below.
    EXPECT_FALSE(gui->is_api_supported(p, "x11", true));
    EXPECT_FALSE(gui->is_api_supported(p, "win32", true));
    EXPECT_FALSE(gui->is_api_supported(p, "cocoa", false));
    EXPECT_FALSE(gui->is_api_supported(p, "wayland", false));
    // The host can neither resize the window, nor get resize hints, nor have a size adjusted.
    EXPECT_FALSE(gui->can_resize(p));
    clap_gui_resize_hints_t hints{};
    EXPECT_FALSE(gui->get_resize_hints(p, &hints));
    uint32_t width = 100;
    uint32_t height = 100;
    EXPECT_FALSE(gui->adjust_size(p, &width, &height));
    EXPECT_FALSE(gui->set_transient(p, nullptr));
    EXPECT_FALSE(gui->show(p));  // no editor created
    EXPECT_FALSE(gui->hide(p));
    // suggest_title returns nothing, so the call only has to complete.
    gui->suggest_title(p, "ignored");

    // Embedded x11 support serves as the probe for an editor library; without one, create must
    // fail and the test ends here.
    const bool has_editor = gui->is_api_supported(p, "x11", false);
    EXPECT_FALSE(gui->is_api_supported(p, "win32", false));  // a Linux build
    if (!has_editor) {
        EXPECT_FALSE(gui->create(p, "x11", false));
        return;
    }
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(p, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
    // The unscaled size is 1040 by 650, and set_size accepts only that exact size, refusing even
    // one pixel wider.
    ASSERT_TRUE(gui->get_size(p, &width, &height));
    EXPECT_EQ(width, 1040u);
    EXPECT_EQ(height, 650u);
    EXPECT_TRUE(gui->set_size(p, 1040, 650));
    EXPECT_FALSE(gui->set_size(p, 1041, 650));
    // Scale 1.5 multiplies both sides, 1040 × 1.5 = 1560 and 650 × 1.5 = 975, and only that scaled
    // size is then accepted.
    ASSERT_TRUE(gui->set_scale(p, 1.5));
    ASSERT_TRUE(gui->get_size(p, &width, &height));
    EXPECT_EQ(width, 1560u);
    EXPECT_EQ(height, 975u);
    EXPECT_TRUE(gui->set_size(p, 1560, 975));

    // A created editor can always be shown and hidden, its window embedded or not yet.
    ASSERT_TRUE(gui->create(p, "x11", false));
    EXPECT_TRUE(gui->show(p));
    EXPECT_TRUE(gui->hide(p));
    // destroy pairs with the create above and returns nothing to check.
    gui->destroy(p);
}

}  // namespace
}  // namespace vorel_test
