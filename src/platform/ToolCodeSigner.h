#pragma once

#include "platform/CodeSigner.h"

#include <QByteArray>

// A signer that runs a tool with codesign's command line: "/usr/bin/codesign" on macOS, the build's own
// stand-in elsewhere. Arguments go to the tool as a list, never through a shell; standard input is the null
// device, standard output is passed through to ours, standard error is read.
class ToolCodeSigner : public CodeSigner
{
public:
    explicit ToolCodeSigner(QString toolPath);

    QString toolPath() const { return m_toolPath; }

    SignerRun verify(const QString& bundlePath) const override;
    SigningDetails details(const QString& bundlePath) const override;
    SignerRun signAdHoc(const QString& bundlePath, const QString& entitlementsFile) const override;

    // The bytes as UTF-8 text without closing line breaks; nothing when they are not valid UTF-8.
    static std::optional<QString> errorText(const QByteArray& bytes);

private:
    SignerRun run(const QStringList& arguments) const;

    QString m_toolPath;
};
