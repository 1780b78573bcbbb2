#pragma once

#include <filesystem>
#include <string>

struct TeamKey;

// A bundle's seal in Contents/_CodeSignature: the manifest ("CodeResources") and the signature
// record ("CodeSignature") that carries the manifest's hash and, for a team seal, its Ed25519 signature.
namespace CodeSeal {

// Seals the bundle ad hoc (no key) or for the key's team. Without force an existing seal is an error;
// with it the old seal is replaced.
void sign(const std::filesystem::path& bundle, const TeamKey* key, bool force);

// Raises SealError with the reason when the seal is missing, broken, untrusted or no longer matches
// the bundle's content. Team seals count only when the team's key is in the trust directory. Strict
// verification also refuses a symbolic link that, followed link by link as the system would, leads out
// of the bundle or loops, and any entry in Contents/_CodeSignature besides the seal's own two files.
void verify(const std::filesystem::path& bundle, const std::filesystem::path& trustDirectory, bool strict);

// The signing details, one "Name=value" per line; raises when the bundle is not signed.
std::string describe(const std::filesystem::path& bundle);

} // namespace CodeSeal
