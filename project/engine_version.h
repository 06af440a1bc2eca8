// The version of the script engine and the check an application makes against
// it: a document may require a minimum engine version, and scripts may ask.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::int32_t EngineVMajor = 2, EngineVMinor = 0, EngineVRevision = 26;

// Whether this engine can run something that requires Major.Minor.Revision:
// true exactly when the required version is not above the engine's.
bool CheckEngineVersion(std::int32_t Major, std::int32_t Minor, std::int32_t Revision);

// The text shown when a document requires a newer engine.
std::string EngineUpdateMessage(std::int32_t Major, std::int32_t Minor, std::int32_t Revision);
