/*
 * Loads a plug-in file and creates one plug-in instance from it, with its own HostContext. open
 * loads the file from a path. another reuses the file already loaded, through the shared pointer,
 * so several sessions share one file. create registers any extra extensions before it creates the
 * plug-in, as the host context requires.
 */
#include "session.hpp"

namespace host {

Outcome<std::unique_ptr<Session>> Session::open(const std::string& plugin_path, ExtraExtensions* extra) {
    Outcome<std::unique_ptr<PluginFile>> file = PluginFile::load(plugin_path);
    if (!file) return file.failure();
    return create(std::move(file).value(), extra);
}

Outcome<std::unique_ptr<Session>> Session::another(ExtraExtensions* extra) const { return create(file_, extra); }

Outcome<std::unique_ptr<Session>> Session::create(std::shared_ptr<PluginFile> file, ExtraExtensions* extra) {
    std::unique_ptr<Session> session(new Session(std::move(file)));
    if (extra != nullptr) session->host_.add_extensions(*extra);
    Outcome<std::unique_ptr<Plugin>> plugin = Plugin::create(*session->file_, session->host_, 0);
    if (!plugin) return plugin.failure();
    session->plugin_ = std::move(plugin).value();
    return session;
}

}  // namespace host
