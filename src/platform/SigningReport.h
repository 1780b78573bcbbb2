#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

// The fields of a code-signing report, as "codesign -dvvv" writes them: one "Name=value" line per field
// (the name is everything before the first "="), "Authority=" once per certificate of the chain, leaf
// first. Lines without "=" carry no field and are passed over.
//
// The tool writes values raw, paths included, so a bundle path may hold a line break followed by text that
// reads as a field of its own. Every field but Authority appears once in a real report; a report in which
// one appears twice is therefore ambiguous and refused whole: no value is read from it.
class SigningReport
{
public:
    static SigningReport parse(QStringView text);

    // A field other than Authority appears more than once.
    bool isAmbiguous() const { return m_isAmbiguous; }
    // The value of the field; nothing when it is absent or the report is ambiguous.
    std::optional<QString> value(QStringView name) const;

    // "Identifier=": the signing identifier, which for an application is its bundle identifier.
    std::optional<QString> identifier() const { return value(u"Identifier"); }
    // "TeamIdentifier=": nothing also for "not set", the value of an ad hoc or team-less signature.
    std::optional<QString> teamIdentifier() const;
    // The "Authority=" values in order; empty for an ambiguous report.
    QStringList authorities() const;
    // "Signature=adhoc".
    bool isAdHoc() const { return value(u"Signature") == QStringLiteral("adhoc"); }

private:
    QList<std::pair<QString, QString>> m_fields;
    bool m_isAmbiguous = false;
};
