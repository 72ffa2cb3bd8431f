#pragma once
// A loaded plug-in file with our host and one created plug-in, torn down in
// the order a DAW uses: the plug-in, then the entry, then the library.
#include <memory>
#include <string>

#include "host_context.hpp"
#include "outcome.hpp"
#include "plugin.hpp"
#include "plugin_file.hpp"

namespace host {

class Session {
public:
    // `extra` (optional) answers host extensions beyond ours; it outlives the session.
    static Outcome<std::unique_ptr<Session>> open(const std::string& plugin_path, ExtraExtensions* extra = nullptr);
    // Another plug-in of the same loaded file, with a host of its own, as a DAW
    // adds an instance; the file stays loaded until the last session goes.
    Outcome<std::unique_ptr<Session>> another(ExtraExtensions* extra = nullptr) const;

    HostContext& host() { return host_; }
    Plugin& plugin() { return *plugin_; }
    // The loaded file, to create further instances from (destroyed before the session).
    const PluginFile& file() const { return *file_; }

private:
    explicit Session(std::shared_ptr<PluginFile> file) : file_(std::move(file)) {}
    static Outcome<std::unique_ptr<Session>> create(std::shared_ptr<PluginFile> file, ExtraExtensions* extra);

    // Members are destroyed in reverse: plug-in first, library last.
    std::shared_ptr<PluginFile> file_;
    HostContext host_;
    std::unique_ptr<Plugin> plugin_;
};

}  // namespace host
