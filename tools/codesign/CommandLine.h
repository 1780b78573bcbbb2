#pragma once

#include <optional>
#include <string>
#include <vector>

// The invocations the tool accepts:
//   --verify [--deep] [--strict] [-v...] PATH
//   -d -vvv PATH (or -dvvv PATH)
//   [--force] [--deep] --sign IDENTITY [--entitlements FILE] PATH   (IDENTITY "-" is ad hoc, else a key file)
//   --generate-team-key TEAMID KEYFILE PUBFILE
struct CommandLine
{
    enum class Mode { Verify, Display, Sign, GenerateKey };

    Mode mode = Mode::Verify;
    bool isForced = false;
    // Also refuse links whose chain leads out of the bundle or loops, and files in the seal's directory it
    // does not name.
    bool isStrict = false;
    int verbosity = 0;
    std::string identity;
    std::optional<std::string> entitlementsFile;
    std::vector<std::string> operands;

    // Nothing when the arguments are not one of the accepted forms; the error names the problem.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments, std::string& error);
};

inline constexpr const char* usageText =
    "usage: codesign --verify [--deep] [--strict] [-v] PATH\n"
    "       codesign -dvvv PATH\n"
    "       codesign [--force] [--deep] --sign IDENTITY [--entitlements FILE] PATH\n"
    "                (IDENTITY is - for an ad hoc signature or a team key file)\n"
    "       codesign --generate-team-key TEAMID KEYFILE PUBFILE\n";
