#pragma once
// A loaded plug-in file with our host and one created plug-in, torn down in
// the order a DAW uses: the plug-in, then the entry, then the library.
#include <memory>
#include <string>

#include "session/plugin.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/outcome.hpp"
#include "vorel/tools/plugin_file.hpp"

namespace host {

class Session {
public:
    // `extra` (optional) answers host extensions beyond ours; it outlives the session.
    static tools::Outcome<std::unique_ptr<Session>> open(const std::string& plugin_path,
                                                         tools::ExtraExtensions* extra = nullptr);
    // Another plug-in of the same loaded file, with a host of its own, as a DAW
    // adds an instance; the file stays loaded until the last session goes.
    tools::Outcome<std::unique_ptr<Session>> another(tools::ExtraExtensions* extra = nullptr) const;

    tools::HostContext& host() { return host_; }
    Plugin& plugin() { return *plugin_; }
    // The loaded file, to create further instances from (destroyed before the session).
    const tools::PluginFile& file() const { return *file_; }

private:
    explicit Session(std::shared_ptr<tools::PluginFile> file) : file_(std::move(file)) {}
    static tools::Outcome<std::unique_ptr<Session>> create(std::shared_ptr<tools::PluginFile> file,
                                                           tools::ExtraExtensions* extra);

    // Members are destroyed in reverse: plug-in first, library last.
    std::shared_ptr<tools::PluginFile> file_;
    tools::HostContext host_{k_host_identity};
    std::unique_ptr<Plugin> plugin_;
};

}  // namespace host
