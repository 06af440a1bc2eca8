// The process environment as the three programs and scripts use it: reading,
// setting and expanding environment variables. Names and values are byte
// strings passed through without any code-page conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The variable's value; empty when Name is empty or the variable is unset.
std::string GetEnvironmentVariable(const std::string& Name);
// Sets the variable for this process and the processes it starts afterwards; an
// empty Value removes it. False when the system refuses (empty name, "=" in it).
bool SetEnvironmentVariable(const std::string& Name, const std::string& Value);

// Mode bits selecting the reference forms ExpandEnvironmentVariables replaces.
constexpr std::int32_t emExpandLikeWinC = 1;  // %NAME%
constexpr std::int32_t emExpandLikeWinE = 2;  // !NAME!
constexpr std::int32_t emExpandLikeUnix = 4;  // $NAME
constexpr std::int32_t emExpandLikeBash = 8;  // ${NAME}
constexpr std::int32_t emExpandDefaults = 15;

// Expression with the references of the selected forms replaced by the values of
// set, non-empty variables. A reference to an unset or empty variable stays as it
// is. Inserted values are scanned again, so a variable naming another expands in
// full; each of the two rounds (the "!"/"%" forms, then the "${"/"$" forms) stops
// after 11 replacements, which ends self-referring values.
std::string ExpandEnvironmentVariables(std::string_view Expression, std::int32_t Mode);
