#pragma once
// Vorel as the host finds it: descriptor, audio layouts, port names.
#include "framework/module.hpp"

namespace vorel::shell {

extern const framework::Definition k_definition;

}  // namespace vorel::shell
