#pragma once

namespace brv {

// The version of the programs (four numbers, "0.1.0.0"), as the build was
// configured: what --version prints, the about box shows and the command
// ledger's header names. Not a unit's firmware version, which its registers
// report. Defined in the configured program_version.cpp, so that a new
// version recompiles that one file.
const char* programVersion();

} // namespace brv
