#include "dockapps/CompanionError.h"

#include "base/Localized.h"

QString CompanionError::description() const
{
    switch (m_kind) {
    case Kind::MissingOrvaneApp:
        return localized("Orvane was not found at %@. Install Orvane first.", {m_text});
    case Kind::InvalidInfoPlist:
        return localized("Could not read Info.plist at %@.", {m_text});
    case Kind::InvalidOrvaneApp:
        return localized("Orvane Companion requires a signed Orvane app. %@", {m_text});
    case Kind::SigningFailed:
        break;
    }
    return localized("Ad-hoc signing failed: %@", {m_text});
}
