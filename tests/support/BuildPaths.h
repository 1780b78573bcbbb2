#pragma once

#include <QString>

// Where the build put the bundles and fixtures the tests use (passed in by CTest).
namespace BuildPaths {

inline QString bundleRoot()
{
    return qEnvironmentVariable("OVC_BUNDLE_ROOT");
}
inline QString fixturesDirectory()
{
    return qEnvironmentVariable("OVC_FIXTURES_DIR");
}
// The program's own bundle, with the signing tool inside it.
inline QString companionBundle()
{
    return bundleRoot() + QStringLiteral("/Orvane Companion.app");
}
inline QString signingTool()
{
    return companionBundle() + QStringLiteral("/Contents/Helpers/codesign");
}
// The sample host, ad hoc signed, beside the program's bundle.
inline QString sampleHost()
{
    return bundleRoot() + QStringLiteral("/Orvane.app");
}

// Signing keys made at build time ("TeamIdentifier=" line plus the key in PEM form): one for the
// expected Team ID of the build, one for another developer's team.
inline QString teamKeyFile()
{
    return fixturesDirectory() + QStringLiteral("/keys/team.key");
}
inline QString teamPublicKeyFile()
{
    return fixturesDirectory() + QStringLiteral("/keys/team.pub");
}
inline QString otherTeamKeyFile()
{
    return fixturesDirectory() + QStringLiteral("/keys/other-team.key");
}
inline QString otherTeamPublicKeyFile()
{
    return fixturesDirectory() + QStringLiteral("/keys/other-team.pub");
}
// The other developer's Team ID (the build's expected one is BuildSettings::expectedTeamIdentifier).
inline QString otherTeamIdentifier()
{
    return QStringLiteral("ZX9OTHER02");
}

// Copies of the sample host signed with those keys. A team signature verifies only when the signing
// tool finds the team's public key in the directory named by OVC_CODESIGN_TRUST_DIR.
inline QString teamSignedHost()
{
    return fixturesDirectory() + QStringLiteral("/team/Orvane.app");
}
inline QString otherTeamSignedHost()
{
    return fixturesDirectory() + QStringLiteral("/other-team/Orvane.app");
}
// The copy of the host signed by the expected team that the build lays beside the program's bundle,
// to be tried with the trust store shipped inside the program's bundle.
inline QString shippedTeamSignedHost()
{
    return bundleRoot() + QStringLiteral("/team-signed/Orvane.app");
}
// Trust directories: the expected team only, the other team only, and both.
inline QString teamTrustDirectory()
{
    return fixturesDirectory() + QStringLiteral("/team/trust");
}
inline QString otherTeamTrustDirectory()
{
    return fixturesDirectory() + QStringLiteral("/other-team/trust");
}
inline QString bothTeamsTrustDirectory()
{
    return fixturesDirectory() + QStringLiteral("/trust");
}

} // namespace BuildPaths
