// A loadable library that is not a CLAP plug-in: it exports no clap_entry.
#include "clap_abi/clap.hpp"

extern "C" CLAP_ABI_EXPORT int not_a_plugin() { return 0; }
