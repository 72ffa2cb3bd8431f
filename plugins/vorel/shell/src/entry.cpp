// The library's one export.
#include "clap_abi/plugin.hpp"
#include "framework/module.hpp"
#include "vorel/shell/definition.hpp"

// The C linkage keeps the exported name as clap_entry, with the table taken from the module
// template for k_definition.
extern "C" CLAP_ABI_EXPORT const clap_plugin_entry_t clap_entry = framework::Module<vorel::shell::k_definition>::entry;
