#pragma once
// Vorel's version, as hosts read it in the descriptor. The build takes the
// project's version from this line (the release archives' names, vorel-host's
// identity and the tests that compare it), so it is written here only.
namespace vorel::shell {

inline constexpr const char* k_version = "0.4.0";

}  // namespace vorel::shell
