#pragma once

#include "platform/SigningReport.h"

#include <QString>

#include <optional>

// One run of the code signer.
struct SignerRun
{
    bool succeeded = false;
    // What the signer wrote on its error channel (its reasons, or for details the report itself), as UTF-8
    // text without the line breaks that close it; nothing when it was not valid UTF-8.
    std::optional<QString> text;
};

struct SigningDetails
{
    SignerRun run;
    // The report's fields; empty when the run failed.
    SigningReport report;
};

// The system's code signer ("/usr/bin/codesign" on macOS). Each call waits for the signer to finish; one
// that cannot be started at all raises PlatformError with the system's reason.
class CodeSigner
{
public:
    virtual ~CodeSigner() = default;
    // "--verify --deep --strict": the bundle's seal is intact, complete and trusted.
    virtual SignerRun verify(const QString& bundlePath) const = 0;
    // "-dvvv": who signed the bundle and as what.
    virtual SigningDetails details(const QString& bundlePath) const = 0;
    // "--force --deep --sign - --entitlements <file>": an ad hoc seal with the entitlements in the file.
    virtual SignerRun signAdHoc(const QString& bundlePath, const QString& entitlementsFile) const = 0;
};
