#pragma once

#include "base/DescribedError.h"

// A failure of a platform service (file system, processes, property lists), with the platform's own text.
class PlatformError : public DescribedError
{
public:
    explicit PlatformError(QString description)
        : m_description(std::move(description))
    {}
    QString description() const override { return m_description; }

private:
    QString m_description;
};
