/*
 * Builds sessions around a plug-in file: open loads the file, another reuses the loaded one, and
 * both go through create.
 */
#include "session/session.hpp"

namespace host {

tools::Outcome<std::unique_ptr<Session>> Session::open(const std::string& plugin_path, tools::ExtraExtensions* extra) {
    tools::Outcome<std::unique_ptr<tools::PluginFile>> file = tools::PluginFile::load(plugin_path);
    if (!file) return file.failure();
    return create(std::move(file).value(), extra);
}

tools::Outcome<std::unique_ptr<Session>> Session::another(tools::ExtraExtensions* extra) const {
    return create(file_, extra);
}

tools::Outcome<std::unique_ptr<Session>> Session::create(std::shared_ptr<tools::PluginFile> file,
                                                         tools::ExtraExtensions* extra) {
    std::unique_ptr<Session> session(new Session(std::move(file)));
    // Extensions are added before the plug-in is created, so it sees them from its first host
    // call.
    if (extra != nullptr) session->host_.add_extensions(*extra);
    tools::Outcome<std::unique_ptr<Plugin>> plugin = Plugin::create(*session->file_, session->host_, 0);
    // On failure the half-built session is destroyed with no plug-in; the file stays loaded while
    // another session holds it.
    if (!plugin) return plugin.failure();
    session->plugin_ = std::move(plugin).value();
    return session;
}

}  // namespace host
